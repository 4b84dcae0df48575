// The menu's gift and bonus windows as BuildMenuGifts wires them, pressed through the pointer:
// the gift track opening the extra-coins pop-up, its two buttons, the passive-income buttons
// and the daily bonus notice. With BLOBLANDS_UI_LOOK set to a folder, also draws the extra-coins
// pop-up and the passive-income window over the menu to PNG.

#include <gtest/gtest.h>

#include "economy/BonusSubSystem.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "economy/ExtraMoney.h"
#include "economy/GiftMenu.h"
#include "economy/IncomeUpgrade.h"
#include "economy/Money.h"
#include "economy/PopUpWindow.h"
#include "model/Keys.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/MenuGifts.h"
#include "scenes/MenuScene.h"
#include "tests/ads/AdsFixture.h"
#include "tests/fixtures/RenderDiff.h"
#include "tests/fixtures/UiDriver.h"

namespace {

using bl::AdType;
using Outcome = bl::AdNetwork::ShowOutcome;

// A pop-up of the rotation that has nothing to offer.
class Declining : public PopUpWindow {
public:
    // Counts how often the rotation asked, so a test can tell being asked and declining from being
    // passed over.
    int Asked = 0;
    bool TryOpen() override {
        ++Asked;
        return false;
    }
};

// The gifts built on a canvas of their own, as the menu builds them, at level index `level`
// with 1000 coins; `Start` runs the menu's first second.
struct Gifts {
    explicit Gifts(int level, bool withDeclining = false) {
        // The clock stands at 10:00, and the timer strings in the tests are chosen against it: a
        // stored 05:00 on the same day is five hours away.
        clock = &e.Services().Device().UseManualClock(*bl::DateTime::FromCivil({2026, 12, 20, 10}));
        Keys::Money.Write(e, 1000);
        Keys::Level.Write(e, level);
        bl::ui::CreateEventSystem(e);
        canvas = &bl::ui::CreateCanvas(e, "MenuCanvas", 10).GetGameObject();
        income = &e.CreateObject("Upgrades").AddComponent<IncomeUpgrade>();
        // A menu button where the windows' cards go.
        auto& play = bl::ui::CreateButton(
            *canvas,
            {.Name = "MenuPlay", .Label = "PLAY", .Color = {0, 1, 0, 1}, .LabelColor = {}});
        bl::ui::EnsureRect(play.GetGameObject()).Place({0.5f, 0.5f}, {300, 100});
        // The listener captures this, so a Gifts object must stay where it was built and not be
        // copied or moved.
        play.PersistentOnClick.AddListener(play, [this] { ++menuClicks; });
        // These take the rotation's positions after the extra coins, which hold position 0.
        std::vector<PopUpWindow*> more;
        if (withDeclining) {
            declining = &e.CreateObject("Declining").AddComponent<Declining>();
            more.push_back(declining);
        }
        BuildMenuGifts(*canvas, *income, more);
    }
    // Just over one second, so that what the menu does at the end of its first second has
    // happened.
    void Start() { ads.World.StepSeconds(1.1); }
    bool Shown(const char* name) {
        bl::GameObject* o = e.Find(name);
        // Parents count as well: an active panel inside a hidden window is not shown. A name that
        // finds no object also gives false, so a misspelt name would satisfy a check for hidden.
        return o && o->ActiveInHierarchy();
    }
    int Balance() { return Money::MoneyCount(e); }

    // Must be declared before e, since members are initialised in this order and e is taken from
    // it.
    adtest::AdsWorld ads{AdAdapterKind::Direct};
    bl::Engine& e = ads.Engine();
    bl::ManualClock* clock = nullptr;
    bl::GameObject* canvas = nullptr;
    IncomeUpgrade* income = nullptr;
    Declining* declining = nullptr;
    int menuClicks = 0;
};

}  // namespace

