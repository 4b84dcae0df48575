// The balance simulator's runs: shards joined into the whole run's bytes, a run resumed from its
// journal, a game stopped by its wall-clock limit, and the files' heading. The game program
// itself plays the games, as `bloblands --simulate` does.

#include <gtest/gtest.h>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "app/Simulation.h"
#include "app/SimulationFiles.h"
#include "tests/fixtures/ChildProcess.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Reads the raw bytes. A file that can't be opened gives an empty string, not an error, so polling
// a journal that doesn't exist yet sees no text, and comparisons need their own check for
// emptiness.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The folder must already exist, or nothing is written and nothing is
// reported. The stream closes at the end of the statement, so the file is complete on return.
void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// A folder of its own for the suite; the workers' scratch folders go inside it (TMPDIR), so
// that a test sees whether a run left one behind.
class SimulationRun : public testing::Test {
protected:
    // Plays the slow runs once for the suite: the whole run, then shards 1/3 to 3/3. Their exit
    // codes are only stored here; the tests that build on those runs assert them first.
    static void SetUpTestSuite() {
        std::string pattern = (fs::temp_directory_path() / "bloblands-simtest-XXXXXX").string();
        // mkdtemp writes the folder's final name over the X's in place, so it needs the string's
        // own writable buffer.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        s_root = pattern;
        fs::create_directories(Scratch());
        const char* tmp = std::getenv("TMPDIR");
        // Copied before setenv below, which may invalidate the pointer getenv returned. The empty
        // optional keeps "was not set" apart from "was set to nothing".
        s_oldTmp = tmp ? std::optional<std::string>(tmp) : std::nullopt;
        setenv("TMPDIR", Scratch().c_str(), 1);

        // The whole run plays one game per process; the shards play theirs in workers.
        SimulationPlan whole = Plan("whole");
        whole.GamesPerProcess = 1;
        // RunQuietly captures standard output only, since googletest allows one capture per stream
        // at a time. A test that wants standard error must therefore start and end that capture
        // around the call itself.
        testing::internal::CaptureStderr();
        s_wholeCode = RunQuietly(whole);
        s_wholeProgress = testing::internal::GetCapturedStderr();
        for (int k = 1; k <= 3; ++k) {
            SimulationPlan shard = Plan("shard" + std::to_string(k));
            shard.Shard = k;
            shard.Shards = 3;
            s_shardCodes.push_back(RunQuietly(shard));
        }
    }
    static void TearDownTestSuite() {
        if (s_oldTmp) {
            setenv("TMPDIR", s_oldTmp->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
        fs::remove_all(s_root);
    }
    // Runs after each test, so a test that leaves workers behind must wait for them before it
    // ends. is_empty throws if the folder itself is missing, which is why the suite creates it up
    // front.
    void TearDown() override {
        // Every worker's scratch folder is gone once its run has ended.
        EXPECT_TRUE(fs::is_empty(Scratch()));
    }

    static std::string Scratch() { return (s_root / "scratch").string(); }
    // Only forms the path. Tests that plant files must create the folder first.
    static fs::path Dir(const std::string& name) { return s_root / name; }

    // Levels 1-3 and 12, two seeds from 5, an idle player, the medium bot and its career (to
    // level 12): a few seconds of play.
    static SimulationPlan Plan(const std::string& out) {
        // Idle and medium make 4 levels x 2 seeds x 2 kinds = 16 single games, and the careers
        // come on top. The command line in the killed-run test spells out these same values, so
        // change both together.
        SimulationPlan plan;
        plan.Levels = {1, 2, 3, 12};
        plan.Seeds = 2;
        plan.SeedBase = 5;
        plan.Kinds = {PlayerKind::idle, PlayerKind::medium, PlayerKind::career};
        plan.Jobs = 2;
        // Each run needs a name of its own: a journal left in a shared folder would be resumed or
        // refused by the next run.
        plan.OutDir = Dir(out).string();
        plan.Program = BLOBLANDS_BINARY;
        return plan;
    }
    static int RunQuietly(const SimulationPlan& plan) {
        testing::internal::CaptureStdout();
        int code = RunSimulation(plan);
        testing::internal::GetCapturedStdout();
        return code;
    }
    // Runs --merge on the folders; its exit code, and standard error in `error`.
    static int Merge(const std::vector<std::string>& dirs, const std::string& out,
                     std::string& error) {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int code = MergeSimulation(dirs, Dir(out).string());
        testing::internal::GetCapturedStdout();
        // Set on success as well, so text from an earlier call never lingers in `error`.
        error = testing::internal::GetCapturedStderr();
        return code;
    }

    static inline fs::path s_root;
    static inline std::optional<std::string> s_oldTmp;
    // Starts at a value that is not success, so the tests' check for 0 can't pass unless the whole
    // run was really played.
    static inline int s_wholeCode = -1;
    static inline std::string s_wholeProgress;
    static inline std::vector<int> s_shardCodes;
};

TEST_F(SimulationRun, OneWorkerAndThreeShardsMergedGiveTheWholeRunsFilesByteForByte) {
    ASSERT_EQ(s_wholeCode, 0);
    // Comparing the whole vector also proves that all three shards were run, not just that none
    // failed.
    ASSERT_EQ(s_shardCodes, (std::vector<int>{0, 0, 0}));
    std::string error;
    // In any order: the shards say which share they hold.
    ASSERT_EQ(Merge({Dir("shard3").string(), Dir("shard1").string(), Dir("shard2").string()},
                    "merged", error),
              0)
        << error;
    // One worker playing every game, each next one queued behind the one it plays, too.
    SimulationPlan oneJob = Plan("onejob");
    oneJob.Jobs = 1;
    ASSERT_EQ(RunQuietly(oneJob), 0);
    for (const char* name : {c_csv_name, c_chart_name, c_summary_name}) {
        SCOPED_TRACE(name);
        std::string whole = ReadText(Dir("whole") / name);
        // Without this, files missing from both folders would read as two empty strings and
        // compare equal.
        EXPECT_FALSE(whole.empty());
        EXPECT_EQ(ReadText(Dir("merged") / name), whole);
        EXPECT_EQ(ReadText(Dir("onejob") / name), whole);
    }
    // The seeds start at the base, and a finished run leaves no journal.
    SimulationFile file;
    ASSERT_TRUE(ReadSimulationFile((Dir("whole") / c_csv_name).string(), false, file, error))
        << error;
    EXPECT_EQ(file.Heading.FirstSeed, 5);
    // Two seeds from base 5 are 5 and 6: the last seed is included in the range.
    EXPECT_EQ(file.Heading.LastSeed, 6);
    for (const GameRecord& r : file.Records) {
        EXPECT_TRUE(r.Seed == 5 || r.Seed == 6) << ToCsv(r);
    }
    EXPECT_FALSE(fs::exists(Dir("whole") / c_journal_name));
    // A shard writes only its CSV, which names its share.
    EXPECT_FALSE(fs::exists(Dir("shard2") / c_summary_name));
    // The newlines on both sides make the match a full line, not part of a longer one.
    EXPECT_NE(ReadText(Dir("shard2") / c_csv_name).find("\n# shard 2/3\n"), std::string::npos);
}

TEST_F(SimulationRun, ProgressOffATerminalIsALineEveryFewPercentUpToTheEnd) {
    ASSERT_EQ(s_wholeCode, 0);
    std::vector<int> shown;
    std::size_t at = 0;
    while ((at = s_wholeProgress.find("bloblands: ", at)) != std::string::npos) {
        // Skips the 11 characters of "bloblands: " so that atoi starts at the percentage and stops
        // at the first non-digit. A message with this prefix but no number would count as 0 and
        // break the rising order checked below.
        at += 11;
        shown.push_back(std::atoi(s_wholeProgress.c_str() + at));
    }
    // Must be an ASSERT: back() below is undefined on an empty vector.
    ASSERT_GE(shown.size(), 4u) << s_wholeProgress;
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << s_wholeProgress;
    EXPECT_EQ(shown.back(), 100) << s_wholeProgress;
    EXPECT_EQ(s_wholeProgress.find('\r'), std::string::npos) << "a bar drawn into a log";
}

TEST_F(SimulationRun, MergeRefusesShardsThatDoNotMakeOneWholeRun) {
    ASSERT_EQ(s_shardCodes, (std::vector<int>{0, 0, 0}));
    const std::string third = ReadText(Dir("shard3") / c_csv_name);
    const std::string first = ReadText(Dir("shard1") / c_csv_name);
    const std::string firstRecord = first.substr(first.find("1,1,1,"));
    // Makes a damaged copy of shard 3: replaces the first occurrence of `from` in its CSV, stores
    // the result in a new folder and returns that folder's path. `third` stays untouched, so each
    // case carries one change only.
    auto edited = [&](const std::string& name, const std::string& from, const std::string& to) {
        fs::create_directories(Dir(name));
        std::string text = third;
        auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
        WriteText(Dir(name) / c_csv_name, text);
        return Dir(name).string();
    };
    // The search starts at size - 2 to step over the final newline. For "a\nb\n" (size 4) it
    // starts at 2, finds the newline at 1 and returns "b\n", line end included.
    const std::string lastRecord = third.substr(third.rfind('\n', third.size() - 2) + 1);
    fs::create_directories(Dir("unfinished"));
    // Keeps just the text ahead of the column names, under the journal's name and with no CSV
    // beside it, as a run stopped before its first record would look.
    WriteText(Dir("unfinished") / c_journal_name, third.substr(0, third.find("level,")));

    const std::string s1 = Dir("shard1").string(), s2 = Dir("shard2").string(),
                      s3 = Dir("shard3").string();
    struct Case {
        const char* what;
        std::vector<std::string> dirs;
        const char* says;
    };
    // The edited folders are written while this array is built, before any merge. The build case
    // turns ", build X" into ", build 0X"; the lost case deletes shard 3's last record; the
    // foreign case keeps that record and adds shard 1's first one after it.
    const Case cases[] = {
        {"a shard missing", {s1, s2}, "shards 3/3 are missing"},
        {"a shard twice", {s1, s2, s3, s3}, "given twice"},
        {"other seeds",
         {s1, s2, edited("seeds", ", seeds 5-6,", ", seeds 0-1,")},
         "share of another run"},
        {"another build",
         {s1, s2, edited("build", ", build ", ", build 0")},
         "share of another run"},
        {"a game lost", {s1, s2, edited("lost", lastRecord, "")}, "lacks 1 of its games"},
        {"another shard's game",
         {s1, s2,
          edited("foreign", lastRecord,
                 lastRecord + firstRecord.substr(0, firstRecord.find('\n') + 1))},
         "not its own"},
        {"an unfinished shard", {s1, s2, Dir("unfinished").string()}, "unfinished shard"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_EQ(Merge(c.dirs, "refused", error), 1);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        // The cases share one output folder, so a CSV written by one of them would fail the later
        // ones too.
        EXPECT_FALSE(fs::exists(Dir("refused") / c_csv_name));
    }
}

TEST_F(SimulationRun, AKilledRunResumesFromItsJournalKeepingOnlyFinishedJobs) {
    ASSERT_EQ(s_wholeCode, 0);
    std::string error;
    SimulationFile whole;
    ASSERT_TRUE(ReadSimulationFile((Dir("whole") / c_csv_name).string(), false, whole, error));
    // What a kill leaves: some finished jobs (one record changed, to see that it is kept and not
    // played again), a career cut short without its mark, and a last line cut in half.
    std::string journal = HeadingText(whole.Heading);
    std::string changed;
    for (const GameRecord& r : whole.Records) {
        // Levels 1 and 2 with seeds 5 and 6 make the 4 finished jobs that the resumed run must
        // report.
        if (r.Kind == PlayerKind::medium && r.Level <= 2) {
            GameRecord kept = r;
            if (r.Level == 2 && r.Seed == 6) {
                // Replaying the game would bring back the real count, so 4242 in the final CSV
                // proves the record was taken from the journal.
                kept.UnitsSent = 4242;
                changed = ToCsv(kept);
            }
            // The "# done" line after the record is what makes the job count as finished.
            journal += ToCsv(kept) + "\n# done " + JobArgument({r.Kind, r.Level, r.Seed}) + "\n";
        }
        // These records are whole lines but have no mark after them. The false "loss" would show
        // up in the final CSV if the resumed run kept them instead of playing the career again.
        if (r.Kind == PlayerKind::career && r.Seed == 5 && r.Level <= 3) {
            GameRecord wrong = r;
            wrong.Result = "loss";
            journal += ToCsv(wrong) + "\n";
        }
    }
    // No line end and half a word: the record must be dropped, and the idle game played again.
    journal += "12,12,12,idle,5,lo";
    ASSERT_FALSE(changed.empty());
    fs::create_directories(Dir("resumed"));
    WriteText(Dir("resumed") / c_journal_name, journal);

    SimulationPlan plan = Plan("resumed");
    testing::internal::CaptureStderr();
    int code = RunQuietly(plan);
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << said;
    EXPECT_NE(said.find("4 jobs already played"), std::string::npos) << said;

    std::string expected = ReadText(Dir("whole") / c_csv_name);
    std::string original;
    for (const GameRecord& r : whole.Records) {
        if (r.Kind == PlayerKind::medium && r.Level == 2 && r.Seed == 6) {
            original = ToCsv(r);
        }
    }
    // The expected file is the whole run's CSV with one record swapped, so the comparison covers
    // the kept record, the discarded ones and every replayed game at once.
    expected.replace(expected.find(original), original.size(), changed);
    EXPECT_EQ(ReadText(Dir("resumed") / c_csv_name), expected);
    EXPECT_FALSE(fs::exists(Dir("resumed") / c_journal_name));

    // The journal of other games is neither resumed nor overwritten.
    fs::create_directories(Dir("other"));
    WriteText(Dir("other") / c_journal_name, journal);
    SimulationPlan other = Plan("other");
    // Seeds 0-1 no longer match the journal's 5-6, though the journal's bytes are the same ones
    // that were resumed above.
    other.SeedBase = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunQuietly(other), 1);
    said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("unfinished run of other games"), std::string::npos) << said;
    EXPECT_EQ(ReadText(Dir("other") / c_journal_name), journal);
}

TEST_F(SimulationRun, ARunKilledHalfwayIsFinishedByTheSameCommandWithTheWholeRunsBytes) {
    ASSERT_EQ(s_wholeCode, 0);
    const fs::path dir = Dir("killed");
    bl::test::ChildOptions options;
    // These must describe the same games as Plan("killed"), which resumes the run below; otherwise
    // its journal would be refused as another run's.
    options.Args = {BLOBLANDS_BINARY, "--simulate",
                    "--levels",       "1-3,12",
                    "--seeds",        "2",
                    "--seed-base",    "5",
                    "--players",      "idle,medium,career",
                    "--jobs",         "2",
                    "--out",          dir.string()};
    options.OutFile = "/dev/null";
    options.ErrFile = "/dev/null";
    bl::test::ChildProcess simulator(std::move(options));
    ASSERT_TRUE(simulator.Started());
    // Killed once a few jobs are done, while others play.
    auto doneLines = [&] {
        std::string text = ReadText(dir / c_journal_name);
        std::size_t n = 0;
        // Moving on by one character after a match keeps the same mark from being counted twice.
        for (std::size_t at = 0; (at = text.find("\n# done ", at)) != std::string::npos; ++at) {
            ++n;
        }
        return n;
    };
    // Waits at most 6000 x 5 ms = 30 s, so a simulator that makes no progress fails the assertion
    // below instead of hanging the test.
    for (int i = 0; i < 6000 && doneLines() < 5; ++i) {
        usleep(5000);
    }
    ASSERT_GE(doneLines(), 5u);
    ASSERT_TRUE(simulator.Send(SIGKILL));
    // Confirms that the signal ended the process, not a normal exit that came first.
    EXPECT_EQ(simulator.Wait().Signal, SIGKILL);
    EXPECT_FALSE(fs::exists(dir / c_csv_name));
    // Its workers finish their games, find it gone and clear their folders.
    for (int i = 0; i < 3000 && !fs::is_empty(Scratch()); ++i) {
        // Up to 3000 x 10 ms = 30 s. The workers outlive the killed simulator, and their folders
        // must be gone before the resumed run starts its own workers in the same place.
        usleep(10000);
    }
    EXPECT_TRUE(fs::is_empty(Scratch()));

    testing::internal::CaptureStderr();
    int code = RunQuietly(Plan("killed"));
    std::string said = testing::internal::GetCapturedStderr();
    ASSERT_EQ(code, 0) << said;
    EXPECT_NE(said.find("jobs already played"), std::string::npos) << said;
    for (const char* name : {c_csv_name, c_chart_name, c_summary_name}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadText(dir / name), ReadText(Dir("whole") / name));
    }
}

