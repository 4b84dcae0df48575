// The service logs hold whole lines only: a torn line from an earlier crash is skipped and does
// not swallow the next record, and a run killed in the middle leaves no torn line.

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include "app/Application.h"
#include "platform/services/analytics/AnalyticsReport.h"
#include "tests/analytics/AnalyticsFixture.h"

namespace analytics_test {
namespace {

TEST(AnalyticsLogs, ATornLastLineIsSkippedAndTheNextRecordStaysWhole) {
    TempDir dir;
    fs::path file = dir.Path() / bl::FirebaseAnalytics::c_file_name;
    {
        // The second line has no closing brace and no line break, as if the run had stopped in the
        // middle of writing it.
        std::ofstream out(file, std::ios::binary);
        out << R"({"type":"event","name":"RR1","parameters":{"count":"1"},"time":"12/01/2026 10:00:00"})"
            << "\n"
            << R"({"type":"event","name":"Day_sp)";
    }
    EXPECT_EQ(bl::ReadAnalyticsLog(file).Skipped, 1);
    {
        AnalyticsWorld w(dir.Path(), At(2026, 12, 2));
        // A plain append would glue this record to the torn text and make both unreadable.
        // Day_row1 can be read back only if a line break goes in first.
        w.Clients().Firebase().LogEvent("Day_row1", "count", std::string("1"));
    }
    auto read = bl::ReadAnalyticsLog(file);
    EXPECT_EQ(Names(read.Records), (std::vector<std::string>{"RR1", "Day_row1"}));
    // Still 1, as before the append: the torn text remains a damaged line of its own and the new
    // record adds none.
    EXPECT_EQ(read.Skipped, 1);
    std::string table = bl::AnalyticsReportTable(dir.Path());
    EXPECT_NE(table.find("Firebase: 1 damaged line(s) skipped"), std::string::npos) << table;
}

TEST(AnalyticsLogs, LinesThatAreNotRecordsAreSkippedAndCountedInTheReport) {
    TempDir dir;
    fs::path file = dir.Path() / bl::AppMetrica::c_file_name;
    {
        std::ofstream out(file, std::ios::binary);
        // The five skipped lines are text that is not JSON, an array, a name that is a number, a
        // type that is a number, and parameters nested 100000 deep. The empty line is not counted.
        // The deep line also checks that the reader refuses such nesting instead of running out of
        // stack on it.
        out << "not json\n[1,2]\n{\"name\":5,\"parameters\":{}}\n\n"
            << R"({"type":5,"name":"typed","parameters":{}})"
            << "\n"
            << R"({"name":"deep","parameters":{"a":)" << std::string(100000, '[')
            << std::string(100000, ']') << "}}\n"
            << R"({"name":"ok","parameters":{"a":1}})"
            << "\n";
    }
    auto read = bl::ReadAnalyticsLog(file);
    // The last line has no type, yet Names finds it among the events, so a record without a type
    // is read as "event".
    EXPECT_EQ(Names(read.Records), std::vector<std::string>{"ok"});
    EXPECT_EQ(read.Skipped, 5);
    // A log that does not exist is marked as missing, which tells it apart from one that is there
    // but empty.
    EXPECT_TRUE(bl::ReadAnalyticsLog(dir.Path() / "none.jsonl").Missing);
    const std::string table = bl::AnalyticsReportTable(dir.Path());
    EXPECT_NE(table.find("AppMetrica: 5 damaged line(s) skipped"), std::string::npos) << table;
    EXPECT_NE(table.find("ok"), std::string::npos) << table;
}

// A disk that fills up in the middle of a line, then frees space: the retried record is read
// back whole and only the cut part is lost. The file-size limit of a child process stands in for
// the full disk.
TEST(AnalyticsLogs, ARecordRetriedAfterAWriteCutShortStartsOnALineOfItsOwn) {
    TempDir dir;
    const fs::path file = dir.Path() / bl::AppMetrica::c_file_name;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action of this signal ends the process. Once it is ignored, a write past the
        // limit fails with an error that Append can return.
        std::signal(SIGXFSZ, SIG_IGN);
        bl::AnalyticsLogFile log(file);
        std::string error;
        const auto record = [](const char* name) {
            return bl::MakeAnalyticsRecord("event", name, {{"level", 3}, {"result", "win"}}, {});
        };
        bool ok = log.Append(record("level_start"), error);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t wide = limit.rlim_cur;
        // Leaves room for 20 more bytes, less than a whole record. The next write therefore gets
        // its beginning into the file and is then cut off.
        limit.rlim_cur = static_cast<rlim_t>(fs::file_size(file) + 20);
        setrlimit(RLIMIT_FSIZE, &limit);
        // Append must report failure even though part of the line reached the file, because the
        // caller relies on that answer to retry.
        ok = ok && !log.Append(record("level_finish"), error);
        // Only the soft limit was lowered, so the process may raise it again without special
        // rights. This plays the part of space being freed.
        limit.rlim_cur = wide;
        setrlimit(RLIMIT_FSIZE, &limit);
        ok = ok && log.Append(record("level_finish"), error) && log.Append(record("next"), error);
        // _exit runs no destructors. A normal return would let the child's copy of TempDir delete
        // the folder the parent is about to read, and would carry on with the remaining tests in
        // the child.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the cut write was not refused";
    const auto read = bl::ReadAnalyticsLog(file);
    EXPECT_EQ(Names(read.Records),
              (std::vector<std::string>{"level_start", "level_finish", "next"}));
    // The file now holds the whole start, the cut piece on a line of its own, then the retried
    // finish and the record after it.
    EXPECT_EQ(read.Skipped, 1) << "the cut part stays a damaged line of its own";
}

// A disk that stays full: each service says so once, not at every event, and says so again
// only after a spell in which it could write. Run in a child, whose file-size limit stands in
// for the full disk; the child's exit code is what it logged.
TEST(AnalyticsLogs, AFullDiskIsLoggedOnceForEachSpellOfFailedWrites) {
    TempDir dir;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        int code = 0;
        {
            // The inner block closes the world before _exit, which would otherwise skip its
            // destructor. `dir` stays outside the block, so the folder is left for the parent to
            // remove.
            AnalyticsWorld w(dir.Path(), At(2026, 12, 2));
            auto& firebase = w.Clients().Firebase();
            // Creates the log while writing still works. The limit below is taken from the size of
            // this file, so the file has to exist first.
            firebase.LogEvent("warm_up", "count", 1);
            const fs::path file = dir.Path() / bl::FirebaseAnalytics::c_file_name;
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            const rlim_t wide = limit.rlim_cur;
            const auto full = [&](bool on) {
                // With the limit at the present size of the file not one more byte fits, so the
                // failed writes leave no torn piece. The size is read anew on each call, which
                // lets the second spell begin after "written" has been added.
                limit.rlim_cur = on ? static_cast<rlim_t>(fs::file_size(file)) : wide;
                setrlimit(RLIMIT_FSIZE, &limit);
            };
            full(true);
            for (int i = 0; i < 30; ++i) {
                firebase.LogEvent("lost", "count", i);
            }
            full(false);
            // A successful write ends the first spell. Without it the second group of failures
            // would belong to the same spell and log nothing new.
            firebase.LogEvent("written", "count", 1);
            full(true);
            for (int i = 0; i < 30; ++i) {
                firebase.LogEvent("lost", "count", i);
            }
            full(false);
            code = w.World().Logged().Count("Firebase: cannot write");
            const auto names = Names(bl::ReadAnalyticsLog(file).Records);
            if (names != std::vector<std::string>{"warm_up", "written"}) {
                // Replaces the number of messages with a value the parent can tell apart: the 60
                // lost events could give at most 60 messages at one each.
                code = 100;
            }
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_NE(WEXITSTATUS(status), 100) << "the record written between the spells is missing";
    EXPECT_EQ(WEXITSTATUS(status), 2) << "one error for each of the two spells";
}

TEST(AnalyticsLogs, APipeOrADeviceInPlaceOfALogHoldsNeitherTheGameNorTheReport) {
    TempDir dir;
    const fs::path pipe = dir.Path() / bl::AppsFlyer::c_file_name;
    const fs::path zero = dir.Path() / bl::AppMetrica::c_file_name;
    // Opening a pipe for writing normally waits until someone reads it, and /dev/zero can be read
    // without end. If either were treated as an ordinary log, the game or the report would hang,
    // and so would this test.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", zero);
    const bl::AnalyticsRecord record = bl::MakeAnalyticsRecord("event", "RR1", {{"count", 1}}, {});
    for (const fs::path& path : {pipe, zero}) {
        SCOPED_TRACE(path.filename().string());
        bl::AnalyticsLogFile file(path);
        std::string error;
        // The refusal must come back as an error that names the path, so that a user can find the
        // entry that is in the way.
        EXPECT_FALSE(file.Append(record, error));
        EXPECT_NE(error.find(path.string()), std::string::npos) << error;
        const bl::AnalyticsLogRead read = bl::ReadAnalyticsLog(path);
        EXPECT_TRUE(read.Records.empty());
        EXPECT_NE(read.Error.find("not a regular file"), std::string::npos) << read.Error;
    }
    // The whole report is built with both entries in place, so one unreadable log must not stop
    // the table.
    const std::string table = bl::AnalyticsReportTable(dir.Path());
    EXPECT_NE(table.find("AppsFlyer: cannot read " + pipe.string()), std::string::npos) << table;
}

TEST(AnalyticsLogs, ALogWithoutADataFolderOrInAMissingOneRefusesToWrite) {
    TempDir dir;
    bl::AnalyticsRecord record = bl::MakeAnalyticsRecord("event", "RR1", {{"count", 1}}, {});
    // A bare file name has no folder and would end up in whatever directory the program was
    // started from. The second path lies in a folder that does not exist, and the log must not
    // create it.
    for (const fs::path& path : {fs::path("appmetrica.jsonl"), dir.Path() / "gone" / "a.jsonl"}) {
        bl::AnalyticsLogFile file(path);
        std::string error;
        EXPECT_FALSE(file.Append(record, error)) << path;
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(fs::exists(path));
    }
}

TEST(AnalyticsLogs, TextThatIsNotUtf8IsWrittenAsAWholeLine) {
    TempDir dir;
    {
        AnalyticsWorld w(dir.Path(), At(2026, 12, 2));
        // The byte ff cannot occur in UTF-8, and c3 opens a two-byte character that "(" cannot
        // complete. The test asks only that the record can be read back as one line, not which
        // characters replace the bad bytes.
        w.Clients().Firebase().LogEvent("odd\xff", "p", std::string("\xc3("));
    }
    auto read = bl::ReadAnalyticsLog(dir.Path() / bl::FirebaseAnalytics::c_file_name);
    EXPECT_EQ(read.Records.size(), 1u);
    EXPECT_EQ(read.Skipped, 0);
}

std::size_t StageRecords(const fs::path& dataDir) {
    // Counts the readable records of every name and type, not just stage starts. A line still
    // being written by the child is not counted until it is whole.
    return bl::ReadAnalyticsLog(dataDir / bl::AppMetrica::c_file_name).Records.size();
}

// Runs the game headless with the bot in a child process and kills it once its AppMetrica log
// has grown by `records` lines (or after a minute, whichever comes first).
void RunAndKill(const fs::path& dataDir, std::size_t records) {
    std::size_t start = StageRecords(dataDir);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Silences the child, whose output would otherwise mix with that of the test.
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        app::Options o;
        o.headless = true;
        o.dataDir = dataDir.string();
        o.autoplay = 1000;
        o.seedGiven = true;
        o.seed = 5;
        app::Application application(o);
        application.Run();
        // Reached only if the game ends by itself. The parent then sees a normal exit instead of a
        // signal, and the check at the end of this function fails.
        _exit(0);
    }
    // Looks every 100 ms, at most 600 times, which makes the minute. Growth is measured from
    // `start`, so records left by an earlier run do not count.
    for (int i = 0; i < 600 && StageRecords(dataDir) < start + records; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // SIGKILL cannot be caught, so no destructor or last flush runs in the child. Only what had
    // already been written is left in the logs.
    kill(child, SIGKILL);
    int status = 0;
    // Collects the ended child. Until then its process id stays reserved, so the kill above cannot
    // hit another process even if the child had already finished.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status)) << "the run ended before it was killed";
}

TEST(AnalyticsLogs, ARunKilledInTheMiddleLeavesOnlyWholeLines) {
    TempDir dir;
    RunAndKill(dir.Path(), 5);
    auto metrica = bl::ReadAnalyticsLog(dir.Path() / bl::AppMetrica::c_file_name);
    // The kill can fall at any moment of the run, so no skipped line means that each record
    // reached the file whole.
    EXPECT_EQ(metrica.Skipped, 0);
    ASSERT_FALSE(metrica.Records.empty()) << "stage starts are sent at once";
    EXPECT_TRUE(std::ranges::any_of(metrica.Records,
                                    [](const auto& r) { return r.Name == "level_start"; }));
    EXPECT_EQ(bl::ReadAnalyticsLog(dir.Path() / bl::AppsFlyer::c_file_name).Skipped, 0);
    // The next start appends whole lines after what the killed run left.
    RunAndKill(dir.Path(), 3);
    auto again = bl::ReadAnalyticsLog(dir.Path() / bl::AppMetrica::c_file_name);
    EXPECT_EQ(again.Skipped, 0);
    // The first run's records must still be there with new ones behind them. A start that emptied
    // the log would also show no damaged lines, so the growth is checked separately.
    EXPECT_GT(again.Records.size(), metrica.Records.size());
}

}  // namespace
}  // namespace analytics_test
