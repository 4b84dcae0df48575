// The win reward window: the plain income, the multiplied income after a watched video on the
// scripted ad network, the climbing multiplier in "WinIndex", and payment at most once.

#include <gtest/gtest.h>

#include <functional>

#include "ads/TimeSinceLastAds.h"
#include "economy/Money.h"
#include "economy/OnWinBonusReward.h"
#include "model/Keys.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"
#include "tests/ads/AdsFixture.h"
#include "tests/fixtures/UiDriver.h"

namespace {

using bl::AdType;
using Outcome = bl::AdNetwork::ShowOutcome;

// A won stage: level index 1 (income 400), balance 1000, the window on screen.
struct Win {
    explicit Win(int winIndex = 0, bool rewardedOn = true) {
        Keys::Money.Write(e, 1000);
        Keys::Level.Write(e, 1);
        Keys::WinIndex.Write(e, winIndex);
        ads.Facade->UseRewarded = rewardedOn;
        bl::ui::CreateEventSystem(e);
        canvas = &bl::ui::CreateCanvas(e, "Canvas").GetGameObject();
        auto& income = e.CreateObject("Income").AddComponent<IncomeUpgrade>();
        window = &CreateWinRewardWindow(*canvas, "WinReward", income);
        window->EventOnGetMoney.AddListener(
            *window, [this] { steps.push_back("done " + std::to_string(Money::MoneyCount(e))); });
        ads.World.Step(2);
    }
    std::string Text(const std::string& name) {
        return bl::test::FindText(ads.World, "WinReward" + name);
    }
    bool NextShown() { return window->NextButton->ActiveInHierarchy(); }

    adtest::AdsWorld ads{AdAdapterKind::Direct};
    bl::Engine& e = ads.Engine();
    bl::GameObject* canvas = nullptr;
    OnWinBonusReward* window = nullptr;
    std::vector<std::string> steps;
};

}  // namespace

TEST(WinReward, ShowsTheIncomeAndTheMultipliedIncomeThenTheNextButton) {
    struct Case {
        int storedIndex;
        std::string multiplier, bonus;
    };
    for (const auto& c : std::vector<Case>{
             {0, "x3", "+1200"}, {1, "x5", "+2000"}, {2, "x7", "+2800"}, {99, "x7", "+2800"}}) {
        SCOPED_TRACE(c.storedIndex);
        Win win(c.storedIndex);
        EXPECT_EQ(win.Text("Reward"), "+400");
        EXPECT_EQ(win.Text("BonusReward"), c.bonus);
        EXPECT_EQ(win.Text("Multiplier"), c.multiplier);
        EXPECT_FALSE(win.NextShown());
        win.ads.World.StepSeconds(2.6);
        EXPECT_TRUE(win.NextShown());
    }
}

TEST(WinReward, APlainTakePaysTheIncomeOnceAndClimbsTheLine) {
    struct Case {
        int indexBefore, indexAfter;
    };
    for (const auto& c : std::vector<Case>{{0, 1}, {1, 2}, {2, 2}}) {
        SCOPED_TRACE(c.indexBefore);
        Win win(c.indexBefore);
        win.ads.World.StepSeconds(2.6);
        ASSERT_TRUE(bl::test::ClickButton(win.ads.World, "WinRewardNextButton"));
        EXPECT_EQ(Money::MoneyCount(win.e), 1400);
        EXPECT_EQ(Keys::WinIndex.Read(win.e), c.indexAfter);
        // A double click, and a video asked after the take, pay and fire nothing more.
        ASSERT_TRUE(bl::test::ClickButton(win.ads.World, "WinRewardNextButton"));
        win.ads.Fill(AdType::rewarded);
        win.window->UseBonus();
        win.ads.World.Step(2);
        win.ads.Outcome(Outcome::Watch);
        EXPECT_EQ(Money::MoneyCount(win.e), 1400);
        EXPECT_EQ(win.steps, std::vector<std::string>{"done 1400"});
        EXPECT_EQ(Keys::WinIndex.Read(win.e), c.indexAfter);
    }
}

