// The class-wide state of every subsystem is reset in one call, which the headless world makes
// when it is made and when it ends: nothing a test leaves in a static reaches the next one.

#include <gtest/gtest.h>
#include <functional>

#include "ads/TimeSinceLastAds.h"
#include "analytics/AnalyticsManager.h"
#include "app/ClassWideState.h"
#include "battle/GameManager.h"
#include "economy/Money.h"
#include "platform/services/DebugConsole.h"
#include "scenes/RateUsWindow.h"
#include "skins/SkinState.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

// One piece of static state: `dirty` leaves something behind, and `clean` tells whether it is
// gone. Both are run several times, so neither may depend on the other having run just once.
struct Case {
    const char* what;
    std::function<void()> dirty;
    std::function<bool()> clean;
};

TEST(ClassWideState, AFreshOrEndedHeadlessWorldLeavesNoStateOfAnyTestBehind) {
    int moneyHeard = 0;
    // One entry for each subsystem. The test knows nothing of a static that has no entry, so a new
    // one needs a line here as well as its reset.
    const std::vector<Case> cases{
        {"battle: the run's fraction counts", [] { GameManager::FractionCount.Set(3, 7); },
         [] { return GameManager::FractionCount.Size() == 0; }},
        {"economy: a listener of the money event",
         [&] { Money::OnMoneyChange.AddListener([&](int) { ++moneyHeard; }); },
         [&] {
             // A listener cannot be looked up, so the event is raised and the calls are counted.
             // The counter is zeroed first, or calls from an earlier check would be taken for a
             // listener still attached.
             moneyHeard = 0;
             Money::OnMoneyChange.Invoke(5);
             return moneyHeard == 0;
         }},
        {"skins: the catalogue's folder", [] { SkinState::Get().LoadedFrom = "/skins"; },
         [] { return !SkinState::Get().LoadedFrom; }},
        {"scenes: the review manager a test put in",
         [] { RateUsWindow::MakeReviewManager = [] { return nullptr; }; },
         [] { return !RateUsWindow::MakeReviewManager; }},
        {"ads: the seconds since the last ad", [] { TimeSinceLastAds::Sec = 1; },
         [] { return TimeSinceLastAds::Sec == TimeSinceLastAds::c_start_seconds; }},
        {"analytics: the ad-manager hook",
         [] { AnalyticsManager::SubscribeToAdManager = [](AnalyticsManager&) {}; },
         [] { return !AnalyticsManager::SubscribeToAdManager; }},
        {"platform: the console's commands and developer switch",
         [] {
             bl::DebugConsole::Instance().RegisterCommand("left", "by a test",
                                                          std::function<void()>([] {}));
             bl::DebugConsole::DeveloperMode = true;
         },
         [] {
             return !bl::DebugConsole::Instance().Has("left") && !bl::DebugConsole::DeveloperMode;
         }},
    };
    // The state is dirtied before each of three resets: the making of a world, its end, and the
    // direct call. Without the repeated `dirty` a later check would pass on the work of an earlier
    // reset. The last step also leaves the statics clean for the tests that follow.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.dirty();
        {
            bl::test::HeadlessWorld world;
            EXPECT_TRUE(c.clean()) << "a new world starts clean";
            c.dirty();
        }
        EXPECT_TRUE(c.clean()) << "an ended world leaves nothing";
        c.dirty();
        ResetClassWideState();
        EXPECT_TRUE(c.clean());
    }
}

}  // namespace
