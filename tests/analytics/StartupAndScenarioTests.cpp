// A start of the game: the dependency check on its worker thread, the day events after it, the
// headless scenarios that move the clock, and the report of what a session wrote.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "analytics/AnalyticsStartup.h"
#include "app/AnalyticsScenario.h"
#include "app/Application.h"
#include "platform/services/analytics/AnalyticsReport.h"
#include "tests/analytics/AnalyticsFixture.h"

namespace analytics_test {
namespace {

// Steps frames until the day events are reported. The check finishes on another thread, which a
// busy machine may not run for a while: each frame without the report gives it a millisecond,
// so the wait is at least six seconds of wall time however fast the frames step.
bool StartUp(AnalyticsWorld& w, AnalyticsStartup& startup) {
    for (int i = 0; i < 6000 && !startup.DayReportDone(); ++i) {
        w.World().Step(1);
        if (!startup.DayReportDone()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return startup.DayReportDone();
}

TEST(Startup, DayEventsWaitForTheDependencyCheckWhateverItsOutcome) {
    struct Case {
        bool withSettings;
        std::string line;
    };
    // The two cases differ only in the line the check logs. FirebaseInit turns true and the day
    // events follow in both, so a failed check must not hold the report back.
    for (const auto& c : std::vector<Case>{
             {true, "[DEFAULT]"},
             {false, "Could not resolve all Firebase dependencies: UnavailableMissing"}}) {
        TempDir dir;
        TempDir content;
        AnalyticsWorld::Options o;
        o.WithManager = false;
        // The directory is left empty, so no settings are found there and the dependency check
        // ends in UnavailableMissing.
        if (!c.withSettings) {
            o.ContentDir = content.Path();
        }
        {
            // This world ends with its scope, before the next one opens the same directory a day
            // later and builds on what was saved.
            AnalyticsWorld w(dir.Path(), At(2026, 12, 1), o);
            auto& startup = AnalyticsStartup::Install(w.Engine());
            // Read before any frame has been stepped: installing the startup must not report the
            // day by itself, however quickly the worker thread finishes.
            EXPECT_FALSE(startup.DayReportDone());
            ASSERT_TRUE(StartUp(w, startup));
            EXPECT_TRUE(startup.FirebaseInit());
            EXPECT_EQ(w.World().Logged().Count(c.line), 1) << c.line;
        }
        AnalyticsWorld w(dir.Path(), At(2026, 12, 2, 11), o);
        auto& startup = AnalyticsStartup::Install(w.Engine());
        ASSERT_TRUE(StartUp(w, startup));
        EXPECT_EQ(Names(w.AppMetrica()),
                  (std::vector<std::string>{"RR1", "Day_spend2", "Day_row1"}));
    }
}

// The temporary stream closes at the end of its statement, so the text is on disk before the
// returned path is handed to the game.
std::string Write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
    return file.string();
}

// Plays one headless session and returns its exit code. The seed is fixed so that the bot's games
// repeat, and an empty autoplay leaves the playing to the script. The application is destroyed on
// return, so a later call on the same directory finds what this one saved.
int RunGame(const fs::path& dataDir, const std::string& script, std::optional<int> autoplay) {
    app::Options o;
    o.headless = true;
    o.dataDir = dataDir.string();
    o.script = script;
    o.autoplay = autoplay;
    o.seedGiven = true;
    o.seed = 5;
    app::Application application(o);
    testing::internal::CaptureStdout();  // the bot's result lines
    int code = application.Run();
    testing::internal::GetCapturedStdout();
    return code;
}

TEST(Scenario, ThreeStagesThenADayLaterWriteTheExpectedLines) {
    TempDir dir;
    fs::path data = dir.Path() / "data";
    ASSERT_EQ(RunGame(data, Write(dir.Path() / "a.txt", "clock set \"12/01/2026 10:00:00\"\n"), 3),
              0);
    // Sets the same instant as the first session and then adds 86400 s, which gives 12/02/2026
    // 10:00:00. The first day event must carry that time. The script answers the two windows in
    // the order they open before it presses play.
    ASSERT_EQ(RunGame(data,
                      Write(dir.Path() / "b.txt",
                            "clock set \"12/01/2026 10:00:00\"\nclock +86400\n"
                            // back at level 4 a day later: the welcome-back coins,
                            // then the gift of the level, before play
                            "wait PassiveIncomePanel\npress PassiveIncomeTakeButton\n"
                            "wait SkinPackWindow 3\npress SkinPackCloseButton\n"
                            "press PlayButton\nframes 90\n"),
                      std::nullopt),
              0);
    auto metrica = bl::ReadAnalyticsLog(data / bl::AppMetrica::c_file_name);
    EXPECT_EQ(metrica.Skipped, 0);
    // The menu's unlocks of the outfits have tests of their own; here the stages and days count.
    std::erase_if(metrica.Records, [](const auto& r) { return r.Name == "skin_unlock"; });
    std::vector<std::string> names = Names(metrica.Records);
    EXPECT_EQ(names, (std::vector<std::string>{"level_start", "level_finish", "level_start",
                                               "level_finish", "level_start", "level_finish",
                                               // the next start: the boot waits for the day
                                               // events, then the player starts a stage
                                               "RR1", "Day_spend2", "Day_row1", "level_start"}));
    std::vector<int> levels;
    for (const auto& r : metrica.Records) {
        if (r.Name == "level_finish") {
            EXPECT_EQ(r.Parameters["result"], "win");
            EXPECT_EQ(r.Parameters["progress"], 100);
            levels.push_back(r.Parameters["level_number"].get<int>());
        }
    }
    EXPECT_EQ(levels, (std::vector<int>{0, 1, 2}));
    // The fixed positions below rest on the order of names checked above: 0 to 5 are the three
    // stages, 6 is the first day event and 9 is the start in the second session. The skin_unlock
    // records had to be removed first, or these positions would shift.
    ASSERT_EQ(metrica.Records.size(), 10u);
    // Four starts were made over two sessions, so the count must have been carried across the
    // restart. The number of that level is 3, because level_number counts from 0.
    EXPECT_EQ(metrica.Records[9].Parameters["level_count"], 4);
    EXPECT_EQ(metrica.Records[6].Time, "12/02/2026 10:00:00");

    std::string table = bl::AnalyticsReportTable(data);
    EXPECT_NE(table.find("level_finish"), std::string::npos) << table;
    std::istringstream rows(table);
    std::string row;
    bool found = false;
    // Looks for the one row that sums up the level starts. It must show the count 4 next to the
    // parameters of the latest start, whose level_number is 3; the flag makes a table without such
    // a row fail.
    while (std::getline(rows, row)) {
        if (row.starts_with("AppMetrica  level_start")) {
            found = true;
            EXPECT_NE(row.find(" 4  {\"level_number\":3"), std::string::npos) << row;
        }
    }
    EXPECT_TRUE(found) << table;
}

TEST(Scenario, ClockCommandsMoveTheDeviceClockAndRefuseBadInput) {
    bl::test::HeadlessWorld world;
    app::ScenarioRunner runner;
    app::RegisterAnalyticsScenarioVerbs(runner, world.GetEngine());
    // A text that doesn't parse gives no scenario, and the short circuit then keeps the runner
    // from reading it. Either step leaves its message in the same error string.
    auto run = [&](const std::string& text, std::string& error) {
        auto scenario = app::Scenario::Parse(text, "t", error);
        return scenario && runner.Run(*scenario, error);
    };
    std::string error;
    // 23:00:00 plus 3600 s passes into the next year at 00:00:00, and 60 s back gives 23:59:00 on
    // 12/31/2026, so the year's edge is crossed both ways.
    ASSERT_TRUE(run("clock set \"12/31/2026 23:00:00\"\nclock +3600\nclock -60\n", error)) << error;
    EXPECT_EQ(world.GetEngine().Services().Device().Now().ToString(), "12/31/2026 23:59:00");
    // The cases are a missing date, a day in the month's place, a word for a number, two signs, no
    // sign, a sign alone, an extra argument and a number too large for 64 bits.
    for (const char* bad :
         {"clock set", "clock set \"31/12/2026 10:00:00\"", "clock +abc", "clock +-5", "clock 5",
          "clock +", "clock +5 6", "clock -99999999999999999999"}) {
        // Emptied for each case, so that the message of an earlier one can't satisfy the search
        // for "clock:".
        error.clear();
        EXPECT_FALSE(run(bad, error)) << bad;
        EXPECT_NE(error.find("clock:"), std::string::npos) << bad << ": " << error;
    }
    // The time is the same as before the refused commands, so none of them moved the clock even in
    // part.
    EXPECT_EQ(world.GetEngine().Services().Device().Now().ToString(), "12/31/2026 23:59:00");
}

TEST(Scenario, TheReportOptionPrintsTheTableAndExits) {
    TempDir dir;
    {
        // The scope ends this world before the application opens the same directory to print its
        // report.
        AnalyticsWorld w(dir.Path(), At(2026, 12, 1));
        AnalyticEventDispatcher::LevelStartEvent(w.Engine());
    }
    const char* args[] = {"bloblands", "--analytics-report", "--data-dir", dir.Path().c_str()};
    app::ParseResult parsed = app::ParseOptions(4, args);
    ASSERT_TRUE(parsed.options);
    EXPECT_TRUE(parsed.options->analyticsReport);
    testing::internal::CaptureStdout();
    app::Application application(*parsed.options);
    EXPECT_EQ(application.Run(), 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out.starts_with("service     event")) << out;
    std::istringstream rows(out);
    std::string row;
    // The first read passes over the heading, which was checked above; the second takes the row
    // for the single level start, with its count of 1.
    std::getline(rows, row);
    std::getline(rows, row);
    EXPECT_TRUE(row.starts_with("AppMetrica  level_start ")) << row;
    EXPECT_NE(row.find(" 1  {\"level_number\":0,"), std::string::npos) << row;
}

}  // namespace
}  // namespace analytics_test
