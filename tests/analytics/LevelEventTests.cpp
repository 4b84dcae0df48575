// Stage starts and ends reach AppMetrica with their parameters in order, and each is sent at once.

#include <gtest/gtest.h>

#include "analytics/AnalyticEventDispatcher.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "tests/analytics/AnalyticsFixture.h"

namespace analytics_test {
namespace {

TEST(LevelEvents, TheFirstStageEverStartsAsLevelZeroWithCountOne) {
    TempDir dir;
    AnalyticsWorld w(dir.Path(), At(2026, 12, 1));
    // No stage has been set and nothing is stored yet. The stage number is then 0, while the count
    // is raised before it is written and so begins at 1.
    AnalyticEventDispatcher::LevelStartEvent(w.Engine());
    // Sent at once: the file holds it without anyone flushing.
    auto records = w.Read(bl::AppMetrica::c_file_name);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Name, "level_start");
    // Comparing the dumped text checks the order of the parameters as well as their values.
    EXPECT_EQ(records[0].Parameters.dump(),
              R"({"level_number":0,"level_name":"level_0","level_count":1,"level_diff":"normal",)"
              R"("level_loop":1,"level_random":true,"level_type":"normal","game_mode":"endless"})");
}

TEST(LevelEvents, EveryStartCountsAndSurvivesARestart) {
    TempDir dir;
    {
        AnalyticsWorld w(dir.Path(), At(2026, 12, 1));
        AnalyticEventDispatcher::LevelStartEvent(w.Engine());
        AnalyticEventDispatcher::LevelFinishEvent(w.Engine(), 0, false);
        AnalyticEventDispatcher::LevelStartEvent(w.Engine());
    }
    AnalyticsWorld w(dir.Path(), At(2026, 12, 1));
    AnalyticEventDispatcher::LevelStartEvent(w.Engine());
    std::vector<int> counts;
    // The log holds the records of both worlds: start 1, finish 1, start 2, then start 3 after the
    // restart. A finish reports the count of the stage it ends without raising it.
    for (const auto& r : w.AppMetrica()) {
        counts.push_back(r.Parameters["level_count"].get<int>());
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 3})) << "the finish keeps the stored count";
    EXPECT_EQ(Keys::LevelStartCountAllTime.Read(w.Engine()), 3);
}

TEST(LevelEvents, FinishCarriesResultTimeProgressAndContinueAfterTheSharedOnes) {
    struct Case {
        double seconds;
        int progress;
        bool win;
        std::string result;
        int time;
    };
    // A frame of 0.25 s adds up exactly, so the halves are real halves.
    const std::vector<Case> cases{{12.5, 100, true, "win", 12},
                                  {13.5, 100, true, "win", 14},
                                  {2.5, 0, false, "lose", 2},
                                  {12.75, 0, false, "lose", 13}};
    for (const auto& c : cases) {
        TempDir dir;
        AnalyticsWorld::Options o;
        // Must be set before the world is built, since the constructor hands the frame length to
        // the headless world.
        o.FrameSeconds = 0.25;
        AnalyticsWorld w(dir.Path(), At(2026, 12, 1), o);
        Level::SetCurrent(w.Engine(), 4);
        w.World().Step(1);
        AnalyticEventDispatcher::LevelStartEvent(w.Engine());
        // Turns the wanted time into whole frames between start and finish: 12.5 / 0.25 is 50
        // frames. The division is exact for each case, so the cast drops nothing.
        w.World().Step(static_cast<int>(c.seconds / 0.25));
        AnalyticEventDispatcher::LevelFinishEvent(w.Engine(), c.progress, c.win);
        auto records = w.AppMetrica();
        // Record 0 is the start and record 1 the finish.
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[1].Name, "level_finish");
        // The eight parameters shared with the start come first and in the same order, then the
        // four that belong to the finish. A parameter added to the shared part changes this text
        // and the one expected for the first stage.
        std::string want = R"({"level_number":4,"level_name":"level_4","level_count":1,)"
                           R"("level_diff":"normal","level_loop":1,"level_random":true,)"
                           R"("level_type":"normal","game_mode":"endless","result":")" +
                           c.result + R"(","time":)" + std::to_string(c.time) + R"(,"progress":)" +
                           std::to_string(c.progress) + R"(,"continue":0})";
        EXPECT_EQ(records[1].Parameters.dump(), want) << c.seconds;
    }
}

TEST(LevelEvents, RoundingTakesHalvesToTheEvenNeighbourAndSaturates) {
    struct Case {
        double seconds;
        int want;
    };
    // Negative values follow the same rule: -0.5 gives 0 and -1.5 gives -2. 1e300 does not fit an
    // int, and converting such a double or a NaN directly is undefined in C++, so these two need
    // fixed answers: the largest int and 0.
    for (auto c : std::vector<Case>{{0.5, 0},
                                    {1.5, 2},
                                    {2.5, 2},
                                    {3.49, 3},
                                    {-0.5, 0},
                                    {-1.5, -2},
                                    {1e300, std::numeric_limits<int>::max()},
                                    {std::numeric_limits<double>::quiet_NaN(), 0}}) {
        EXPECT_EQ(AnalyticEventDispatcher::RoundSeconds(c.seconds), c.want) << c.seconds;
    }
}

}  // namespace
}  // namespace analytics_test
