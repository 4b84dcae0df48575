// The menu's timed bonuses on the device's manual clock: the hour timer, passive income with
// its video, the daily bonus, and the extra-coins pop-up with its video on the scripted ad
// network.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy/BonusSubSystem.h"
#include "economy/ExtraMoney.h"
#include "economy/GameTimer.h"
#include "economy/IncomeUpgrade.h"
#include "economy/Money.h"
#include "economy/PassiveIncome.h"
#include "model/Keys.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "tests/ads/AdsFixture.h"

namespace {

using bl::AdType;
using Outcome = bl::AdNetwork::ShowOutcome;

// Seconds, the unit Advance takes: 30 * c_hour moves the clock from 12/20 10:00 to 12/21 16:00.
// The type is signed, so a negative span sets the clock back.
constexpr std::int64_t c_minute = 60;
constexpr std::int64_t c_hour = 3600;

// Builds a time in December 2026. The result of FromCivil is dereferenced unchecked, so callers
// must pass a day, hour and minute that exist.
bl::DateTime At(int day, int hour, int minute = 0) {
    return *bl::DateTime::FromCivil({2026, 12, day, hour, minute, 0});
}

// A player whose menu can be started again and again on one set of stores, with the device's
// manual clock at 12/20/2026 10:00:00 and 1000 coins.
struct Player {
    // The clock is fixed before any menu or timer exists, so a timer's first question stores
    // exactly 10:00:00 and the later hour counts are exact.
    Player() {
        clock = &e.Services().Device().UseManualClock(At(20, 10));
        Keys::Money.Write(e, 1000);
    }

    // What one start of the menu shows.
    struct Menu {
        bl::GameObject* root = nullptr;
        bl::GameObject* panel = nullptr;
        bl::ui::Text* sum = nullptr;
        bl::ui::Text* text = nullptr;
        PassiveIncome* income = nullptr;
        BonusSubSystem* bonus = nullptr;
        bool WindowShown() const { return panel->ActiveInHierarchy(); }
    };

    // Leaves the previous menu (if any) and starts a new one: the timers are asked once.
    Menu& StartMenu() {
        if (menu.root) {
            e.Destroy(*menu.root);
            ads.World.Step();
        }
        menu = {};
        menu.root = &e.CreateObject("Menu");
        menu.panel = &bl::ui::CreateUiObject(*menu.root, "PassivePanel");
        menu.sum = &bl::ui::CreateText(*menu.panel, {.Name = "Sum", .FontSize = 30, .Color = {}});
        menu.text = &bl::ui::CreateText(*menu.panel, {.Name = "Text", .FontSize = 30, .Color = {}});
        menu.panel->SetActive(false);
        menu.income = &menu.root->AddComponent<PassiveIncome>();
        menu.income->_panel = menu.panel;
        menu.income->_rewardSum = menu.sum;
        menu.income->_rewardText = menu.text;
        menu.bonus = &menu.root->AddComponent<BonusSubSystem>();
        ads.World.Step(2);
        return menu;
    }

    int Balance() { return Money::MoneyCount(e); }
    // Reads the raw saved text and not a parsed time, so the tests also pin down the stored
    // format, such as "12/20/2026 10:00:00".
    std::string Stored(std::string_view timer) { return Keys::LastTimeUse(timer).Read(e, ""); }

    // Must stay above e, which is initialised from it: members are built in the order they are
    // declared, and destroyed in reverse.
    adtest::AdsWorld ads{AdAdapterKind::Direct};
    bl::Engine& e = ads.Engine();
    bl::ManualClock* clock = nullptr;
    // StartMenu returns a reference to this same member, so a reference kept from an earlier start
    // shows the newer menu after the next one.
    Menu menu;
};

}  // namespace

