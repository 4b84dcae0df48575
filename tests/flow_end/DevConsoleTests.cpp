/*
 * Runs typed lines through the developer console and checks their effect on the balance, the
 * stored level, the ad switches and the mediation debugger. The commands live in one console
 * instance shared by the whole process, while each test builds a fresh world and registers them
 * again on its own canvas. A line is executed first and a frame follows, so that a scene load or a
 * window it asked for has happened before the checks. Developer mode and the money event are
 * static too, so tests that touch them have to put them back.
 */
#include <gtest/gtest.h>
#include <limits>

#include "ads/AdsWork.h"
#include "economy/Money.h"
#include "model/Level.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/services/DebugConsole.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DebugConsoleWindow.h"
#include "platform/ui/UiFactory.h"
#include "scenes/DebugMenu.h"
#include "scenes/DevConsole.h"
#include "tests/fixtures/UiDriver.h"
#include "tests/flow_end/FlowEndFixture.h"

namespace {

constexpr int c_max = std::numeric_limits<int>::max();
constexpr int c_min = std::numeric_limits<int>::min();

// A world with the commands registered. Developer mode is on only while the canvas and commands
// are built and for the two frames after, which is enough to decide whether the debug button
// shows; a test that needs it later must set it again.
struct ConsoleWorld : flowtest::FlowWorld {
    explicit ConsoleWorld(bool developer = false) {
        bl::DebugConsole::DeveloperMode = developer;
        bl::ui::CreateEventSystem(Engine());
        auto& canvas = bl::ui::CreateCanvas(Engine(), "DevCanvas");
        BuildDevCommands(canvas.GetGameObject());
        World.Step(2);
        bl::DebugConsole::DeveloperMode = false;
    }
    // The result is taken before the frame runs, so it tells whether the line was accepted, while
    // the state read afterwards includes what that frame did.
    bl::DebugConsole::Result Run(const std::string& line) {
        auto result = bl::DebugConsole::Instance().Execute(line);
        World.Step();
        return result;
    }
};

}  // namespace

TEST(DevConsole, CommandsAreRegisteredWithTheirDescriptionsInOrder) {
    ConsoleWorld w;
    std::vector<std::pair<std::string, std::string>> got;
    for (auto* c : bl::DebugConsole::Instance().Commands()) {
        got.emplace_back(c->Name, c->Description);
    }
    EXPECT_EQ(got, (std::vector<std::pair<std::string, std::string>>{
                       {"money", "Add some money"},
                       {"Level", "Load some level"},
                       {"UseAds", "Turn On/Off AD"},
                       {"ShowDebugAd", "Show debug window"}}));
}

// "money" adds to the balance, saturating at the 32-bit limits; a negative balance is stored
// and announced like any other.
TEST(DevConsole, MoneyAddsAndSaturatesAtThe32BitLimits) {
    struct Case {
        int start;
        std::string line;
        int want;
    };
    // The two limit cases would overflow a plain int sum: 2147483642 + 2147483647 has to stop at
    // 2147483647, and the lower limit mirrors it. The last case shows that a leading plus sign is
    // accepted.
    for (auto c : std::vector<Case>{{100, "money 50", 150},
                                    {100, "money -300", -200},
                                    {c_max - 5, "money 2147483647", c_max},
                                    {c_min + 5, "money -2147483648", c_min},
                                    {0, "money +7", 7}}) {
        SCOPED_TRACE(c.line);
        ConsoleWorld w;
        Money::SetMoneyCount(w.Engine(), c.start);
        std::vector<int> announced;
        // Added after the starting balance is set, so the list holds only what the command
        // announces, and exactly once.
        Money::OnMoneyChange.AddListener([&](int v) { announced.push_back(v); });
        EXPECT_TRUE(w.Run(c.line).Ok);
        EXPECT_EQ(Money::MoneyCount(w.Engine()), c.want);
        EXPECT_EQ(announced, std::vector<int>{c.want});
        // The event outlives this pass and the listener refers to a local list, so it must be
        // removed here. The checks above are EXPECTs, so a failed one does not skip this line.
        Money::OnMoneyChange.RemoveAllListeners();
    }
}

TEST(DevConsole, BadArgumentsRunNothing) {
    ConsoleWorld w;
    Money::SetMoneyCount(w.Engine(), 100);
    // The money lines cover a missing number, one above the 32-bit range, one just below it,
    // trailing letters and an extra argument. The others are a word that is no switch value, an
    // argument where none is taken, an unknown command and an empty line.
    for (std::string line : {"money", "money 3000000000", "money -2147483649", "money 12abc",
                             "money 1 2", "UseAds maybe", "ShowDebugAd now", "cash 5", ""}) {
        SCOPED_TRACE(line);
        auto result = w.Run(line);
        EXPECT_FALSE(result.Ok);
        EXPECT_FALSE(result.Message.empty());
    }
    EXPECT_EQ(Money::MoneyCount(w.Engine()), 100);
    EXPECT_TRUE(w.Built.empty());
    EXPECT_FALSE(w.Network().MediationDebuggerOpen());
}

