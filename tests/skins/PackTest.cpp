// Skin packs: the offer picked among the locked packs by the saved seed, declining when every
// pack is earned, the reward's unlocks and record, and the rewarded video on the scripted ad
// network (paid once, never after the window has closed); the flag-offer pop-up's decline.

#include <gtest/gtest.h>
#include <set>

#include "platform/services/Resources.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"
#include "skins/FlagComplectPanel.h"
#include "skins/FractionComplect.h"
#include "skins/SkinPackDisplay.h"
#include "skins/SkinPackShop.h"
#include "tests/ads/AdsFixture.h"
#include "tests/skins/MenuRig.h"

using skintest::MenuRig;
using skintest::Saved;
using skintest::Skins;

namespace {

// Packs i = 0 … n − 1 of flag i, hat i + 1 and face i + 1 of the rig's catalogue.
std::function<void(bl::Engine&)> WithPacks(int n, std::function<void(bl::Engine&)> then) {
    return [=](bl::Engine& e) {
        auto dir = e.Services().Resources().Root() / "Skins" / "Packs";
        for (int i = 0; i < n; ++i) {
            skintest::WriteFile(dir / skintest::Numbered(i),
                                R"({"BodyPackSkin": ")" + skintest::Numbered(i) +
                                    R"(", "HatPackSkin": ")" + skintest::Numbered(i + 1) +
                                    R"(", "FacePackSkin": ")" + skintest::Numbered(i + 1) +
                                    R"(", "Cover": )" + skintest::Sprite("#336699") + "}");
        }
        if (then) {
            then(e);
        }
    };
}

// A pack window beside the rig's unlocker and chooser, hidden as the menu builds it.
SkinPackShop& AddPackWindow(bl::Engine& e, SkinUnlocker& unlocker, MenuSkinChoose& chooser) {
    bl::GameObject& window = e.CreateObject("SkinPackWindow");
    auto& shop = window.AddComponent<SkinPackShop>();
    auto& display = e.CreateObject("PackPicture").AddComponent<SkinPackDisplay>();
    shop._displayer = bl::Handle<SkinPackDisplay>(&display);
    shop._unlocker = bl::Handle<SkinUnlocker>(&unlocker);
    shop._menu = bl::Handle<MenuSkinChoose>(&chooser);
    window.SetActive(false);
    return shop;
}

}  // namespace

TEST(SkinPackShop, OffersALockedPackByTheSavedSeedOrDeclinesWhenAllAreEarned) {
    MenuRig rig(Skins(3, 4, 4), WithPacks(3, [](bl::Engine& e) {
                    Keys::UnlockedPacks.Write(e, std::vector<int>{1});
                }));
    bl::Engine& e = rig.Engine();
    ASSERT_EQ(SkinArray::Packs().size(), 3u);
    SkinPackShop& shop = AddPackWindow(e, *rig.Unlocker, *rig.Chooser);
    std::set<int> offered;
    for (int seed = 0; seed < 40; ++seed) {
        Keys::RandomSeed.Write(e, seed);
        ASSERT_TRUE(shop.TryOpen());
        int first = shop.CurrentPackId;
        EXPECT_TRUE(first == 0 || first == 2) << first;
        EXPECT_TRUE(shop.GetGameObject().ActiveSelf());
        ASSERT_TRUE(shop.TryOpen());
        EXPECT_EQ(shop.CurrentPackId, first) << "the same offer until the seed is renewed";
        offered.insert(first);
    }
    EXPECT_EQ(offered, (std::set<int>{0, 2}));

    struct Case {
        const char* name;
        std::vector<int> earned;
    };
    for (const Case& c : {Case{"every pack earned", {0, 1, 2}},
                          Case{"earned in another order, with a repeat", {2, 0, 2, 1}}}) {
        SCOPED_TRACE(c.name);
        Keys::UnlockedPacks.Write(e, c.earned);
        EXPECT_FALSE(shop.TryOpen());
        EXPECT_FALSE(shop.GetGameObject().ActiveSelf());
    }
    // A saved list with a repeat still leaves pack 1 on offer.
    Keys::UnlockedPacks.Write(e, std::vector<int>{0, 0, 2});
    ASSERT_TRUE(shop.TryOpen());
    EXPECT_EQ(shop.CurrentPackId, 1);
}