TEST_F(SimulationRun, AGamePastItsWallClockLimitIsStoppedAndPlayedWhenTheRunIsResumed) {
    SimulationPlan plan = Plan("limited");
    plan.Levels = {30};
    plan.Seeds = 1;
    plan.Kinds = {PlayerKind::medium, PlayerKind::fast};
    // One millisecond, so that no game of this level gets to its end.
    plan.GameWallLimit = 0.001;
    testing::internal::CaptureStderr();
    int code = RunQuietly(plan);
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 1);
    EXPECT_NE(said.find("took more than 0.001 s of wall-clock time"), std::string::npos) << said;
    EXPECT_NE(said.find("run the same command again"), std::string::npos) << said;
    // No file that looks like a finished run; the journal waits for the rest.
    EXPECT_FALSE(fs::exists(Dir("limited") / c_csv_name));
    ASSERT_TRUE(fs::exists(Dir("limited") / c_journal_name));
    EXPECT_TRUE(fs::is_empty(Scratch()));

    // A new limit does not make it another run: the journal is still accepted.
    plan.GameWallLimit = 120;
    EXPECT_EQ(RunQuietly(plan), 0);
    std::vector<GameRecord> records;
    std::string error;
    ASSERT_TRUE(ReadCsv((Dir("limited") / c_csv_name).string(), records, error));
    // One level, one seed and two kinds of player: 2 games, each recorded once.
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(SimulationRun, AJobWaitingBehindALostGameIsPlayedByAnotherWorkerNeverDropped) {
    // A worker that dies in its first game, once the next job waits in its input (or after a
    // second without one).
    const fs::path crashing = Dir("crashing-worker");
    // Reads one job, waits up to a second for another, then exits with 3 without answering. The -t
    // option needs bash, not a plain sh.
    WriteText(crashing, "#!/bin/bash\nread first\nread -t 1 second\nexit 3\n");
    fs::permissions(crashing, fs::perms::owner_all);
    SimulationPlan plan = Plan("lost");
    plan.Levels = {1, 2, 3};
    plan.Seeds = 1;
    plan.Kinds = {PlayerKind::idle};
    // With a single worker at a time, the next job has to queue behind the game that is about to
    // be lost.
    plan.Jobs = 1;
    plan.Program = crashing.string();
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunQuietly(plan), 1);
    const std::string said = testing::internal::GetCapturedStderr();
    // Each job is played once and its loss said once: none is dropped as the job waiting
    // behind the lost one.
    for (const char* job : {"idle:1:5", "idle:2:5", "idle:3:5"}) {
        // A job reads kind:level:seed, so "idle:2:5" is the idle player on level 2 with seed 5,
        // the plan's base.
        const std::string told = std::string("the game ") + job + " ended its worker";
        const std::size_t at = said.find(told);
        EXPECT_NE(at, std::string::npos) << job << "\n" << said;
        // Looks for a second report of the same loss. If the first search found nothing, at + 1
        // wraps round to 0 and this search finds nothing either.
        EXPECT_EQ(said.find(told, at + 1), std::string::npos) << job << "\n" << said;
    }
    EXPECT_NE(said.find("3 games could not be played"), std::string::npos) << said;
}

