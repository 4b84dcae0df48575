// The menu's smaller pieces through the running menu scene: the maintenance operations behind
// their confirmations, the old-save conversion before the catalogue, the consent panel, the
// music checks, the first level's hint with its fade-in, the random-skin button, the
// affordability marks and income tag, and the ad pieces placed in the menu.

#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <numeric>

#include "ads/AdsLoadedObserver.h"
#include "ads/AdsWork.h"
#include "ads/EnableBannerAd.h"
#include "economy/IncomeUpgrade.h"
#include "economy/Money.h"
#include "economy/SkinBuyDisplayer.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/DebugConsole.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "scenes/GDRPMenu.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SmoothAppearance.h"
#include "skins/SkinArray.h"
#include "skins/SkinSaver.h"
#include "skins/SkinState.h"
#include "tests/fixtures/HeadlessWorld.h"
#include "tests/fixtures/UiDriver.h"

namespace {

using bl::test::ClickButton;
using bl::test::FindText;

// The menu scene on the headless fixture, after `before` has prepared the stores.
struct Menu {
    // The order matters: the developer flag, the link opener and the stores are set before the
    // scene loads, so the menu is built from them. The opener records each address and reports
    // success, so no browser opens. It captures this, so a Menu has to stay where it was
    // constructed.
    explicit Menu(const std::function<void(bl::Engine&)>& before = {}, bool developer = false) {
        bl::DebugConsole::DeveloperMode = developer;
        bl::Engine& e = Engine();
        e.Services().Device().SetOpener([this](const std::string& url) {
            Opened.push_back(url);
            return true;
        });
        // The default argument is an empty std::function, and calling that would throw, so a test
        // that prepares nothing skips this step.
        if (before) {
            before(e);
        }
        RegisterMenuScene(e);
        // PLAY leads to a scene holding one marker object, so leaving the menu does not build a
        // real stage.
        e.Scenes().Register(c_gameplay_scene,
                            [](bl::Engine& engine) { engine.CreateObject("GameplayMarker"); });
        e.Scenes().LoadScene(c_menu_scene);
        world.Step(3);
    }
    // The flag is static and outlives the world, so it is cleared here; otherwise a developer's
    // menu would change the tests that run after it.
    ~Menu() { bl::DebugConsole::DeveloperMode = false; }
    bl::Engine& Engine() { return world.GetEngine(); }
    // A missing object and an inactive one both give false, so a false answer alone does not prove
    // that the object was built.
    bool Shown(const char* name) {
        bl::GameObject* o = Engine().Find(name);
        return o != nullptr && o->ActiveInHierarchy();
    }
    // Null when either the object or the component is missing. Tests that use the result without a
    // check rely on the menu having built it.
    template <class T>
    T* On(const char* name) {
        bl::GameObject* o = Engine().Find(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Does nothing when the panel is not up, so it also suits a store that already holds consent.
    // A failed ASSERT leaves only this helper, and the calling test carries on.
    void AcceptConsent() {
        if (Shown("GDRPPanel")) {
            ASSERT_TRUE(ClickButton(world, "GDRPAcceptButton"));
        }
    }
    // The music source sits on the main camera's object, so this needs a loaded scene with a main
    // camera.
    bl::AudioSource* Music() {
        return Engine().Render().MainCamera()->GetGameObject().GetComponent<bl::AudioSource>();
    }
    // Counts looping sounds in the recorded history, not the ones playing now, so a loop that was
    // started and stopped again still counts.
    int Loops() {
        const auto& h = world.GetBackend().Recorded().History();
        return static_cast<int>(std::count_if(h.begin(), h.end(), [](auto& p) { return p.loop; }));
    }

    bl::test::HeadlessWorld world;
    std::vector<std::string> Opened;
};

TEST(MenuMaintenance, ResetAsksFirstAndCancelOrASecondTapOnTheSameSpotKeepsEverything) {
    // 999 is unlike the 100 that the balance reads after a wipe, so a reset that ran too early
    // would show.
    Menu m([](bl::Engine& e) { Keys::Money.Write(e, 999); });
    m.AcceptConsent();
    EXPECT_FALSE(m.Shown("ResetConfirm"));
    ASSERT_TRUE(ClickButton(m.world, "ResetProgressButton"));
    EXPECT_TRUE(m.Shown("ResetConfirm"));
    // A hurried second tap where the button was lands on the window's shade.
    bl::Vec2 at = bl::test::CentreOf(m.world, "ResetProgressButton");
    // Raw pointer events go to whatever lies on top at that point, while a click by name would aim
    // at a particular button.
    m.world.PointerDown(at);
    m.world.PointerUp(at);
    m.world.Step(3);
    EXPECT_EQ(Keys::Money.Read(m.Engine()), 999);
    ASSERT_TRUE(ClickButton(m.world, "ResetConfirmCancelButton"));
    EXPECT_FALSE(m.Shown("ResetConfirm"));
    m.world.Step(3);
    EXPECT_EQ(Keys::Money.Read(m.Engine()), 999);
    EXPECT_EQ(m.Engine().Find("UnlockAllButton"), nullptr) << "a developer's tool only";
}

TEST(MenuMaintenance, UnlockAllKeepsTheSaveFileAndTheNextMenuUnlocksAHundredHatsAndFaces) {
    Menu m(
        [](bl::Engine& e) {
            Keys::Money.Write(e, 999);
            Level::SetCurrent(e, 4);
            // Marks the old-save conversion as already done. It can run again in the new menu only
            // because the wipe removes this mark.
            Keys::ConvertSkin.Write(e, 1);
            // Flags and packs go straight into the save store and are written out, because the
            // test must show that this store survives while the preferences are wiped.
            e.Services().Save().Set<std::vector<int>>(Keys::SavedBodyFlagsArray.Name, {0, 3});
            e.Services().Save().Set<std::vector<int>>(Keys::UnlockedPacks.Name, {1});
            e.Services().Save().Save();
        },
        true);
    m.AcceptConsent();
    ASSERT_TRUE(ClickButton(m.world, "UnlockAllButton"));
    EXPECT_TRUE(m.Shown("UnlockAllConfirm"));
    EXPECT_EQ(Keys::Money.Read(m.Engine()), 999) << "nothing happens before the answer";
    ASSERT_TRUE(ClickButton(m.world, "UnlockAllConfirmYesButton"));
    // These frames carry out the reload of the menu, whose conversion turns the fresh counts of
    // 100 into lists.
    m.world.Step(3);
    bl::Engine& e = m.Engine();
    EXPECT_EQ(e.Scenes().ActiveSceneName(), c_menu_scene);
    // 100 is what the key reads when nothing is stored, so neither the old 999 nor a part of it
    // was kept.
    EXPECT_EQ(Keys::Money.Read(e), 100) << "the preferences were wiped";
    EXPECT_EQ(Level::Current(e), 0);
    EXPECT_EQ(Keys::HatsCount.Read(e), 100);
    EXPECT_EQ(Keys::FacesCount.Read(e), 100);
    EXPECT_EQ(Keys::ConvertSkin.Read(e), 1) << "the new menu ran the conversion";
    // A count of 100 in the old format stands for the indices 0 to 99.
    std::vector<int> hundred(100);
    std::iota(hundred.begin(), hundred.end(), 0);
    EXPECT_EQ(SkinSaver::SavedBodyHats(e), hundred) << "even beyond the catalogue";
    EXPECT_EQ(SkinSaver::SavedBodyFaces(e), hundred);
    // The save file stays; the menu then unlocks every other flag after them.
    const auto& flags = SkinSaver::SavedBodyFlags(e);
    ASSERT_GE(flags.size(), 2u);
    // Only the first two entries are compared, since the menu appends further flags and their
    // number depends on the catalogue.
    EXPECT_EQ(std::vector<int>(flags.begin(), flags.begin() + 2), (std::vector<int>{0, 3}));
    EXPECT_EQ(Keys::UnlockedPacks.Read(e), std::vector<int>{1});
    // The saved list may hold indices that no hat has, yet the unlocked list ends up exactly as
    // long as the catalogue, so the surplus is not counted.
    EXPECT_EQ(SkinArray::UnlockedHats().size(), SkinArray::AllHats().size());
}

TEST(MenuConversion, OldFormatUnlocksJoinTheCatalogueOnceBeforeTheMenuShowsThem) {
    // The old format keeps hats and faces as plain counts, but bodies as one numbered slot per
    // unlock that holds an index. Here 3 hats become 0, 1, 2 and 2 faces become 0, 1, while slots
    // 0 and 1 hold the bodies 2 and 4.
    auto old = [](bl::Engine& e) {
        Keys::HatsCount.Write(e, 3);
        Keys::FacesCount.Write(e, 2);
        Keys::UnlockedBodes(0).Write(e, 2);
        Keys::UnlockedBodes(1).Write(e, 4);
    };
    {
        Menu m(old);
        EXPECT_EQ(SkinSaver::SavedBodyHats(m.Engine()), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(SkinSaver::SavedBodyFaces(m.Engine()), (std::vector<int>{0, 1}));
        // The old flags come first; the menu then unlocks every other flag after them.
        const auto& flags = SkinSaver::SavedBodyFlags(m.Engine());
        ASSERT_GE(flags.size(), 3u);
        // Index 0 comes first although no slot names it, followed by the slot values 2 and 4 in
        // slot order.
        EXPECT_EQ(std::vector<int>(flags.begin(), flags.begin() + 3), (std::vector<int>{0, 2, 4}));
        EXPECT_EQ(SkinArray::UnlockedHats().size(), 3u) << "the catalogue read the new lists";
        // Old counts raised later are not read again.
        Keys::HatsCount.Write(m.Engine(), 5);
        m.Engine().Scenes().LoadScene(c_menu_scene);
        m.world.Step(3);
        EXPECT_EQ(SkinSaver::SavedBodyHats(m.Engine()), (std::vector<int>{0, 1, 2}));
    }
}

TEST(MenuConsent, ThePanelCoversTheMenuUntilAcceptedAndOnlyAStoredOneCountsAsAccepted) {
    struct Case {
        int stored;  // -1: absent
        bool shown;
    };
    // Only the exact value 1 hides the panel. The 2 is there to catch a check that takes any
    // non-zero value as consent.
    for (auto c : std::vector<Case>{{-1, true}, {0, true}, {2, true}, {1, false}}) {
        SCOPED_TRACE(c.stored);
        Menu m([&](bl::Engine& e) {
            // For -1 the key is left unwritten, which tests its default and not a stored number.
            if (c.stored >= 0) {
                Keys::Gdrp.Write(e, c.stored);
            }
        });
        EXPECT_EQ(m.Shown("GDRPPanel"), c.shown);
        EXPECT_EQ(m.On<GDRPMenu>("MenuCanvas")->IsAcceptedGDRP(), !c.shown);
    }
    Menu m;
    m.AcceptConsent();
    EXPECT_FALSE(m.Shown("GDRPPanel"));
    EXPECT_EQ(Keys::Gdrp.Read(m.Engine()), 1);
    // Loading the scene again in the same world rebuilds the menu from the stored consent, so the
    // panel's earlier state cannot carry the result.
    m.Engine().Scenes().LoadScene(c_menu_scene);
    m.world.Step(3);
    EXPECT_FALSE(m.Shown("GDRPPanel")) << "accepted once is accepted for good";
    ASSERT_TRUE(ClickButton(m.world, "PlayButton")) << "nothing covers the menu any more";
}

TEST(MenuConsent, ThePrivacyButtonOpensThePolicyPage) {
    Menu m;
    ASSERT_TRUE(ClickButton(m.world, "GDRPPrivacyButton"));
    // The page shipped with the game, as the loading screen's consent window opens it.
    const std::filesystem::path policy =
        std::filesystem::absolute(std::filesystem::path(BLOBLANDS_DATA) / "privacy.html");
    // The whole list is compared, so one click must open exactly one page. The path is made
    // absolute and normalised first, because the addresses are compared as text.
    EXPECT_EQ(m.Opened, std::vector<std::string>{bl::Device::FileUrl(policy.lexically_normal())});
    EXPECT_TRUE(m.Shown("GDRPPanel")) << "reading the policy is not accepting it";
}

TEST(MenuMusic, SwitchedOffMusicNeverStartsAndTheToggleStartsAndStopsIt) {
    Menu fresh;
    fresh.AcceptConsent();
    // The stored value is inverted: 1 means the music is off and 0 means it is on, as the second
    // menu below uses it.
    EXPECT_EQ(Keys::Music.Read(fresh.Engine()), 1) << "a new player starts silent";
    EXPECT_FALSE(fresh.Music()->Enabled());
    EXPECT_EQ(fresh.Loops(), 0) << "not even for a frame";
    ASSERT_TRUE(ClickButton(fresh.world, "MusicToggle"));
    fresh.world.Step(2);
    EXPECT_TRUE(fresh.Music()->IsPlaying());
    EXPECT_EQ(fresh.Loops(), 1);
    ASSERT_TRUE(ClickButton(fresh.world, "MusicToggle"));
    EXPECT_FALSE(fresh.Music()->IsPlaying());
    ASSERT_TRUE(ClickButton(fresh.world, "MusicToggle"));
    fresh.world.Step(2);
    EXPECT_TRUE(fresh.Music()->IsPlaying()) << "enabled again, it plays again";

    // With 0 stored the music starts by itself, without a click on the toggle, and as a single
    // loop.
    Menu on([](bl::Engine& e) { Keys::Music.Write(e, 0); });
    EXPECT_TRUE(on.Music()->IsPlaying());
    EXPECT_EQ(on.Loops(), 1);
}

TEST(MenuHint, OnTheFirstLevelTheRimAroundPlayFadesInAfterTwoSecondsAndTakesThePointerAfter) {
    Menu later([](bl::Engine& e) { Level::SetCurrent(e, 3); });
    EXPECT_FALSE(later.Shown("PlayHint"));

    Menu m;
    ASSERT_TRUE(m.Shown("PlayHint"));
    auto* rim = m.On<bl::ui::Image>("PlayHint");
    auto* fade = m.On<SmoothAppearance>("PlayHint");
    ASSERT_TRUE(rim && fade);
    // The times bracket the two-second delay: at 1.8 s nothing shows yet, and at 1.8 + 0.7 = 2.5 s
    // the fade is under way but not finished.
    m.world.StepSeconds(1.8);
    EXPECT_EQ(rim->Color.a, 0);
    // While it is transparent the rim must let the pointer through, or it would block what lies
    // beneath it without being seen.
    EXPECT_FALSE(rim->RaycastTarget);
    m.world.StepSeconds(0.7);
    EXPECT_GT(rim->Color.a, 0);
    EXPECT_LT(rim->Color.a, 1);
    EXPECT_EQ(rim->Color.WithAlpha(1), bl::Color::White()) << "it always fades in as white";
    // Enabled again mid-fade: it starts over from transparent.
    fade->SetEnabled(false);
    fade->SetEnabled(true);
    EXPECT_EQ(rim->Color.a, 0);
    // Enabling starts the delay again as well as the fade. Had the first run gone on, it would now
    // be at 2.5 + 1.8 = 4.3 s and fully opaque.
    m.world.StepSeconds(1.8);
    EXPECT_EQ(rim->Color.a, 0) << "the old fade does not run on";
    // 1.8 + 1.4 = 3.2 s after the restart the fade is complete, and only then does the rim take
    // the pointer.
    m.world.StepSeconds(1.4);
    EXPECT_EQ(rim->Color.a, 1);
    EXPECT_TRUE(rim->RaycastTarget);
    EXPECT_FALSE(fade->Fading());
}

// The random-skin slot: its looks, and one run-time click handler at a time.
TEST(MenuSkinButton, BuyLookShortLookAndOneRunTimeHandlerAtATime) {
    // 100 is exactly the price of the skin, so one purchase empties the balance. The stored
    // consent keeps the panel from covering the button.
    Menu m([](bl::Engine& e) {
        Keys::Money.Write(e, 100);
        Keys::Gdrp.Write(e, 1);
    });
    auto* skin = m.On<SkinBuyDisplayer>("SkinButton");
    ASSERT_NE(skin, nullptr);
    auto* button = m.On<bl::ui::Button>("SkinButton");
    auto* background = m.On<bl::ui::Image>("SkinButton");
    EXPECT_EQ(FindText(m.world, "SkinButtonPrice"), "100");
    EXPECT_EQ(background->Color, skin->_buyColor);
    EXPECT_EQ(m.On<bl::ui::Image>("SkinButtonPriceIcon")->Sprite, skin->_moneyIcon);
    int buys = 0, short_ = 0;
    // These listeners only count. The menu's own reaction to the buy event still runs beside them,
    // which is why the balance drops further down.
    skin->OnBuyEvent.AddListener([&] { ++buys; });
    skin->OnNoMoneyEvent.AddListener([&] { ++short_; });
    // Many refreshes still leave one handler: a click fires one event once.
    for (int i = 0; i < 5; ++i) {
        Money::Add(m.Engine(), 1);
        Money::Add(m.Engine(), -1);
    }
    Money::Add(m.Engine(), -50);
    EXPECT_EQ(background->Color, skin->_noColor);
    EXPECT_EQ(FindText(m.world, "SkinButtonPrice"), "100") << "the price keeps its last value";
    // The button has to stay clickable when the player is short, because the click is what raises
    // the no-money event.
    EXPECT_TRUE(button->Interactable);
    ASSERT_TRUE(ClickButton(m.world, "SkinButton"));
    EXPECT_EQ(short_, 1);
    EXPECT_EQ(buys, 0);
    EXPECT_EQ(Money::MoneyCount(m.Engine()), 50);
    Money::Add(m.Engine(), 50);
    ASSERT_TRUE(ClickButton(m.world, "SkinButton"));
    EXPECT_EQ(buys, 1);
    EXPECT_EQ(short_, 1);
    EXPECT_EQ(Money::MoneyCount(m.Engine()), 0) << "the buy event bought the skin";
    EXPECT_TRUE(m.Shown("NewSkinWindow"));
}

TEST(MenuSkinButton, ItRefreshesOnceMoreAfterATenthOfASecond) {
    Menu m([](bl::Engine& e) {
        Keys::Money.Write(e, 0);
        Keys::Gdrp.Write(e, 1);
    });
    // Not the first frame: build the scene and stop right after its first one.
    m.Engine().Scenes().LoadScene(c_menu_scene);
    m.world.Step(2);
    auto* skin = m.On<SkinBuyDisplayer>("SkinButton");
    auto* background = m.On<bl::ui::Image>("SkinButton");
    ASSERT_EQ(background->Color, skin->_noColor);
    // Coins written straight to the store raise no balance event.
    Keys::Money.Write(m.Engine(), 500);
    m.world.StepSeconds(0.05);
    EXPECT_EQ(background->Color, skin->_noColor);
    // About 0.15 s have now passed in all, which is beyond the tenth of a second.
    m.world.StepSeconds(0.1);
    EXPECT_EQ(background->Color, skin->_buyColor);
}

TEST(MenuSkinButton, OnceNothingIsLeftToUnlockTheButtonStaysUnusable) {
    Menu m([](bl::Engine& e) {
        Keys::Money.Write(e, 5000);
        Keys::Gdrp.Write(e, 1);
    });
    auto* skin = m.On<SkinBuyDisplayer>("SkinButton");
    auto* button = m.On<bl::ui::Button>("SkinButton");
    ASSERT_TRUE(button->Interactable);
    // Every hat but one unlocked: the upgrade's condition fails.
    bl::Engine& e = m.Engine();
    // The list is changed directly and nothing announces it, so the button learns of it only at
    // the next change of the balance. One locked hat is not enough for the condition to hold.
    SkinState::Get().UnlockedHats.assign(SkinArray::AllHats().begin(),
                                         SkinArray::AllHats().end() - 1);
    std::string price = FindText(m.world, "SkinButtonPrice");
    // One coin less still leaves 4999, so it is the condition and not the price that disables the
    // button.
    Money::Add(e, -1);
    EXPECT_FALSE(button->Interactable);
    EXPECT_EQ(m.On<bl::ui::Image>("SkinButton")->Color, skin->_noColor);
    EXPECT_EQ(FindText(m.world, "SkinButtonPrice"), price);
    Money::Add(e, 1000);
    EXPECT_FALSE(button->Interactable) << "nothing makes it usable again";
}

TEST(MenuUpgradeMarks, MarksOfAllFourCardsFollowTheBalance) {
    Menu m([](bl::Engine& e) {
        Keys::Money.Write(e, 100);
        Keys::Gdrp.Write(e, 1);
    });
    const char* marks[] = {"StartUnitButtonAffordable", "ProductionButtonAffordable",
                           "IncomeButtonAffordable", "SkinButtonAffordable"};
    for (const char* mark : marks) {
        EXPECT_TRUE(m.Shown(mark)) << mark;
    }
    // 100 coins cover each of the four cards, and this purchase takes them all. One card's click
    // must therefore clear the marks of the other three too.
    ASSERT_TRUE(ClickButton(m.world, "IncomeButton"));
    EXPECT_EQ(Money::MoneyCount(m.Engine()), 0);
    for (const char* mark : marks) {
        EXPECT_FALSE(m.Shown(mark)) << mark;
    }
}

TEST(MenuUpgradeMarks, TheSkinCardLosesItsMarkOnceNothingIsLeftToUnlock) {
    Menu m([](bl::Engine& e) {
        Keys::Money.Write(e, 5000);
        Keys::Gdrp.Write(e, 1);
    });
    ASSERT_TRUE(m.Shown("SkinButtonAffordable"));
    SkinState::Get().UnlockedHats.assign(SkinArray::AllHats().begin(),
                                         SkinArray::AllHats().end() - 1);
    // The balance rises to 5001, so the mark cannot vanish for lack of money. The change is needed
    // only to trigger the refresh.
    Money::Add(m.Engine(), 1);
    EXPECT_FALSE(m.Shown("SkinButtonAffordable"));
}

// The tag on PLAY says what the next win pays (a win raises the level, then pays that level's
// income), and follows every income upgrade at once.
TEST(MenuIncomeTag, ShowsWhatTheNextWinPaysAndFollowsEveryPurchase) {
    // Enough coins for all 25 income purchases below, so no click fails for lack of money.
    Menu m([](bl::Engine& e) {
        Keys::Money.Write(e, 100000);
        Keys::Gdrp.Write(e, 1);
    });
    EXPECT_EQ(FindText(m.world, "IncomeText"), "+400");
    ASSERT_TRUE(ClickButton(m.world, "IncomeButton"));
    m.world.Step();
    EXPECT_EQ(FindText(m.world, "IncomeText"), "+430");
    // Starts at 1 because one purchase is already made, giving 25 in all. Each adds 30, so the
    // value is 400 + 25 * 30 = 1150, which the tag shows as 1.1K, cut and not rounded up.
    for (int i = 1; i < 25; ++i) {
        ASSERT_TRUE(ClickButton(m.world, "IncomeButton"));
    }
    m.world.Step();
    EXPECT_EQ(FindText(m.world, "IncomeText"), "+1.1K");
    // What the win window of the next stage pays, by the same income upgrade.
    auto* income = m.Engine().FindObjectOfType<IncomeUpgrade>();
    ASSERT_NE(income, nullptr);
    // The level is raised by hand to copy the order of a win, since the upgrade's value depends on
    // the stored level. The exact 1150 also checks the digits that the short tag hides.
    Keys::Level.Write(m.Engine(), Keys::Level.Read(m.Engine()) + 1);
    EXPECT_FLOAT_EQ(income->Value(), 1150);
}

TEST(MenuAds, TheBannerSwitchRunsInTheMenuAndDevelopersSeeTheReadinessDots) {
    Menu player;
    EXPECT_NE(player.Engine().FindObjectOfType<EnableBannerAd>(), nullptr);
    EXPECT_EQ(player.Engine().FindObjectOfType<AdsLoadedObserver>(), nullptr);

    // The flag is set while the first menu still exists, but that one is already built and
    // checked, so it does not gain the dots.
    Menu developer({}, true);
    std::vector<AdsLoadedObserver*> dots;
    for (const char* name : {"InterReady", "RewardedReady"}) {
        auto* dot = developer.On<AdsLoadedObserver>(name);
        ASSERT_NE(dot, nullptr) << name;
        dots.push_back(dot);
    }
    // The dots are told apart by their type, since swapped types would look the same while both
    // are red.
    EXPECT_EQ(dots[0]->_type, AdsLoadedObserver::ADTYPE::Inter);
    EXPECT_EQ(dots[1]->_type, AdsLoadedObserver::ADTYPE::Rewarded);
    EXPECT_EQ(developer.On<bl::ui::Image>("RewardedReady")->Color, (bl::Color{1, 0, 0, 1}))
        << "no ad façade, nothing ready";
}

}  // namespace