TEST(MenuGifts, EverythingStartsHiddenOnAFirstStart) {
    Gifts g(0);
    g.Start();
    for (const char* name : {"ExtraMoneyWindow", "PassiveIncomePanel", "DailyBonusNotice"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(g.Shown(name));
    }
    EXPECT_TRUE(g.Shown("GiftTrack"));
    // On a first start no timer has been stored yet, so neither bonus has any hours to pay for.
    EXPECT_EQ(g.Balance(), 1000);
    // The hidden windows leave the menu under them pressable.
    ASSERT_TRUE(bl::test::ClickButton(g.ads.World, "MenuPlay"));
    EXPECT_EQ(g.menuClicks, 1);
}

TEST(MenuGifts, TheGiftTrackOpensTheExtraCoinsAfterDecliningPopUps) {
    Gifts g(3, true);
    // Half a second is too early for the pop-up; the Start below takes the total to 1.6 seconds.
    g.ads.World.StepSeconds(0.5);
    EXPECT_FALSE(g.Shown("ExtraMoneyWindow"));
    g.Start();
    // With nothing stored the last position reads 0, so position 1, the declining pop-up, is asked
    // first. It refuses and the rotation wraps round to the extra coins.
    EXPECT_EQ(g.declining->Asked, 1) << "the rotation starts after position 0";
    ASSERT_TRUE(g.Shown("ExtraMoneyWindow"));
    // Three times the next level's income: 3 * (300 + 100 * 4) = 2100 at level index 3 with no
    // income upgrade bought.
    EXPECT_EQ(bl::test::FindText(g.ads.World, "ExtraMoneyText"), "+2100");
}

TEST(MenuGifts, BothExtraCoinsButtonsDealWithTheGift) {
    struct Case {
        const char* button;
        int balance;
    };
    for (const auto& c :
         std::vector<Case>{{"ExtraMoneyNoThanks", 1000}, {"ExtraMoneyVideoButton", 1000 + 2100}}) {
        SCOPED_TRACE(c.button);
        // A new world for each button, so the stored positions and the balance of one row can't
        // leak into the next.
        Gifts g(3, true);
        g.ads.Fill(AdType::rewarded);
        g.Start();
        ASSERT_TRUE(bl::test::ClickButton(g.ads.World, c.button));
        g.ads.World.Step(2);
        // The panel is checked rather than the window, because the video button hides only the
        // panel, once the video is displayed.
        EXPECT_FALSE(g.Shown("ExtraMoneyPanel"));
        // The extra coins are position 0 of the rotation.
        EXPECT_EQ(Keys::PopUpLastId.Read(g.e), 0);
        // The key reads -1 until something is stored, so 3 shows that the gift of this level was
        // marked as dealt with. The 0 above would also be read from an untouched store and proves
        // less.
        EXPECT_EQ(Keys::PrevLevelGiftMenu.Read(g.e), 3);
        // Called for both rows. After the refusal there must be no video to reward, so the balance
        // has to stay at 1000.
        g.ads.Outcome(Outcome::Watch);
        EXPECT_EQ(g.Balance(), c.balance);
        // Nothing of the pop-up is left covering the menu.
        ASSERT_TRUE(bl::test::ClickButton(g.ads.World, "MenuPlay"));
        EXPECT_EQ(g.menuClicks, 1);
    }
}

TEST(MenuGifts, PassiveIncomeButtonsPayThroughThePointer) {
    struct Case {
        const char* button;
        int paid;
    };
    for (const auto& c :
         std::vector<Case>{{"PassiveIncomeTakeButton", 600}, {"PassiveIncomeVideoButton", 1200}}) {
        SCOPED_TRACE(c.button);
        Gifts g(4);
        // Has to be stored before Start, as the passive income asks its timer when the menu begins
        // to run. The daily bonus timer is left unset, so the bonus can't add to the balance.
        Keys::LastTimeUse(Keys::c_passive_income_timer).Write(g.e, "12/20/2026 05:00:00");
        g.ads.Fill(AdType::rewarded);
        g.Start();
        ASSERT_TRUE(g.Shown("PassiveIncomePanel"));
        EXPECT_EQ(bl::test::FindText(g.ads.World, "PassiveIncomeText"), "You Get 600 coins");
        EXPECT_EQ(bl::test::FindText(g.ads.World, "PassiveIncomeSum"), "+600");
        ASSERT_TRUE(bl::test::ClickButton(g.ads.World, c.button));
        // The panel must be gone as soon as the click is handled, before any video has run, so
        // that a second press can't reach it.
        EXPECT_FALSE(g.Shown("PassiveIncomePanel"));
        g.ads.World.Step(2);
        g.ads.Outcome(Outcome::Watch);
        EXPECT_EQ(g.Balance(), 1000 + c.paid);
    }
}

TEST(MenuGifts, TheDailyBonusShowsItsNotice) {
    Gifts g(0);
    // Exactly 24 hours before the clock's time, the shortest absence that pays. The bonus of 4000
    // then takes the balance from 1000 to 5000.
    Keys::LastTimeUse(Keys::c_daily_bonus_timer).Write(g.e, "12/19/2026 10:00:00");
    g.ads.World.Step(2);
    EXPECT_EQ(g.Balance(), 5000);
    EXPECT_TRUE(g.Shown("DailyBonusNotice"));
    g.ads.World.StepSeconds(3);
    EXPECT_TRUE(g.Shown("DailyBonusNotice")) << "still there while the menu fades in";
    // The 3 seconds already stepped are taken off, so the notice is checked 0.1 s after its full
    // time. This needs c_notice_seconds to be above 3.
    g.ads.World.StepSeconds(BonusSubSystem::c_notice_seconds - 3 + 0.1);
    EXPECT_FALSE(g.Shown("DailyBonusNotice"));
}

// The notice's words never reach under its coin, whatever the amount: drawn with and without
// the words (the coin hidden), the frames differ nowhere inside the coin's rectangle.
TEST(MenuGifts, TheDailyBonusWordsStayClearOfItsCoinAtAnyAmount) {
    Gifts g(0);
    Keys::LastTimeUse(Keys::c_daily_bonus_timer).Write(g.e, "12/19/2026 10:00:00");
    g.ads.World.Step(2);
    ASSERT_TRUE(g.Shown("DailyBonusNotice"));
    bl::GameObject* coin = g.e.Find("DailyBonusCoin");
    bl::GameObject* words = g.e.Find("DailyBonusText");
    ASSERT_TRUE(coin && words);
    // The rectangle is measured while the coin is still shown. Hiding the coin afterwards lets any
    // word drawn beneath it show up in the comparison.
    bl::ui::Rect box = bl::ui::EnsureRect(*coin).ScreenRect();
    coin->SetActive(false);
    auto& text = *words->GetComponent<bl::ui::Text>();
    // The second amount is the largest an int can hold, which gives the longest text the notice
    // could have to fit.
    for (const char* shown : {"+4000 daily bonus", "+2147483647 daily bonus"}) {
        text.String = "";
        // The world isn't stepped between this frame and the next, so the words are the only thing
        // changed between them.
        const bl::DrawList bare = g.e.DrawFrame();
        text.String = shown;
        bl::test::Changed changed = bl::test::CompareFrames(bare, g.e.DrawFrame(), box);
        ASSERT_TRUE(changed.error.empty()) << changed.error;
        // Guards the check below: if no words were drawn at all, nothing would differ inside the
        // coin's rectangle either.
        EXPECT_GT(changed.outside, 300) << shown << ": the words are drawn";
        EXPECT_EQ(changed.inside, 0) << shown;
    }
}

TEST(MenuGiftsLook, PopUpsOverTheMenuToPng) {
    const char* dir = std::getenv("BLOBLANDS_UI_LOOK");
    // Ordinary runs end here as skipped; the pictures are for looking at and are not compared with
    // anything.
    if (!dir) {
        GTEST_SKIP() << "set BLOBLANDS_UI_LOOK to a folder to get the pictures";
    }
    struct Picture {
        const char* file;
        int level;
        bool away;
    };
    for (const auto& p : std::vector<Picture>{{"gift_popup.png", 3, false},
                                              {"passive_income.png", 4, true},
                                              {"gift_track.png", 2, false}}) {
        adtest::AdsWorld ads(AdAdapterKind::Direct);
        bl::Engine& e = ads.Engine();
        e.Services().Device().UseManualClock(*bl::DateTime::FromCivil({2026, 12, 20, 10}));
        Keys::Money.Write(e, 1250);
        Keys::Level.Write(e, p.level);
        Keys::Gdrp.Write(e, 1);
        if (p.away) {
            // Stored before the scene is built, so the menu finds five hours of absence when it
            // starts.
            Keys::LastTimeUse(Keys::c_passive_income_timer).Write(e, "12/20/2026 05:00:00");
        }
        BuildMenuScene(e);
        bl::GameObject* canvas = e.Find("MenuCanvas");
        ASSERT_NE(canvas, nullptr);
        // The menu's own upgrade objects, when it builds them.
        IncomeUpgrade* income = e.FindObjectOfType<IncomeUpgrade>();
        if (!income) {
            income = &e.CreateObject("Upgrades").AddComponent<IncomeUpgrade>();
        }
        // Built only when the scene has no gift track yet, as a second set would put every window
        // on the canvas twice.
        if (!canvas->FindChild("GiftTrack")) {
            BuildMenuGifts(*canvas, *income, {});
        }
        // Goes past the menu's first second, so a pop-up due at its end is in the last frame.
        ads.World.StepSeconds(1.5);
        std::string error;
        auto path = std::filesystem::path(dir) / p.file;
        ASSERT_TRUE(bl::RenderDrawListToPng(ads.World.GetBackend().LastFrame(), 540, 960,
                                            path.string(), error))
            << error;
    }
}
