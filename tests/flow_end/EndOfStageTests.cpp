#include <gtest/gtest.h>

#include "ads/AdsWork.h"
#include "ads/TimeSinceLastAds.h"
#include "model/Level.h"
#include "platform/render/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"
#include "scenes/EndOfStage.h"
#include "tests/fixtures/UiDriver.h"
#include "tests/flow_end/FlowEndFixture.h"

namespace {

EndStageController& Controller(flowtest::FlowWorld& w) {
    auto& canvas = bl::ui::CreateCanvas(w.Engine(), "EndCanvas");
    return BuildEndStageController(canvas.GetGameObject());
}

}  // namespace

// The gate goes through the façade from 40 s on (and then restarts the ad clock); below 40 s
// the menu loads at once and the clock is left alone. 1000 is the clock at start-up.
TEST(EndOfStage, AdGateAsksForAnInterstitialOnlyFrom40Seconds) {
    struct Case {
        int sec;
        bool throughAd;
    };
    for (auto c : std::vector<Case>{{1000, true}, {40, true}, {39, false}, {0, false}}) {
        SCOPED_TRACE(c.sec);
        flowtest::FlowWorld w;
        auto& controller = Controller(w);
        w.World.Step();
        TimeSinceLastAds::Sec = c.sec;
        controller.LoadMenu();
        EXPECT_EQ(TimeSinceLastAds::Sec, c.throughAd ? 0 : c.sec);
        EXPECT_EQ(controller._fader->TriggerCount("Fade"), 1);
        w.World.Step();
        EXPECT_EQ(w.Scene(), "Menu");
        EXPECT_EQ(w.Built, std::vector<std::string>{"Menu"});
    }
}

TEST(EndOfStage, InterstitialRequestUsesTheEndLevelPlacementAndClosesOnce) {
    flowtest::FlowWorld w;
    auto& controller = Controller(w);
    w.World.Step();
    TimeSinceLastAds::Sec = 1000;
    int steps = 0;
    controller.ActionAfterAd([&] {
        ++steps;
        // The step runs before the clock restarts.
        EXPECT_EQ(TimeSinceLastAds::Sec, 1000);
    });
    EXPECT_EQ(steps, 1);
    EXPECT_EQ(TimeSinceLastAds::Sec, 0);
    w.World.Step(5);
    EXPECT_EQ(steps, 1);
}

// After a lost stage the level is unchanged, so the retry plays the same level; no ad is asked
// and the ad clock keeps running from where it was.
TEST(EndOfStage, RetryAfterALossReplaysTheSameLevelWithoutAnAd) {
    flowtest::FlowWorld w;
    Level::SetCurrent(w.Engine(), 3);
    auto& controller = Controller(w);
    w.World.Step();
    TimeSinceLastAds::Sec = 1000;
    controller.RestartGame();
    w.World.Step();
    EXPECT_EQ(w.Scene(), "Gameplay");
    EXPECT_EQ(Level::Current(w.Engine()), 3);
    EXPECT_EQ(TimeSinceLastAds::Sec, 1000);
    EXPECT_NE(w.Engine().Find("GameplayMarker"), nullptr);
}

TEST(EndOfStage, WithoutAnAdFacadeTheMenuStillLoads) {
    flowtest::FlowWorld w;
    auto& controller = Controller(w);
    w.World.Step();
    AdsWork::ResetManager();
    TimeSinceLastAds::Sec = 1000;
    controller.LoadMenu();
    w.World.Step();
    EXPECT_EQ(w.Scene(), "Menu");
    EXPECT_EQ(TimeSinceLastAds::Sec, 1000);
    EXPECT_EQ(w.World.Logged().Count("without the interstitial"), 1);
}

// The player's path: the end screen appears on the loss, RETRY replays the stored level; on a
// win MENU goes back through the ad gate.
TEST(EndOfStage, EndScreenButtonsLeadToRetryAndToTheMenu) {
    struct Case {
        bool won;
        std::string button, title, scene;
    };
    for (auto c : std::vector<Case>{{false, "EndRetry", "DEFEAT", "Gameplay"},
                                    {true, "EndMenu", "WIN!", "Menu"}}) {
        SCOPED_TRACE(c.button);
        flowtest::FlowWorld w;
        Level::SetCurrent(w.Engine(), 1);
        bl::ui::CreateEventSystem(w.Engine());
        auto& canvas = bl::ui::CreateCanvas(w.Engine(), "EndCanvas");
        auto& controller = BuildEndStageController(canvas.GetGameObject());
        auto& screen = BuildEndStagePanel(canvas.GetGameObject(), controller);
        w.World.Step();
        EXPECT_FALSE(screen.Shown());
        TimeSinceLastAds::Sec = 1000;
        c.won ? screen.ShowWin() : screen.ShowLose();
        w.World.Step();
        EXPECT_EQ(bl::test::FindText(w.World, "EndStageTitle"), c.title);
        ASSERT_TRUE(bl::test::ClickButton(w.World, c.button));
        w.World.Step();
        EXPECT_EQ(w.Scene(), c.scene);
        EXPECT_EQ(w.Built, std::vector<std::string>{c.scene});
        EXPECT_EQ(Level::Current(w.Engine()), 1);
        EXPECT_EQ(TimeSinceLastAds::Sec, c.won ? 0 : 1000);
    }
}
