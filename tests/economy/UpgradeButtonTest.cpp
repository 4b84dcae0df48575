// The menu's upgrade buttons and money displays: buying with coins through a real click, the
// video purchase on the scripted ad network, corrupt counts, late callbacks, and the balance
// texts and checks.

#include <gtest/gtest.h>

#include <limits>

#include "economy/FormatNumber.h"
#include "economy/IncomeMoneyShower.h"
#include "economy/IncomeUpgrade.h"
#include "economy/Money.h"
#include "economy/MoneyCountCheck.h"
#include "economy/MoneyShower.h"
#include "economy/SkinBuyDisplayer.h"
#include "economy/StartUnitUpgrade.h"
#include "economy/UpgradeDisplayer.h"
#include "model/Keys.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "tests/ads/AdsFixture.h"
#include "tests/fixtures/RenderDiff.h"
#include "tests/fixtures/UiDriver.h"

namespace {

using bl::AdType;
using Outcome = bl::AdNetwork::ShowOutcome;

// A menu with the start-unit upgrade's button in the middle of the screen.
struct Shop {
    // The balance and count are stored before the button is created, so the first price and label
    // already reflect them. The two steps at the end let the new objects settle before a test
    // reads any text.
    explicit Shop(int balance, bool useAd, int storedCount = 0) {
        Keys::Money.Write(e, balance);
        Keys::Upgrade("StartUnit").Write(e, storedCount);
        bl::ui::CreateEventSystem(e);
        canvas = &bl::ui::CreateCanvas(e, "Canvas").GetGameObject();
        upgrade = &e.CreateObject("Upgrades").AddComponent<StartUnitUpgrade>();
        button = &CreateUpgradeButton(*canvas, "StartButton", *upgrade, useAd);
        ads.World.Step(2);
    }
    // Reads the flag on the button itself. TryBuyUpgrade can still be called while it is false,
    // and several tests do so to reach the checks behind the button.
    bool Usable() { return button->_upgradeButton->Interactable; }
    int Stored() { return Keys::Upgrade("StartUnit").Read(e); }
    // The placements the façade was asked for.
    std::vector<std::string> Asked() {
        std::vector<std::string> out;
        for (const auto& r : ads.Reports) {
            // The prefix is 19 characters long, so the placement starts at index 19 and runs to
            // the next space: "available rewarded ad_reward_startunit success" yields
            // "ad_reward_startunit". Reports of other kinds are skipped.
            if (r.rfind("available rewarded ", 0) == 0) {
                out.push_back(r.substr(19, r.find(' ', 19) - 19));
            }
        }
        return out;
    }

    // Must stay declared above `e`: members are initialised in declaration order, and `e` is bound
    // to the engine that this world hands out.
    adtest::AdsWorld ads{AdAdapterKind::Direct};
    bl::Engine& e = ads.Engine();
    // These three point at objects living in the engine. They are set in the constructor and not
    // cleared when a test destroys the canvas, so a test must not go through `button` after that.
    bl::GameObject* canvas = nullptr;
    StartUnitUpgrade* upgrade = nullptr;
    UpgradeDisplayer* button = nullptr;
};

}  // namespace