TEST(SkinPackShop, ARewardUnlocksAndChoosesThePackRecordsItAndRefreshesTheChooser) {
    struct Case {
        const char* name;
        std::vector<int> hats;  // unlocked before
        std::vector<int> hatsAfter;
    };
    // Pack 1: flag 1, hat 2, face 2.
    for (const Case& c :
         {Case{"a new hat", {0}, {0, 2}}, Case{"its hat already unlocked", {0, 2}, {0, 2}}}) {
        SCOPED_TRACE(c.name);
        MenuRig rig(Skins(3, 4, 4), WithPacks(2, [&](bl::Engine& e) {
                        Saved({0}, c.hats, {0})(e);
                        Keys::UnlockedPacks.Write(e, std::vector<int>{0});
                    }));
        bl::Engine& e = rig.Engine();
        SkinPackShop& shop = AddPackWindow(e, *rig.Unlocker, *rig.Chooser);
        ASSERT_TRUE(shop.TryOpen());
        ASSERT_EQ(shop.CurrentPackId, 1);
        shop.ApplyReward();
        EXPECT_EQ(rig.HatId(), 2);
        EXPECT_EQ(rig.FaceId(), 2);
        EXPECT_EQ(rig.BodyId(), 0) << "every flag is unlocked already: the chosen one stays";
        EXPECT_EQ(rig.SavedHats(), c.hatsAfter);
        EXPECT_EQ(SkinSaver::SavedBodyFaces(e), (std::vector<int>{0, 2}));
        EXPECT_EQ(Keys::UnlockedPacks.Read(e), (std::vector<int>{0, 1}));
        EXPECT_FALSE(shop.GetGameObject().ActiveSelf());
        EXPECT_FALSE(rig.Window->ActiveSelf()) << "no new-skin window for a pack";
        EXPECT_TRUE(rig.Unlocker->ShowMenu);
        // The chooser shows the new choice and steps from it.
        EXPECT_EQ(rig.Ball->Painter(), rig.Chooser->fractionComplect);
        EXPECT_EQ(rig.Ball->Hat(), SkinArray::Hat(2)->Hat);
        EXPECT_EQ(rig.Chooser->hatId, static_cast<int>(c.hatsAfter.size()) - 1);
        // A second delivery pays nothing more.
        shop.ApplyReward();
        EXPECT_EQ(Keys::UnlockedPacks.Read(e), (std::vector<int>{0, 1}));
        EXPECT_EQ(rig.SavedHats(), c.hatsAfter);
    }
}

TEST(FlagComplectPanel, DeclinesOnceEveryFlagIsUnlocked) {
    MenuRig rig(Skins(4, 2, 2));
    auto& panel = rig.Engine().CreateObject("FlagPanel").AddComponent<FlagComplectPanel>();
    EXPECT_FALSE(panel.TryOpen());
    EXPECT_FALSE(panel.GetGameObject().ActiveSelf());
}

namespace {

using Outcome = bl::AdNetwork::ShowOutcome;

// The pack window on the shipped skins, with the ad objects on the scripted network.
struct PackAds {
    PackAds() {
        bl::Engine& e = ads.Engine();
        Keys::UnlockedPacks.Write(e, std::vector<int>{0, 1, 2});  // pack 3 is on offer
        e.CreateObject("SkinArray").AddComponent<SkinArray>();
        auto& object = e.CreateObject("SkinUnlocker");
        object.AddComponent<skintest::CountingTrack>();
        unlocker = &object.AddComponent<SkinUnlocker>();
        chooser = &e.CreateObject("MenuSkin").AddComponent<MenuSkinChoose>();
        unlocker->_skinSystem = bl::Handle<SkinContainer>(chooser);
        shop = &AddPackWindow(e, *unlocker, *chooser);
        ads.World.Step(2);
        ads.Fill(bl::AdType::rewarded);
        EXPECT_TRUE(shop->TryOpen());
        EXPECT_EQ(shop->CurrentPackId, 3);
    }
    int Asked() {
        int n = 0;
        for (const auto& r : ads.Reports) {
            n += r.rfind("available rewarded buy_skinpack_by_reward", 0) == 0;
        }
        return n;
    }
    std::vector<int> Earned() { return Keys::UnlockedPacks.Read(ads.Engine()); }