// "Level n" plays the level shown as LEVEL n; n below 1 would store a negative index and is
// refused with a message that says why.
TEST(DevConsole, LevelLoadsTheShownLevelAndRefusesBelowOne) {
    ConsoleWorld w;
    Level::SetCurrent(w.Engine(), 4);
    for (std::string line : {"Level 0", "Level -3"}) {
        auto result = w.Run(line);
        EXPECT_FALSE(result.Ok);
        EXPECT_NE(result.Message.find("Level must be 1 or more"), std::string::npos);
        EXPECT_EQ(Level::Current(w.Engine()), 4);
    }
    // Each refusal is also logged, in slightly different words from the returned message, hence
    // two entries for two lines.
    EXPECT_EQ(w.World.Logged().Count("the level must be 1 or more"), 2);
    EXPECT_TRUE(w.Built.empty());
    // The shown number is one more than the stored index, so level 1 is stored as 0.
    w.Run("Level 1");
    EXPECT_EQ(Level::Current(w.Engine()), 0);
    EXPECT_EQ(w.Built, std::vector<std::string>{"Gameplay"});
}

// Switched off, a rewarded request is granted at once without a video: closed, then rewarded.
TEST(DevConsole, UseAdsSwitchesTheFacadeAndOffGrantsRewardsAtOnce) {
    ConsoleWorld w;
    w.Run("UseAds false");
    EXPECT_FALSE(w.Facade->UseRewarded);
    EXPECT_FALSE(w.Facade->UseBanner);
    w.Facade->CallReward(w.Request("reward_bonus"));
    // Checked without another frame, so both steps must have run inside the request itself.
    EXPECT_EQ(w.Steps, (std::vector<std::string>{"close", "reward"}));
    w.Run("UseAds on");
    EXPECT_TRUE(w.Facade->UseRewarded);
    EXPECT_TRUE(w.Facade->UseBanner);
}

TEST(DevConsole, ShowDebugAdAndTheDebugButtonOpenTheMediationDebugger) {
    {
        ConsoleWorld player;
        // The argument includes inactive objects; without it the hidden button would not be found
        // and its state could not be checked.
        auto buttons = player.Engine().FindObjectsOfType<DebugMenu>(true);
        ASSERT_EQ(buttons.size(), 1u);
        EXPECT_FALSE(buttons[0]->GetGameObject().ActiveInHierarchy())
            << "the debug button is for developers only";
    }
    ConsoleWorld w(true);
    w.Run("ShowDebugAd");
    EXPECT_TRUE(w.Network().MediationDebuggerOpen());
    // Closed again so that the last check can only be met by the click on the button.
    w.Network().CloseMediationDebugger();
    w.World.Step();
    ASSERT_TRUE(bl::test::ClickButton(w.World, "DebugAd"));
    EXPECT_TRUE(w.Network().MediationDebuggerOpen());
}

// Registering again (a later scene) replaces the command, and its handler acts on the live
// scene's engine.
TEST(DevConsole, RegisteringAgainKeepsOneCommandPerName) {
    ConsoleWorld w;
    auto& canvas = bl::ui::CreateCanvas(w.Engine(), "SecondCanvas");
    BuildDevCommands(canvas.GetGameObject());
    w.World.Step(2);
    EXPECT_EQ(bl::DebugConsole::Instance().Commands().size(), 4u);
    Money::SetMoneyCount(w.Engine(), 10);
    w.Run("money 5");
    // 10 + 5 gives 15; a leftover first handler running as well would give 20.
    EXPECT_EQ(Money::MoneyCount(w.Engine()), 15);
}

// The window opens with the backquote key only in developer mode; typed text runs on Return.
TEST(DevConsole, WindowOpensWithBackquoteInDeveloperModeAndRunsTypedLines) {
    for (bool developer : {false, true}) {
        SCOPED_TRACE(developer);
        ConsoleWorld w;
        // Set after the world is built, because its constructor ends by switching developer mode
        // off.
        bl::DebugConsole::DeveloperMode = developer;
        auto& window = bl::CreateDebugConsoleWindow(w.Engine());
        Money::SetMoneyCount(w.Engine(), 100);
        w.World.Step();
        w.World.GetBackend().QueueKeyDown(bl::Key::BackQuote);
        w.World.Step();
        EXPECT_EQ(window.IsOpen(), developer);
        // The text is sent in both passes. With the window closed it must reach no command, so the
        // balance stays at 100 and does not become 125.
        w.World.GetBackend().QueueText("money 25");
        w.World.Step();
        w.World.GetBackend().QueueKeyDown(bl::Key::Return);
        w.World.Step();
        EXPECT_EQ(Money::MoneyCount(w.Engine()), developer ? 125 : 100);
        if (developer) {
            EXPECT_EQ(window.History().back(), "money 25");
            EXPECT_EQ(bl::test::FindText(w.World, "ConsoleHistory"), "money 25");
        }
        bl::DebugConsole::DeveloperMode = false;
    }
}