TEST(UpgradeButton, BuysWithCoinsWhenTheBalanceCoversThePrice) {
    struct Case {
        const char* name;
        int balance;
        bool useAd;
        bool usable;
        std::string price;
        int balanceAfter, countAfter;
    };
    // The balances sit on both sides of the first price of 100: 100 buys and leaves 0, while 99 is
    // one coin short and changes nothing. The middle case has the video switched on but enough
    // coins, so coins must win over the video.
    const std::vector<Case> cases{
        {"exactly the price", 100, false, true, "100", 0, 1},
        {"more than the price", 1000, true, true, "100", 900, 1},
        {"too few coins, no video", 99, false, false, "100", 99, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Shop shop(c.balance, c.useAd);
        EXPECT_EQ(bl::test::FindText(shop.ads.World, "StartButtonPrice"), c.price);
        EXPECT_EQ(bl::test::FindText(shop.ads.World, "StartButtonValue"), "10 Units");
        EXPECT_EQ(shop.Usable(), c.usable);
        // The click is expected to land even in the case where the button is unusable, so this
        // result does not tell whether anything was bought. The balance and the count below do.
        ASSERT_TRUE(bl::test::ClickButton(shop.ads.World, "StartButton"));
        EXPECT_EQ(Money::MoneyCount(shop.e), c.balanceAfter);
        EXPECT_EQ(shop.Stored(), c.countAfter);
        EXPECT_TRUE(shop.Asked().empty());
        // After the purchase the label and price must already show the next step: count 1 gives 11
        // units and a price of 340.
        if (c.countAfter == 1) {
            EXPECT_EQ(bl::test::FindText(shop.ads.World, "StartButtonValue"), "11 Units");
            EXPECT_EQ(bl::test::FindText(shop.ads.World, "StartButtonPrice"), "340");
        }
    }
}

// A bare "balance covers price" comparison would let this purchase through, since 100 is more than
// −140, and taking −140 would leave 240 coins.
TEST(UpgradeButton, ACorruptNegativeCountNeverAddsCoins) {
    // Count −1 prices the start-unit upgrade at −140: buying it would pay the player.
    for (bool useAd : {false, true}) {
        SCOPED_TRACE(useAd ? "with video" : "coins only");
        Shop shop(100, useAd, -1);
        // Checks the premise: if the price at count −1 were positive, the rest of the test would
        // prove nothing.
        ASSERT_LE(shop.upgrade->Cost(), 0);
        // Called directly because the coins-only button is disabled, and a click would not show
        // whether the purchase itself refuses.
        shop.button->TryBuyUpgrade();
        shop.ads.World.Step(2);
        EXPECT_EQ(Money::MoneyCount(shop.e), 100);
        EXPECT_EQ(shop.Stored(), -1);
        // With video allowed the button stays usable, as a video could still be offered; with
        // coins only there is nothing left to sell.
        EXPECT_EQ(shop.Usable(), useAd);
    }
}

TEST(UpgradeButton, ShortOfCoinsItSellsForAVideo) {
    struct Case {
        const char* name;
        Outcome outcome;
        int countAfter;
    };
    for (const auto& c : std::vector<Case>{{"watched", Outcome::Watch, 1},
                                           {"closed early", Outcome::CloseEarly, 0}}) {
        SCOPED_TRACE(c.name);
        Shop shop(50, true);
        EXPECT_EQ(bl::test::FindText(shop.ads.World, "StartButtonPrice"), "AD");
        EXPECT_TRUE(shop.Usable());
        // The video is loaded before the click, so the request opens it at once and no loading
        // screen comes into play.
        shop.ads.Fill(AdType::rewarded);
        ASSERT_TRUE(bl::test::ClickButton(shop.ads.World, "StartButton"));
        EXPECT_EQ(shop.Asked(), std::vector<std::string>{"ad_reward_startunit"});
        EXPECT_TRUE(shop.button->VideoPending());
        EXPECT_FALSE(shop.Usable()) << "a second video cannot be asked while one is open";
        // A double click while the video is open asks nothing more.
        shop.button->TryBuyUpgrade();
        // The direct call bypasses the disabled button, so the pending request itself has to stop
        // the second one.
        EXPECT_EQ(shop.Asked().size(), 1u);
        shop.ads.World.Step(2);
        shop.ads.Outcome(c.outcome);
        EXPECT_EQ(shop.Stored(), c.countAfter);
        EXPECT_EQ(Money::MoneyCount(shop.e), 50) << "a video never takes coins";
        EXPECT_FALSE(shop.button->VideoPending());
        // Holds for both outcomes. After a watched video the price is 340 and the balance still
        // 50, so the next upgrade is again for sale by video.
        EXPECT_TRUE(shop.Usable());
    }
}

// A video given up while it loads frees the button: another video can be asked and pays.
TEST(UpgradeButton, AVideoGivenUpWhileLoadingFreesTheButton) {
    Shop shop(50, true);
    // No video has been filled yet, so with this on the request waits behind the loading screen,
    // which is the state the test needs.
    shop.ads.Facade->AllowRewadedLongLoad = true;
    shop.button->TryBuyUpgrade();
    ASSERT_TRUE(shop.ads.Facade->LoadingShown());
    EXPECT_FALSE(shop.Usable());
    shop.ads.Facade->CloseLoading();
    EXPECT_FALSE(shop.button->VideoPending());
    EXPECT_TRUE(shop.Usable());
    shop.ads.Fill(AdType::rewarded);
    shop.button->TryBuyUpgrade();
    shop.ads.World.Step(2);
    shop.ads.Outcome(Outcome::Watch);
    // Exactly 1: the second request pays, and the abandoned one must not add a reward of its own
    // when a video finally loads.
    EXPECT_EQ(shop.Stored(), 1);
}

TEST(UpgradeButton, NoVideoWithoutANetworkOrAfterTheButtonIsGone) {
    {
        Shop shop(0, true);
        shop.e.Services().Device().SetReachable(false);
        // Reachability changed after the button was set up, so its state is refreshed by hand
        // before it is read.
        shop.button->UpdateInfo();
        EXPECT_FALSE(shop.Usable());
        shop.button->TryBuyUpgrade();
        EXPECT_TRUE(shop.Asked().empty());
    }
    {
        Shop shop(0, true);
        shop.ads.Fill(AdType::rewarded);
        shop.button->TryBuyUpgrade();
        ASSERT_EQ(shop.Asked().size(), 1u);
        // The canvas goes while the video is open, so the outcome arrives for a button that no
        // longer exists. The upgrade sits on its own "Upgrades" object outside the canvas, so a
        // count of 0 shows that the reward was dropped, not that its target was missing.
        shop.e.Destroy(*shop.canvas);
        shop.ads.World.Step(2);
        shop.ads.Outcome(Outcome::Watch);
        EXPECT_EQ(shop.Stored(), 0) << "the reward of a closed menu pays nothing";
    }
}

TEST(MoneyDisplay, BalanceTextIncomeTextAndTheBalanceCheck) {
    Shop shop(300, false);
    auto& balance = CreateMoneyDisplay(*shop.canvas, "Balance");
    auto& income = shop.e.CreateObject("Income").AddComponent<IncomeUpgrade>();
    CreateIncomeDisplay(*shop.canvas, "IncomeShown", income);
    auto& check = shop.canvas->AddComponent<MoneyCountCheck>();
    // The upgrade and both listeners are attached before the first step, so that the initial
    // check, 300 against 100, is recorded as the single "full" below.
    check._linkedUpgrade = shop.upgrade;
    std::vector<std::string> checks;
    check._onFullMoney.AddListener(check, [&] { checks.push_back("full"); });
    check._onNotFullMoney.AddListener(check, [&] { checks.push_back("short"); });
    shop.ads.World.Step(2);
    EXPECT_EQ(bl::test::FindText(shop.ads.World, "BalanceText"), "300");
    // What the next win pays: the income of the level after the stored one.
    EXPECT_EQ(bl::test::FindText(shop.ads.World, "IncomeShownText"), "+400");
    EXPECT_EQ(checks, std::vector<std::string>{"full"});
    ASSERT_NE(balance._moneyText.Get(), nullptr);

    // The purchase changes the balance before the count: the check sees 200 against the old
    // price of 100.
    shop.button->TryBuyUpgrade();
    EXPECT_EQ(bl::test::FindText(shop.ads.World, "BalanceText"), "200");
    // One purchase adds one entry. The count change that raises the price to 340 triggers no check
    // of its own, so "full" stands until the balance moves again.
    EXPECT_EQ(checks, (std::vector<std::string>{"full", "full"}));
    // Any change of balance would do; taking one coin makes the check run again, now against the
    // new price.
    Money::Add(shop.e, -1);
    EXPECT_EQ(checks.back(), "short") << "199 is below the new price of 340";

    // The income text follows the upgrade's count at once, and the level a won stage stores.
    income.SetCount(5);
    shop.ads.World.Step(1);
    EXPECT_EQ(bl::test::FindText(shop.ads.World, "IncomeShownText"), "+550");
    const int before = static_cast<int>(IncomeUpgrade::NextWinReward(shop.e));
    // The level is written straight to its key, without going through the upgrade, so the display
    // has to notice the stored value by itself.
    Keys::Level.Write(shop.e, Keys::Level.Read(shop.e) + 1);
    shop.ads.World.Step(1);
    EXPECT_EQ(bl::test::FindText(shop.ads.World, "IncomeShownText"),
              ShortReward(IncomeUpgrade::NextWinReward(shop.e)));
    // Without this the text comparison above could pass on a stale text, if both levels happened
    // to pay the same.
    EXPECT_NE(IncomeUpgrade::NextWinReward(shop.e), before) << "the next level pays another sum";
}

TEST(MoneyDisplay, RewardTexts) {
    EXPECT_EQ(FormatReward(330), "+330");
    // Fractions are rounded, not cut off: truncation would give +399.
    EXPECT_EQ(FormatReward(399.6), "+400");
    EXPECT_EQ(FormatReward(0), "+0");
    // 1e30 does not fit a 64-bit integer, and converting such a double is undefined in C++. The
    // text therefore stops at a cap just under the limit of 9223372036854775807.
    EXPECT_EQ(FormatReward(1e30), "+9200000000000000000");
}

// At the largest counts and balance a save can hold, a button of the menu's size (116 x 128)
// shows its label and price short and draws every glyph inside their boxes.
TEST(UpgradeButton, AtTheLargestCountsASaveCanHoldTheLabelAndPriceStayShortAndFitTheirBoxes) {
    constexpr int c_max = std::numeric_limits<int>::max();
    for (int count : {7, 100000, c_max}) {
        SCOPED_TRACE(count);
        // Built by hand instead of with Shop, because the button has to go into a slot of fixed
        // size rather than straight onto the canvas.
        adtest::AdsWorld ads{AdAdapterKind::Direct};
        bl::Engine& e = ads.Engine();
        Keys::Money.Write(e, c_max);
        Keys::Upgrade("StartUnit").Write(e, count);
        bl::GameObject& canvas = bl::ui::CreateCanvas(e, "Canvas").GetGameObject();
        bl::GameObject& slot = bl::ui::CreateUiObject(canvas, "Slot");
        bl::ui::EnsureRect(slot).Place({0.5f, 0.5f}, {116, 128});
        auto& upgrade = e.CreateObject("Upgrades").AddComponent<StartUnitUpgrade>();
        CreateUpgradeButton(slot, "StartButton", upgrade, true);
        ads.World.Step(2);
        std::string price = bl::test::FindText(ads.World, "StartButtonPrice");
        std::string label = bl::test::FindText(ads.World, "StartButtonValue");
        EXPECT_LE(price.size(), 5u) << price;
        EXPECT_LE(label.size(), 11u) << label;
        // The label must begin with a digit. A sum that wrapped past the largest int would turn
        // negative and begin with a minus sign.
        EXPECT_EQ(label.find_first_of("0123456789"), 0u) << label;
        for (const char* name : {"StartButtonPrice", "StartButtonValue"}) {
            auto* text = e.Find(name)->GetComponent<bl::ui::Text>();
            // The outline may lie a pixel beyond the glyphs.
            bl::ui::Rect box = bl::ui::EnsureRect(text->GetGameObject()).ScreenRect();
            box.min = box.min - bl::Vec2{2, 2};
            box.max = box.max + bl::Vec2{2, 2};
            std::string shown = text->String;
            text->String = "";
            // The frame is drawn once with the text emptied and once with it restored, so the
            // difference between the two is the text alone, without the button behind it.
            const bl::DrawList bare = e.DrawFrame();
            text->String = shown;
            bl::test::Changed changed = bl::test::CompareFrames(bare, e.DrawFrame(), box);
            ASSERT_TRUE(changed.error.empty()) << changed.error;
            // Guards the next check: a text that was not drawn at all would also have nothing
            // outside its box.
            EXPECT_GT(changed.inside, 20) << name << " is drawn";
            EXPECT_EQ(changed.outside, 0) << name << " \"" << shown << "\" spills out of its box";
        }
    }
}

// The random-skin button buys as the upgrade buttons do, and is freed the same way when the
// player gives up waiting for a video that is still loading.
TEST(SkinBuyButton, AVideoGivenUpWhileLoadingFreesTheButton) {
    Shop shop(50, true);
    // Sells the same upgrade as the shop's own button, so Stored() counts its purchases too.
    // Usable() still reads the other button, which is why VideoPending is checked here.
    SkinBuyDisplayer& skin = CreateSkinBuyButton(*shop.canvas, "SkinButton", *shop.upgrade, true);
    shop.ads.World.Step(2);
    shop.ads.Facade->AllowRewadedLongLoad = true;
    skin.TryBuyUpgrade();
    ASSERT_TRUE(shop.ads.Facade->LoadingShown());
    EXPECT_TRUE(skin.VideoPending());
    shop.ads.Facade->CloseLoading();
    EXPECT_FALSE(skin.VideoPending()) << "a request given up is over";
    shop.ads.Fill(AdType::rewarded);
    skin.TryBuyUpgrade();
    shop.ads.World.Step(2);
    shop.ads.Outcome(Outcome::Watch);
    EXPECT_EQ(shop.Stored(), 1);
}