TEST(WinReward, AVideoPaysTheMultipliedIncomeAndRestartsTheLine) {
    struct Case {
        const char* name;
        Outcome outcome;
        int balance;
        std::vector<std::string> steps;
    };
    const std::vector<Case> cases{
        {"watched", Outcome::Watch, 1000 + 5 * 400, {"done 3000"}},
        {"closed early", Outcome::CloseEarly, 1000, {"done 1000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Win win(1);
        TimeSinceLastAds::Sec = 77;
        win.ads.Fill(AdType::rewarded);
        ASSERT_TRUE(bl::test::ClickButton(win.ads.World, "WinRewardBonusButton"));
        EXPECT_EQ(Keys::WinIndex.Read(win.e), 0) << "reset before the video is watched";
        // The video covers the window; a press that still gets through, or a plain take, while
        // it is open pays nothing.
        win.window->UseBonus();
        win.window->SkipBonus();
        EXPECT_EQ(win.ads.Reports.front(), "available rewarded reward_bonus success");
        win.ads.World.Step(2);
        win.ads.Outcome(c.outcome);
        EXPECT_EQ(Money::MoneyCount(win.e), c.balance);
        EXPECT_EQ(win.steps, c.steps);
        EXPECT_EQ(Keys::WinIndex.Read(win.e), 0);
        EXPECT_EQ(TimeSinceLastAds::Sec == 0, c.outcome == Outcome::Watch);
        // The window is done: nothing more is paid.
        win.window->SkipBonus();
        EXPECT_EQ(Money::MoneyCount(win.e), c.balance);
    }
}

// A video given up while it loads (the loading screen closed) ends the request without a
// reward or a close: the window stays open, and both of its buttons work again.
TEST(WinReward, AVideoGivenUpWhileLoadingLeavesBothButtonsWorking) {
    struct Case {
        const char* name;
        bool tryVideoAgain;
        int balance;
    };
    for (const auto& c : std::vector<Case>{{"the video again", true, 1000 + 3 * 400},
                                           {"the plain take", false, 1000 + 400}}) {
        SCOPED_TRACE(c.name);
        Win win;
        win.ads.Facade->AllowRewadedLongLoad = true;
        ASSERT_TRUE(bl::test::ClickButton(win.ads.World, "WinRewardBonusButton"));
        ASSERT_TRUE(win.ads.Facade->LoadingShown());
        ASSERT_TRUE(bl::test::ClickButton(win.ads.World, "AdLoadingClose"));
        EXPECT_TRUE(win.steps.empty()) << "the window is not done";
        if (c.tryVideoAgain) {
            win.ads.Facade->AllowRewadedLongLoad = false;
            win.ads.Fill(AdType::rewarded);
            ASSERT_TRUE(bl::test::ClickButton(win.ads.World, "WinRewardBonusButton"));
            win.ads.World.Step(2);
            win.ads.Outcome(Outcome::Watch);
        } else {
            win.ads.World.StepSeconds(3);
            ASSERT_TRUE(bl::test::ClickButton(win.ads.World, "WinRewardNextButton"));
        }
        EXPECT_EQ(Money::MoneyCount(win.e), c.balance);
        EXPECT_EQ(win.steps, std::vector<std::string>{"done " + std::to_string(c.balance)});
    }
}

// Before a press the window tells whether a video is ready: the note under the video button
// shows, and the button dims, until one has loaded.
TEST(WinReward, TheVideoButtonDimsAndANoteShowsWhileNoVideoIsReady) {
    Win win;
    auto* button = win.window->_bonusButton.Get();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(win.window->_noVideoNote->ActiveSelf());
    EXPECT_LT(button->NormalColor.a, 1.0f);
    win.ads.Fill(AdType::rewarded);
    EXPECT_FALSE(win.window->_noVideoNote->ActiveSelf());
    EXPECT_EQ(button->NormalColor.a, 1.0f);
    // With rewarded videos switched off a press pays at once: nothing to warn about.
    Win off(0, false);
    EXPECT_FALSE(off.window->_noVideoNote->ActiveSelf());
}

TEST(WinReward, RewardedVideosSwitchedOffEndTheWindowThenPay) {
    Win win(0, false);
    win.window->UseBonus();
    win.ads.World.Step(3);
    EXPECT_EQ(win.steps, std::vector<std::string>{"done 1000"});
    EXPECT_EQ(Money::MoneyCount(win.e), 1000 + 3 * 400);
    EXPECT_EQ(win.window->Paid(), 1200);
}

TEST(WinReward, AVideoRewardAfterTheWindowIsGonePaysNothing) {
    Win win;
    win.ads.Fill(AdType::rewarded);
    win.window->UseBonus();
    win.e.Destroy(*win.canvas);
    win.ads.World.Step(2);
    win.ads.Outcome(Outcome::Watch);
    EXPECT_EQ(Money::MoneyCount(win.e), 1000);
    EXPECT_TRUE(win.steps.empty());
}

TEST(WinReward, AFixedRewardIsMultipliedToo) {
    Win win(2);
    win.ads.Fill(AdType::rewarded);
    win.window->HandleReward(250);
    EXPECT_EQ(win.Text("Multiplier"), "+250");
    win.ads.World.Step(2);
    win.ads.Outcome(Outcome::Watch);
    EXPECT_EQ(Money::MoneyCount(win.e), 1000 + 7 * 250);
}

// The win owes its plain reward (stored with the won level) until the window's choice settles
// it: the plain take and a watched video pay and settle it, a video closed early forfeits it,
// and a video given up while loading leaves it owed with the window open.
TEST(WinReward, TheWindowsChoiceSettlesTheRewardTheWinOwes) {
    struct Case {
        const char* name;
        std::function<void(Win&)> choose;
        int balance;
        bool stillOwed;
    };
    auto video = [](Outcome outcome) {
        return [outcome](Win& win) {
            win.ads.Fill(AdType::rewarded);
            win.window->UseBonus();
            win.ads.World.Step(2);
            win.ads.Outcome(outcome);
        };
    };
    const std::vector<Case> cases{
        {"plain take",
         [](Win& win) {
             win.ads.World.StepSeconds(2.6);
             win.window->SkipBonus();
         },
         1400, false},
        {"video watched", video(Outcome::Watch), 1000 + 3 * 400, false},
        {"video closed early", video(Outcome::CloseEarly), 1000, false},
        {"video given up while loading",
         [](Win& win) {
             win.ads.Facade->AllowRewadedLongLoad = true;
             win.window->UseBonus();
             ASSERT_TRUE(bl::test::ClickButton(win.ads.World, "AdLoadingClose"));
         },
         1000, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Win win;
        OnWinBonusReward::Owe(win.e, 400);
        c.choose(win);
        EXPECT_EQ(Money::MoneyCount(win.e), c.balance);
        EXPECT_EQ(Keys::UnsettledWinReward.Has(win.e), c.stillOwed);
        // The next start pays only what is still owed.
        EXPECT_EQ(OnWinBonusReward::PayUnsettled(win.e), c.stillOwed ? 400 : 0);
        EXPECT_EQ(win.e.Services().Notices().HasPending(), c.stillOwed);
    }
}

TEST(WinReward, ARewardStillOwedIsPaidPlainOnceEvenWhenAnotherWinComesFirst) {
    Win win;
    OnWinBonusReward::Owe(win.e, 400);
    OnWinBonusReward::Owe(win.e, 500);
    EXPECT_EQ(Money::MoneyCount(win.e), 1400) << "the older reward is paid, not overwritten";
    EXPECT_EQ(OnWinBonusReward::PayUnsettled(win.e), 500);
    EXPECT_EQ(OnWinBonusReward::PayUnsettled(win.e), 0);
    EXPECT_EQ(Money::MoneyCount(win.e), 1900);
}