    adtest::AdsWorld ads{AdAdapterKind::Direct};
    SkinUnlocker* unlocker = nullptr;
    MenuSkinChoose* chooser = nullptr;
    SkinPackShop* shop = nullptr;
};

}  // namespace

TEST(SkinPackShop, AWatchedVideoPaysThePackOnceAndAnEarlyCloseNothing) {
    struct Case {
        const char* name;
        Outcome outcome;
        bool paid;
    };
    for (const Case& c : {Case{"watched", Outcome::Watch, true},
                          Case{"closed early", Outcome::CloseEarly, false}}) {
        SCOPED_TRACE(c.name);
        PackAds p;
        p.shop->BuyPack();
        p.shop->BuyPack();  // a double tap while the video opens
        EXPECT_EQ(p.Asked(), 1);
        p.ads.World.Step(2);
        p.ads.Outcome(c.outcome);
        std::vector<int> earned = c.paid ? std::vector<int>{0, 1, 2, 3} : std::vector<int>{0, 1, 2};
        EXPECT_EQ(p.Earned(), earned);
        EXPECT_EQ(p.shop->GetGameObject().ActiveSelf(), !c.paid);
        EXPECT_EQ(SkinUnlocker::UnlockedHats(), c.paid ? 2 : 1);
        // Afterwards: a paid offer asks no second video; an unpaid one may try again.
        p.ads.Fill(bl::AdType::rewarded);
        p.shop->BuyPack();
        EXPECT_EQ(p.Asked(), c.paid ? 1 : 2);
    }
}

// A video given up while it loads frees the button: the next try gets its video and pays.
TEST(SkinPackShop, AVideoGivenUpWhileLoadingLetsThePlayerTryAgain) {
    PackAds p;
    // The loaded video goes to another request first, so the pack's has to wait for one.
    p.ads.Facade->CallReward(p.ads.Request("other"));
    p.ads.World.Step(2);
    p.ads.Outcome(Outcome::Watch);
    p.ads.Facade->AllowRewadedLongLoad = true;
    p.shop->BuyPack();
    ASSERT_TRUE(p.ads.Facade->LoadingShown());
    p.ads.Facade->CloseLoading();
    p.ads.Facade->AllowRewadedLongLoad = false;
    p.ads.Fill(bl::AdType::rewarded);
    p.shop->BuyPack();
    EXPECT_EQ(p.Asked(), 1);
    p.ads.World.Step(2);
    p.ads.Outcome(Outcome::Watch);
    EXPECT_EQ(p.Earned(), (std::vector<int>{0, 1, 2, 3}));
}

TEST(SkinPackShop, ARewardArrivingAfterTheWindowClosedPaysNothing) {
    struct Case {
        const char* name;
        bool destroy;  // the window gone with its scene, or only closed
    };
    for (const Case& c : {Case{"closed", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        PackAds p;
        p.shop->BuyPack();
        ASSERT_EQ(p.Asked(), 1);
        if (c.destroy) {
            p.ads.Engine().Destroy(p.shop->GetGameObject());
        } else {
            p.shop->GetGameObject().SetActive(false);
        }
        p.ads.World.Step(2);
        p.ads.Outcome(Outcome::Watch);
        EXPECT_EQ(p.Earned(), (std::vector<int>{0, 1, 2}));
        EXPECT_EQ(SkinUnlocker::UnlockedHats(), 1);
    }
}