TEST_F(SimulationRun, AGamePlayedAloneNeverTouchesThePlayersDataFolder) {
    const fs::path player = Dir("player");
    fs::create_directories(player);
    WriteText(player / "progress.json", "{}");
    const std::string command = std::string("'") + BLOBLANDS_BINARY +
                                "' --simulate-game idle:1:0 --data-dir '" + player.string() +
                                "' > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(ReadText(player / "progress.json"), "{}");
    // A default-constructed iterator marks the end, so this counts the entries: progress.json must
    // still be the only one.
    EXPECT_EQ(std::distance(fs::directory_iterator(player), fs::directory_iterator()), 1);
}

TEST(SimulationFiles, TheContentHashFollowsEveryNameAndByte) {
    std::string pattern = (fs::temp_directory_path() / "bloblands-hash-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    // Writes the given files under a new folder and returns its hash. Names may hold subfolders,
    // which are created as needed.
    auto folder = [&](const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& files) {
        fs::path dir = root / name;
        for (const auto& [file, bytes] : files) {
            fs::create_directories((dir / file).parent_path());
            WriteText(dir / file, bytes);
        }
        std::string hex, error;
        EXPECT_TRUE(HashFolder(dir.string(), hex, error)) << error;
        return hex;
    };
    const std::string base = folder("base", {{"stages/a.json", "ab"}, {"b.json", "c"}});
    // The same files, written in the opposite order into a folder of another name: neither may
    // affect the hash.
    EXPECT_EQ(folder("copy", {{"b.json", "c"}, {"stages/a.json", "ab"}}), base);
    EXPECT_EQ(base.size(), 16u);
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
    };
    // Each case differs from the base in one respect. In the moved-bytes case "a" + "bc" joins to
    // the same "abc" as "ab" + "c", so hashing the joined contents alone would miss it.
    const Case changed[] = {
        {"a byte", {{"stages/a.json", "aB"}, {"b.json", "c"}}},
        {"a name", {{"stages/x.json", "ab"}, {"b.json", "c"}}},
        {"a folder", {{"a.json", "ab"}, {"b.json", "c"}}},
        {"bytes moved between files", {{"stages/a.json", "a"}, {"b.json", "bc"}}},
        {"an empty file more", {{"stages/a.json", "ab"}, {"b.json", "c"}, {"c.json", ""}}},
    };
    int n = 0;
    for (const Case& c : changed) {
        SCOPED_TRACE(c.what);
        // The counter gives each case a fresh folder, so no file of one case is hashed with the
        // next.
        EXPECT_NE(folder("changed" + std::to_string(n++), c.files), base);
    }
    std::string hex, error;
    // A missing folder must be an error that names it, not the hash of an empty one.
    EXPECT_FALSE(HashFolder((root / "absent").string(), hex, error));
    EXPECT_NE(error.find("absent"), std::string::npos);
    fs::remove_all(root);
}

}  // namespace
}  // namespace app