// Asking is also a write: the question returns the hours since the stored time and stores the
// present one. With nothing stored it returns 0 and starts the timer.
TEST(GameTimer, CountsWholeHoursSinceTheLastQuestionAndRestarts) {
    struct Case {
        const char* name;
        std::int64_t away;
        int hours;
    };
    // Hours are cut toward zero in both directions: 23 h 59 min gives 23, and 5 h 30 min back
    // gives -5, where rounding down would give -6. GameTimer neither caps long absences nor hides
    // negative ones, so its callers must handle both; 8760 hours are 365 days.
    const std::vector<Case> cases{
        {"59 minutes", 59 * c_minute, 0},
        {"5 hours", 5 * c_hour, 5},
        {"23 h 59 min", 23 * c_hour + 59 * c_minute, 23},
        {"24 h 0 min", 24 * c_hour, 24},
        {"30 hours", 30 * c_hour, 30},
        {"set back 30 minutes", -30 * c_minute, 0},
        {"set back 5 h 30 min", -(5 * c_hour + 30 * c_minute), -5},
        {"set back a year", -8760 * c_hour, -8760},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new player for each case, so no stored time carries over from the one before.
        Player p;
        EXPECT_EQ(GameTimer::GetHoursScinceLastTime(p.e, "Test"), 0) << "first question";
        EXPECT_EQ(p.Stored("Test"), "12/20/2026 10:00:00");
        p.clock->Advance(c.away);
        EXPECT_EQ(GameTimer::GetHoursScinceLastTime(p.e, "Test"), c.hours);
        // The question restarts the timer at now, also when the clock went back.
        EXPECT_EQ(p.Stored("Test"), p.clock->Now().ToString());
        // The clock has not moved since the last question, so any answer but 0 would mean the
        // restart was not stored.
        EXPECT_EQ(GameTimer::GetHoursScinceLastTime(p.e, "Test"), 0);
        // Other timers are untouched.
        EXPECT_FALSE(Keys::LastTimeUse("Other").Has(p.e));
    }
}

// A stored time must match the expected layout as a whole. The last text begins with a real date
// 54 hours before the question, yet it gives 0, so trailing characters spoil it. The others fail
// as free text, as another date layout, or as a month and day that do not exist.
TEST(GameTimer, UnreadableStoredTimeCountsAsNowAndIsOverwritten) {
    for (const std::string stored : {"", "garbage", "2026-12-19T10:00:00", "13/40/2026 10:00:00",
                                     "12/19/2026 10:00:00 extra"}) {
        SCOPED_TRACE(stored);
        Player p;
        // Written before the first question, so this text is what the timer has to parse.
        Keys::LastTimeUse("Test").Write(p.e, stored);
        p.clock->Advance(30 * c_hour);
        EXPECT_EQ(GameTimer::GetHoursScinceLastTime(p.e, "Test"), 0);
        // 10:00 on the 20th plus 30 hours. The bad text is replaced by a readable time, so the
        // next question counts normally.
        EXPECT_EQ(p.Stored("Test"), "12/21/2026 16:00:00");
    }
}

