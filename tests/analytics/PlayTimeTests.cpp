// Play time is tallied in real time over every start; passed marks are recorded, not reported.

#include <gtest/gtest.h>

#include "analytics/TimeEventHelper.h"
#include "model/Keys.h"
#include "platform/runtime/GameObject.h"
#include "tests/analytics/AnalyticsFixture.h"

namespace analytics_test {
namespace {

// A quarter of a second is exact in binary, so long runs add up without drift, and four frames
// make one second.
AnalyticsWorld::Options QuarterSecondFrames() {
    AnalyticsWorld::Options o;
    o.FrameSeconds = 0.25;
    return o;
}

TEST(PlayTime, MarksAreRecordedOnTheTallyAfterTheyArePassed) {
    TempDir dir;
    AnalyticsWorld w(dir.Path(), At(2026, 12, 1), QuarterSecondFrames());
    auto& object = w.Engine().CreateObject("Time");
    object.AddComponent<TimeEventHelper>();
    // Four frames are one second. The helper has tallied once by now, but no mark has been passed.
    w.World().Step(4);
    EXPECT_TRUE(Keys::TimeSpentList.Read(w.Engine()).empty()) << "the first tally is at start";
    w.World().StepSeconds(60);
    EXPECT_EQ(Keys::TimeSpentList.Read(w.Engine()), std::vector<int>{1});
    // The run is now at 1 + 60 + 235 = 296 seconds, just short of five minutes.
    w.World().StepSeconds(4 * 60 - 5);
    EXPECT_EQ(Keys::TimeSpentList.Read(w.Engine()), std::vector<int>{1})
        << "5 minutes not yet passed at the last tally";
    // Now at 361 seconds. The 65 seconds are longer than the 60 between tallies, so at least one
    // tally falls after the five-minute mark.
    w.World().StepSeconds(65);
    EXPECT_EQ(Keys::TimeSpentList.Read(w.Engine()), (std::vector<int>{1, 5}));
    EXPECT_TRUE(w.AppMetrica().empty());
    EXPECT_TRUE(w.Firebase().empty());
    // Kept across scene loads by itself.
    EXPECT_EQ(object.SceneId(), 0);
}

TEST(PlayTime, ASecondStartAddsOnlyTheRealTimeOfItsOwnRun) {
    TempDir dir;
    double afterFirst = 0;
    {
        AnalyticsWorld w(dir.Path(), At(2026, 12, 1), QuarterSecondFrames());
        w.Engine().CreateObject("Time").AddComponent<TimeEventHelper>();
        w.World().StepSeconds(130);
        afterFirst = TimeEventHelper::AllTimeSpend(w.Engine());
        // About 122 of the 130 seconds are counted, because the time since the last tally is not
        // yet in the stored total.
        EXPECT_NEAR(afterFirst, 1 + 121, 1.5) << "tallies at start and every 60 s";
    }
    AnalyticsWorld w(dir.Path(), At(2026, 12, 1), QuarterSecondFrames());
    w.Engine().CreateObject("Time").AddComponent<TimeEventHelper>();
    w.World().StepSeconds(70);
    // The total goes on from the stored value. Of this run's 70 seconds about 61 are added, again
    // up to its last tally.
    EXPECT_NEAR(TimeEventHelper::AllTimeSpend(w.Engine()), afterFirst + 61, 1.5);
    // The total is now about three minutes: past the first mark, which the first run already
    // recorded, and short of the next one at five.
    EXPECT_EQ(Keys::TimeSpentList.Read(w.Engine()), (std::vector<int>{1}))
        << "a mark is recorded once";
}

}  // namespace
}  // namespace analytics_test
