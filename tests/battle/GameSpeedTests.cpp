// The battle's clock control: a pause holds the whole battle behind its card and takes no
// orders; the speed steps 0.5x, 1x, 2x, 3x, is kept for the next stage, and a finished stage runs
// at normal speed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/GameSpeed.h"
#include "model/Keys.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/DebugConsoleWindow.h"
#include "scenes/RateUsWindow.h"
#include "tests/battle/StageRig.h"
#include "tests/fixtures/UiDriver.h"

namespace {

// These tests drive a whole stage through keys, buttons and drags, and judge it by the game clock,
// the node counts and the trace of sends. Pausing and speed both act on the engine's clock: a
// pause must stop it without losing the battle, and a speed step scales it. The chosen speed
// travels to the next stage through the saved preferences, so those tests share one data folder
// between two battles and save before the first is torn down. The end of a stage overrides the
// scale but leaves the stored choice alone.
TEST(BattlePause, EveryWayToPauseHoldsTheClockTheNodesAndTheAiBehindTheCard) {
    enum class Way { PKey, SpaceKey, Button };
    for (Way way : {Way::PKey, Way::SpaceKey, Way::Button}) {
        SCOPED_TRACE(static_cast<int>(way));
        Battle battle(3, /*bot=*/true);
        ASSERT_NE(battle.speed, nullptr);
        battle.world.StepSeconds(9);  // past the AI's first move and the first growth
        switch (way) {
            case Way::PKey:
                battle.Key(bl::Key::P);
                break;
            case Way::SpaceKey:
                battle.Key(bl::Key::Space);
                break;
            case Way::Button:
                ASSERT_TRUE(bl::test::ClickButton(battle.world, "PauseButton"));
                break;
        }
        ASSERT_TRUE(battle.speed->Paused());
        EXPECT_TRUE(battle.CardShown());
        bl::Time& time = battle.world.GetEngine().Time();
        // The clock, counts and trace length are read once the pause is confirmed, so what
        // happened up to that frame is not mistaken for movement during it.
        double t = time.TimeSinceStart();
        std::vector<int> counts = battle.Counts();
        std::size_t lines = battle.trace.size();
        // Frames keep running for 20 s while the battle must not. The clock is compared exactly,
        // so even one frame's advance would fail.
        battle.world.StepSeconds(20);
        EXPECT_EQ(time.TimeSinceStart(), t) << "the game clock stands";
        EXPECT_EQ(battle.Counts(), counts) << "no growth, no arrivals";
        EXPECT_EQ(battle.trace.size(), lines) << "no sends (bot or AI), no captures";

        // The card's own button ends the pause whichever way it began.
        ASSERT_TRUE(bl::test::ClickButton(battle.world, "PauseResume"));
        EXPECT_FALSE(battle.speed->Paused());
        EXPECT_FALSE(battle.CardShown());
        battle.world.StepSeconds(10);
        // Ten seconds at normal speed should add about 10, and the check asks for more than 9 to
        // leave room for frame rounding. From t = 9 the clock must pass 18.
        EXPECT_GT(time.TimeSinceStart(), t + 9);
        EXPECT_NE(battle.Counts(), counts) << "the battle goes on";
    }
}

TEST(BattlePause, ADragWhilePausedSendsNothingEvenAfterResuming) {
    Battle battle(3);
    Node* own = battle.manager->PlayerStartNode();
    ASSERT_NE(own, nullptr);
    Node* target = battle.manager->TutorialTarget();
    ASSERT_NE(target, nullptr);
    // A drag begun before the pause is let go by it; one made during the pause is ignored.
    battle.world.PointerDown(battle.ScreenOf(*own));
    // The pause falls between the press and the release, so the drag's second half arrives while
    // orders are refused.
    battle.Key(bl::Key::P);
    battle.world.PointerMove(battle.ScreenOf(*target));
    battle.world.PointerUp(battle.ScreenOf(*target));
    bl::test::Drag(battle.world, battle.ScreenOf(*own), battle.ScreenOf(*target));
    // The same key pauses and resumes.
    battle.Key(bl::Key::P);
    // A second of play gives an order that was held back rather than dropped the chance to show
    // itself in the trace.
    battle.world.StepSeconds(1);
    for (const std::string& line : battle.trace) {
        // The trace reaches back to the start and names sends of any side, so this also relies on
        // the AI not having moved yet this early in the stage.
        EXPECT_EQ(line.find("\"send\""), std::string::npos) << line;
    }
    // Resumed, the same drag is an order again.
    bl::test::Drag(battle.world, battle.ScreenOf(*own), battle.ScreenOf(*target));
    bool sent = false;
    for (const std::string& line : battle.trace) {
        sent |= line.find("\"send\"") != std::string::npos;
    }
    EXPECT_TRUE(sent);
}

TEST(BattleSpeed, FStepsThroughTheSpeedsAndTheChoiceIsKeptForTheNextStage) {
    struct Case {
        int presses;
        double scale;
        const char* label;
    };
    // The presses walk the whole cycle from the default: 1, 2, 3, then round to 0.5 and back to 1
    // on the fourth.
    for (Case c : std::vector<Case>{
             {0, 1, "x1"}, {1, 2, "x2"}, {2, 3, "x3"}, {3, 0.5, "x0.5"}, {4, 1, "x1"}}) {
        SCOPED_TRACE(c.presses);
        bl::test::HeadlessWorld keep;  // a data folder that outlives both stages
        std::filesystem::path dir = keep.DataDir();
        {
            Battle battle(3, false, dir);
            for (int i = 0; i < c.presses; ++i) {
                battle.Key(bl::Key::F);
            }
            EXPECT_DOUBLE_EQ(battle.world.GetEngine().Time().TimeScale(), c.scale);
            EXPECT_EQ(battle.SpeedLabel(), c.label);
            // The preferences must be written out before this block ends, since the next battle
            // reads them from the folder and shares no memory with this one.
            battle.world.GetEngine().Services().Prefs().Save();
        }
        Battle next(4, false, dir);
        EXPECT_DOUBLE_EQ(next.world.GetEngine().Time().TimeScale(), c.scale) << "remembered";
        EXPECT_EQ(next.SpeedLabel(), c.label);
    }
}

TEST(BattleSpeed, AStoredSpeedThatIsNoStepPlaysAtNormalSpeedAndSaysSo) {
    bl::test::HeadlessWorld keep;
    // The key holds the speed times 100, as 300 for triple speed in the test below shows. This
    // value would mean 10000x, so it must be refused and not passed on to the clock.
    Keys::BattleSpeed.Write(keep.GetEngine(), 1000000);
    keep.GetEngine().Services().Prefs().Save();
    Battle battle(3, false, keep.DataDir());
    EXPECT_DOUBLE_EQ(battle.world.GetEngine().Time().TimeScale(), 1);
    EXPECT_TRUE(battle.world.Logged().Count("is not a speed step") > 0);
}

TEST(BattleSpeed, AStageEndingAtTripleSpeedShowsItsEndAtNormalSpeedAndKeepsTheChoice) {
    Battle battle(3);
    battle.Key(bl::Key::F);
    battle.Key(bl::Key::F);
    ASSERT_DOUBLE_EQ(battle.world.GetEngine().Time().TimeScale(), 3);
    // Handing all nodes to the player is what ends the stage; the second that follows lets the
    // battle notice it.
    for (Node* node : battle.manager->Nodes) {
        node->FractionChange(c_player_fraction);
    }
    battle.world.StepSeconds(1);
    EXPECT_DOUBLE_EQ(battle.world.GetEngine().Time().TimeScale(), 1);
    EXPECT_TRUE(battle.speed->Ended());
    EXPECT_EQ(battle.world.GetEngine().Find("PauseButton"), nullptr) << "hidden";
    battle.Key(bl::Key::P);
    // Were this key still taken, the stored choice would step on from 3x to 0.5x.
    battle.Key(bl::Key::F);
    EXPECT_FALSE(battle.speed->Paused()) << "an ended stage takes no pause";
    EXPECT_DOUBLE_EQ(battle.world.GetEngine().Time().TimeScale(), 1);
    // The end slows the clock only; the player's choice of 3x remains stored for the next stage.
    EXPECT_EQ(Keys::BattleSpeed.Read(battle.world.GetEngine()), 300);
}

// What is typed into the developer console is the console's: "ff p" neither steps the speed
// nor pauses the battle; once the console is closed the same keys work again.
TEST(BattleSpeed, KeysTypedIntoTheOpenConsoleDoNotReachTheBattle) {
    Battle battle(3);
    ASSERT_NE(battle.speed, nullptr);
    bl::DebugConsole::DeveloperMode = true;
    auto& console = bl::CreateDebugConsoleWindow(battle.world.GetEngine());
    int percent = battle.speed->Percent();
    battle.Key(bl::Key::BackQuote);
    ASSERT_TRUE(console.IsOpen());
    for (bl::Key key : {bl::Key::F, bl::Key::F, bl::Key::Space, bl::Key::P}) {
        battle.world.GetBackend().QueueText(key == bl::Key::F   ? "f"
                                            : key == bl::Key::P ? "p"
                                                                : " ");
        battle.Key(key);
    }
    EXPECT_EQ(console.InputLine(), "ff p");
    EXPECT_EQ(battle.speed->Percent(), percent);
    EXPECT_FALSE(battle.speed->Paused());

    battle.Key(bl::Key::BackQuote);
    ASSERT_FALSE(console.IsOpen());
    battle.Key(bl::Key::P);
    EXPECT_TRUE(battle.speed->Paused());
    bl::DebugConsole::DeveloperMode = false;
}

// The rate-us card comes over everything of the end of a stage: while it shows, a press on the
// RECAP button under it opens nothing.
TEST(EndOfStage, TheRateUsCardTakesEveryPressUnderItTheRecapButtonIncluded) {
    Battle battle(3);
    bl::Engine& engine = battle.world.GetEngine();
    bl::GameObject* recap = nullptr;
    for (auto* button : engine.FindObjectsOfType<bl::ui::Button>(true)) {
        if (button->GetGameObject().Name == "RecapButton") {
            recap = &button->GetGameObject();
        }
    }
    ASSERT_NE(recap, nullptr);
    recap->SetActive(true);  // as at the end of the stage
    ASSERT_NE(RateUsWindow::Instance(), nullptr);
    RateUsWindow::Instance()->ShowWindow();
    battle.world.Step();
    bl::Vec2 at = bl::test::CentreOf(battle.world, "RecapButton") + bl::Vec2{-20, 8};
    auto press = [&] {
        battle.world.PointerDown(at);
        battle.world.PointerUp(at);
        battle.world.Step();
        bl::GameObject* panel = engine.Find("RecapPanel");
        return panel && panel->ActiveInHierarchy();
    };
    EXPECT_FALSE(press()) << "the recap opened under the rate-us card";
    EXPECT_TRUE(RateUsWindow::Instance()->WindowShown());
    RateUsWindow::Instance()->HideWindow();
    EXPECT_TRUE(press()) << "without the card the button works";
}

}  // namespace