TEST(PassiveIncome, OffersFortyCoinsAnHourCappedAtADayPlusTheLevel) {
    struct Case {
        const char* name;
        std::int64_t away;
        int level;
        int offer;  // 0: no window
    };
    const std::vector<Case> cases{
        {"under an hour", 59 * c_minute, 3, 0},
        {"5 hours at level index 3", 5 * c_hour, 3, 500},
        {"23 hours", 23 * c_hour, 0, 920},
        {"24 hours", 24 * c_hour, 0, 960},
        {"30 hours at level index 0", 30 * c_hour, 0, 960},
        {"a month at level index 10", 720 * c_hour, 10, 1960},
        {"clock set back 5 hours", -5 * c_hour, 3, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        Keys::Level.Write(p.e, c.level);
        EXPECT_FALSE(p.StartMenu().WindowShown()) << "first start";
        const std::string asked = p.Stored(Keys::c_passive_income_timer);
        p.clock->Advance(c.away);
        Player::Menu& menu = p.StartMenu();
        EXPECT_EQ(menu.WindowShown(), c.offer > 0);
        EXPECT_EQ(menu.income->_reward, c.offer);
        // No offer restarts the timer at once; an offer only once it is taken.
        EXPECT_EQ(p.Stored(Keys::c_passive_income_timer),
                  c.offer > 0 ? asked : p.clock->Now().ToString());
        if (c.offer == 0) {
            menu.income->GetSimpeReward();
            EXPECT_EQ(p.Balance(), 1000) << "nothing to take";
            continue;
        }
        EXPECT_EQ(menu.sum->String, "+" + std::to_string(c.offer));
        EXPECT_EQ(menu.text->String, "You Get " + std::to_string(c.offer) + " coins");
        // Take, then a double click and a late video press: paid once (the daily bonus may
        // have been paid at this start too).
        const int before = p.Balance();
        menu.income->GetSimpeReward();
        menu.income->GetSimpeReward();
        menu.income->GetBonusReward();
        p.ads.World.Step(3);
        EXPECT_EQ(p.Balance(), before + c.offer);
        EXPECT_FALSE(menu.WindowShown());
        EXPECT_EQ(p.Stored(Keys::c_passive_income_timer), p.clock->Now().ToString());
    }
}

// The offer is not lost when the game closes before it is taken: the next start offers the
// hours again, with those since; taking it (either button) restarts the timer.
TEST(PassiveIncome, AnOfferLeftOpenWhenTheGameClosesIsMadeAgainAtTheNextStart) {
    for (bool video : {false, true}) {
        SCOPED_TRACE(video ? "video" : "take");
        Player p;
        p.StartMenu();
        p.clock->Advance(5 * c_hour);
        EXPECT_EQ(p.StartMenu().income->_reward, 200);
        p.clock->Advance(2 * c_hour);
        Player::Menu& again = p.StartMenu();
        ASSERT_TRUE(again.WindowShown());
        EXPECT_EQ(again.income->_reward, 280) << "seven hours away in all";
        const int before = p.Balance();
        if (video) {
            again.income->GetBonusReward();
            p.ads.World.Step(3);
        } else {
            again.income->GetSimpeReward();
        }
        EXPECT_GT(p.Balance(), before);
        p.clock->Advance(30 * c_minute);
        EXPECT_FALSE(p.StartMenu().WindowShown()) << "the timer restarted at the take";
    }
}

// The offer is 5 * 40 + 300 = 500 and is paid in two halves of the video's life, once for the
// reward and once for the close. A watched video therefore pays 1000, one closed early pays 500,
// and a missing video still pays the plain 500. Giving up the loading screen pays nothing.
TEST(PassiveIncome, TheVideoPaysOnRewardAndOnClose) {
    enum class Ends { watched, closedEarly, unavailable, givenUp };
    struct Case {
        const char* name;
        Ends ends;
        int balance;
    };
    const std::vector<Case> cases{
        {"watched", Ends::watched, 1000 + 2 * 500},
        {"closed early", Ends::closedEarly, 1000 + 500},
        {"no video loaded", Ends::unavailable, 1000 + 500},
        {"long load given up", Ends::givenUp, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        Keys::Level.Write(p.e, 3);
        p.StartMenu();
        p.clock->Advance(5 * c_hour);
        Player::Menu& menu = p.StartMenu();
        ASSERT_TRUE(menu.WindowShown());
        // Only these two endings need a loaded video; the other two depend on there being none.
        if (c.ends == Ends::watched || c.ends == Ends::closedEarly) {
            p.ads.Fill(AdType::rewarded);
        }
        // With no video loaded, this flag decides what a request does: when true it waits behind
        // the loading screen until CloseLoading, when false it ends as unavailable.
        p.ads.Facade->AllowRewadedLongLoad = c.ends == Ends::givenUp;
        menu.income->GetBonusReward();
        EXPECT_FALSE(menu.WindowShown()) << "closed at once";
        // A second press of either button while the video runs asks and pays nothing more.
        menu.income->GetBonusReward();
        menu.income->GetSimpeReward();
        // Lets a loaded video come up, or the request without one come to its end, before the
        // outcome is played.
        p.ads.World.Step(2);
        if (c.ends == Ends::givenUp) {
            p.ads.Facade->CloseLoading();
        } else if (c.ends != Ends::unavailable) {
            p.ads.Outcome(c.ends == Ends::watched ? Outcome::Watch : Outcome::CloseEarly);
        }
        p.ads.World.Step(3);
        EXPECT_EQ(p.Balance(), c.balance);
    }
}

// The payment must not depend on the component that asked for the video, because the menu can be
// left while it runs. Both halves still arrive: 1000 + 2 * 500 = 2000.
TEST(PassiveIncome, AVideoEndingAfterTheMenuIsGoneStillPaysOnce) {
    Player p;
    Keys::Level.Write(p.e, 3);
    p.StartMenu();
    p.clock->Advance(5 * c_hour);
    p.StartMenu();
    p.ads.Fill(AdType::rewarded);
    p.menu.income->GetBonusReward();
    p.e.Destroy(*p.menu.root);
    // The destroyed menu's pointers are cleared so that nothing below can reach through them.
    p.menu = {};
    p.ads.World.Step(2);
    p.ads.Outcome(Outcome::Watch);
    p.ads.World.Step(3);
    EXPECT_EQ(p.Balance(), 2000);
}

// The bonus is a flat 4000 from 24 whole hours on and does not grow with the days: three days also
// pay 4000. Negative hours from a clock set back pay nothing.
TEST(DailyBonus, PaysFourThousandAfterAWholeDayAway) {
    struct Case {
        const char* name;
        std::int64_t away;
        int paid;
    };
    const std::vector<Case> cases{
        {"23 h 59 min", 23 * c_hour + 59 * c_minute, 0},
        {"24 h 0 min", 24 * c_hour, 4000},
        {"three days", 72 * c_hour, 4000},
        {"clock set back two days", -48 * c_hour, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Player p;
        p.StartMenu();
        EXPECT_EQ(p.Balance(), 1000) << "first start pays no bonus";
        p.clock->Advance(c.away);
        p.StartMenu();
        // Passive income only offers a window; the balance moves by the bonus alone.
        EXPECT_EQ(p.Balance(), 1000 + c.paid);
        EXPECT_EQ(p.Stored(Keys::c_daily_bonus_timer), p.clock->Now().ToString());
    }
}

// The wait is measured from the last start of the menu and not from the last bonus. The second
// start stores 09:59 on the 21st, so the one a minute later counts 0 hours.
TEST(DailyBonus, AShortAbsenceRestartsTheWait) {
    Player p;
    p.StartMenu();
    p.clock->Advance(23 * c_hour + 59 * c_minute);
    p.StartMenu();
    // One more minute makes a day since the first start, but only a minute since the last.
    p.clock->Advance(c_minute);
    p.StartMenu();
    EXPECT_EQ(p.Balance(), 1000);
    p.clock->Advance(24 * c_hour);
    p.StartMenu();
    EXPECT_EQ(p.Balance(), 5000);
}

// Calls GiveMoneyBonus directly, without the timer. The coins are added and the notice appears at
// once, before any frame has run; hiding it takes time, hence the stepped seconds.
TEST(DailyBonus, TheNoticeShowsForAMoment) {
    Player p;
    auto& notice = p.e.CreateObject("Notice");
    notice.SetActive(false);
    auto& bonus = p.e.CreateObject("Bonus").AddComponent<BonusSubSystem>();
    bonus._notice = &notice;
    bonus.GiveMoneyBonus();
    EXPECT_EQ(p.Balance(), 5000);
    EXPECT_TRUE(notice.ActiveSelf());
    // The extra tenth of a second puts the check clearly past the notice's end.
    p.ads.World.StepSeconds(BonusSubSystem::c_notice_seconds + 0.1);
    EXPECT_FALSE(notice.ActiveSelf());
}

namespace {

// The extra-coins pop-up on its own: the component on a hidden window, the panel inside.
struct ExtraCoins {
    explicit ExtraCoins(int level = 0, int incomeBought = 0) {
        Keys::Money.Write(e, 1000);
        Keys::Level.Write(e, level);
        Keys::Upgrade("Income").Write(e, incomeBought);
        income = &e.CreateObject("Upgrades").AddComponent<IncomeUpgrade>();
        window = &e.CreateObject("ExtraMoneyWindow");
        panel = &bl::ui::CreateUiObject(*window, "Panel");
        text = &bl::ui::CreateText(*panel, {.Name = "Text", .FontSize = 30, .Color = {}});
        window->SetActive(false);
        extra = &window->AddComponent<ExtraMoney>();
        extra->_extraMoneyPannel = panel;
        extra->_extraMoneyText = text;
        extra->_income = income;
        ads.World.Step(2);
    }
    int Balance() { return Money::MoneyCount(e); }

    adtest::AdsWorld ads{AdAdapterKind::Direct};
    bl::Engine& e = ads.Engine();
    IncomeUpgrade* income = nullptr;
    bl::GameObject* window = nullptr;
    bl::GameObject* panel = nullptr;
    bl::ui::Text* text = nullptr;
    ExtraMoney* extra = nullptr;
};

}  // namespace

// The offer is 3 * (300 + 30 * bought + 100 * (level + 1)). For level 2 with 3 bought that is 3 *
// (300 + 90 + 300) = 2070.
TEST(ExtraMoney, OffersThreeTimesTheNextLevelsIncome) {
    struct Case {
        int level, bought, offer;
    };
    for (const auto& c : std::vector<Case>{{0, 0, 1200}, {2, 3, 2070}, {5, 10, 3600}}) {
        SCOPED_TRACE(c.offer);
        ExtraCoins x(c.level, c.bought);
        EXPECT_FALSE(x.window->ActiveInHierarchy());
        EXPECT_TRUE(x.extra->TryOpen());
        // Checked through the hierarchy, so the window around the panel must have been switched on
        // too.
        EXPECT_TRUE(x.panel->ActiveInHierarchy());
        EXPECT_EQ(x.extra->MoneyToGet(), c.offer);
        EXPECT_EQ(x.text->String, "+" + std::to_string(c.offer));
    }
    // A corrupt level saturates instead of overflowing.
    ExtraCoins huge(2147483647, 0);
    EXPECT_EQ(huge.extra->MoneyToGet(), 2147483647);
}

TEST(ExtraMoney, AWatchedVideoPaysTheOfferOnceAndHidesThePanelOnDisplay) {
    ExtraCoins x;
    x.extra->TryOpen();
    x.ads.Fill(AdType::rewarded);
    x.extra->GetMoreMoney();
    // A double press while the video is being asked asks for nothing more.
    x.extra->GetMoreMoney();
    x.ads.World.Step(2);
    EXPECT_FALSE(x.panel->ActiveSelf()) << "hidden when the video shows";
    x.extra->GetMoreMoney();
    // An income upgrade bought meanwhile counts: the offer is worked out on the reward.
    x.income->SetCount(1);
    x.ads.Outcome(Outcome::Watch);
    EXPECT_EQ(x.Balance(), 1000 + 3 * 430);
    x.ads.World.Step(10);
    EXPECT_EQ(x.Balance(), 1000 + 3 * 430);
}

// Each way of ending without a reward must also end the request, or the button would stay dead.
// The second try pays 1200 on the untouched 1000, and that final 2200 shows too that the first try
// added nothing later.
TEST(ExtraMoney, NoVideoLeavesThePanelOpenAndPaysNothing) {
    struct Case {
        const char* name;
        bool fill;
        Outcome outcome;
    };
    // The outcome of the first row is not used: with nothing filled, no video is there to end.
    for (const auto& c : std::vector<Case>{{"none loaded", false, Outcome::Watch},
                                           {"closed early", true, Outcome::CloseEarly},
                                           {"display failed", true, Outcome::FailDisplay}}) {
        SCOPED_TRACE(c.name);
        ExtraCoins x;
        x.extra->TryOpen();
        if (c.fill) {
            x.ads.Fill(AdType::rewarded);
        }
        x.extra->GetMoreMoney();
        x.ads.World.Step(2);
        if (c.fill) {
            x.ads.Outcome(c.outcome);
        }
        x.ads.World.Step(3);
        EXPECT_EQ(x.Balance(), 1000);
        // Checked only when no video was loaded, since a video that shows hides the panel.
        if (!c.fill) {
            EXPECT_TRUE(x.panel->ActiveSelf());
        }
        // The player may try again once the first request is over.
        x.ads.Fill(AdType::rewarded);
        x.extra->GetMoreMoney();
        x.ads.World.Step(2);
        x.ads.Outcome(Outcome::Watch);
        EXPECT_EQ(x.Balance(), 2200);
    }
}

// A video given up while it loads frees the button: the next try gets its video and pays.
TEST(ExtraMoney, AVideoGivenUpWhileLoadingLetsThePlayerTryAgain) {
    ExtraCoins x;
    x.extra->TryOpen();
    x.ads.Facade->AllowRewadedLongLoad = true;
    x.extra->GetMoreMoney();
    // Makes sure the request is really waiting; otherwise CloseLoading would have nothing to give
    // up.
    ASSERT_TRUE(x.ads.Facade->LoadingShown());
    x.ads.Facade->CloseLoading();
    x.ads.Facade->AllowRewadedLongLoad = false;
    x.ads.Fill(AdType::rewarded);
    x.extra->GetMoreMoney();
    x.ads.World.Step(2);
    x.ads.Outcome(Outcome::Watch);
    EXPECT_EQ(x.Balance(), 2200);
}

// Destroying the window takes the component, its panel and its text with it, so from there on only
// the world and the balance are used. The income upgrade sits on another object and remains. The
// offer is 3 * 400, which makes 2200.
TEST(ExtraMoney, ARewardArrivingAfterTheWindowIsGonePaysTheOfferOnce) {
    ExtraCoins x;
    x.extra->TryOpen();
    x.ads.Fill(AdType::rewarded);
    x.extra->GetMoreMoney();
    x.e.Destroy(*x.window);
    x.ads.World.Step(2);
    x.ads.Outcome(Outcome::Watch);
    x.ads.World.Step(10);
    EXPECT_EQ(x.Balance(), 2200);
}

TEST(ExtraMoney, CloseHidesTheWindow) {
    ExtraCoins x;
    x.extra->TryOpen();
    x.extra->Close();
    EXPECT_FALSE(x.window->ActiveSelf());
    EXPECT_EQ(x.Balance(), 1000);
}
