// The outfit parts of the real menu scene, driven through the pointer: the arrows beside the
// preview ball, the random-skin upgrade and its new-skin window, the shop's tabs and cells, and
// the skin-pack window. Set BLOBLANDS_UI_LOOK to a folder to also get pictures of the chooser,
// a shop page and the pack window.

#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>

#include "ads/AdsWork.h"
#include "economy/Money.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/MenuScene.h"
#include "skins/FlagComplectPanel.h"
#include "skins/PreviewBall.h"
#include "skins/SkinBuyElement.h"
#include "skins/SkinPackShop.h"
#include "skins/SkinShop.h"
#include "tests/fixtures/RenderDiff.h"
#include "tests/fixtures/UiDriver.h"
#include "tests/skins/MenuRig.h"

namespace {

using bl::test::ClickButton;

// Brings up the real menu scene on a headless world. The stored values are written before the
// scene is registered and loaded, so whatever reads them during loading or in the first three
// frames finds them. The tests then find objects by name, press them through the pointer and read
// the result from the stored keys and the components.
struct Menu {
    explicit Menu(int coins) {
        Keys::Money.Write(e, coins);
        Keys::Music.Write(e, 1);
        Keys::Gdrp.Write(e, 1);
        RegisterMenuScene(e);
        e.Scenes().LoadScene(c_menu_scene);
        world.Step(3);
    }
    // False for a missing object as well as for one hidden by itself or by an inactive parent, so
    // a false answer does not prove that the name exists.
    bool Shown(const char* name) {
        bl::GameObject* o = e.Find(name);
        return o != nullptr && o->ActiveInHierarchy();
    }
    // Reads the button's flag only, whether or not the button can be seen. An object found under
    // the name must carry a Button.
    bool Usable(const char* name) {
        bl::GameObject* o = e.Find(name);
        return o != nullptr && o->GetComponent<bl::ui::Button>()->Interactable;
    }
    // Taps the middle of a child of the shown shop page.
    void TapCell(const char* page, std::size_t i) {
        // The page's first child holds the cells in order. `at` throws for an index past the last
        // one, so a wrong index fails the test.
        bl::GameObject* content = e.Find(page)->Children().at(0);
        auto rect = bl::ui::EnsureRect(*content->Children().at(i)).ScreenRect();
        bl::Vec2 at = rect.Center();
        world.PointerDown(at);
        world.PointerUp(at);
    }
    // Takes the same index as TapCell, so a test can tap a cell and then ask that very cell for
    // its state.
    SkinBuyElement& Cell(const char* page, std::size_t i) {
        bl::GameObject* content = e.Find(page)->Children().at(0);
        return *content->Children().at(i)->GetComponent<SkinBuyElement>();
    }
    void Picture(const char* file) {
        // Without the variable this returns before the two steps below, so a run with pictures is
        // two frames further on after each call.
        const char* dir = std::getenv("BLOBLANDS_UI_LOOK");
        if (dir == nullptr) {
            return;
        }
        world.Step(2);
        std::string error;
        auto path = std::filesystem::path(dir) / file;
        EXPECT_TRUE(
            bl::RenderDrawListToPng(world.GetBackend().LastFrame(), 540, 960, path.string(), error))
            << error;
    }

    // Must stay above `e`: members are initialised in the order of declaration, and `e` refers to
    // the engine inside this world.
    bl::test::HeadlessWorld world;
    bl::Engine& e = world.GetEngine();
};

}  // namespace

TEST(MenuSkins, TheArrowsBesideTheBallBrowseTheFlags) {
    Menu m(100);
    // All flags are unlocked here, so the flag arrows have a list to walk. The hat and face arrows
    // have no next entry yet.
    EXPECT_EQ(SkinUnlocker::UnlockedFlags(), static_cast<int>(SkinArray::AllFlags().size()));
    EXPECT_FALSE(m.Usable("PrevBody"));
    EXPECT_TRUE(m.Usable("NextBody"));
    EXPECT_FALSE(m.Usable("NextHat"));
    EXPECT_FALSE(m.Usable("NextFace"));
    auto* ball = m.e.Find("PreviewBall")->GetComponent<PreviewBall>();
    // Each click moves one position: from flag 0 to 1, then to 2.
    ASSERT_TRUE(ClickButton(m.world, "NextBody"));
    ASSERT_TRUE(ClickButton(m.world, "NextBody"));
    EXPECT_EQ(Keys::BodyId.Read(m.e), 2);
    EXPECT_EQ(ball->Flag(), SkinArray::Flag(2)->Flag);
    EXPECT_TRUE(m.Usable("PrevBody"));
    EXPECT_TRUE(m.Usable("PlayButton"));
    m.Picture("chooser.png");
}

TEST(MenuSkins, TheRandomSkinUpgradeUnlocksAHatOrFaceAndShowsTheNewSkinWindow) {
    Menu m(100);
    EXPECT_FALSE(m.Shown("NewSkinWindow"));
    ASSERT_TRUE(ClickButton(m.world, "SkinButton"));
    EXPECT_EQ(Money::MoneyCount(m.e), 0);
    // The draw may give a hat or a face, so only the sum is certain: one hat and one face to begin
    // with, plus the new skin, make 3.
    EXPECT_EQ(SkinUnlocker::UnlockedHats() + SkinUnlocker::UnlockedFaces(), 3);
    ASSERT_TRUE(m.Shown("NewSkinWindow"));
    // The window's ball and the menu's wear the new choice.
    auto* ball = m.e.Find("PreviewBall")->GetComponent<PreviewBall>();
    auto* shown = m.e.Find("NewSkinBall")->GetComponent<PreviewBall>();
    // Which kind was drawn is unknown, so the expected sprites come from the saved choice, which
    // has to match what both balls wear.
    SpriteRef hat = SkinArray::Hat(SkinSaver::SavedHatId(m.e))->Hat;
    SpriteRef eye = SkinArray::Face(SkinSaver::SavedFaceId(m.e))->Eye;
    EXPECT_EQ(ball->Hat(), hat);
    EXPECT_EQ(shown->Hat(), hat);
    EXPECT_EQ(shown->Eye(), eye);
    m.Picture("new_skin.png");
    ASSERT_TRUE(ClickButton(m.world, "NewSkinCloseButton"));
    EXPECT_FALSE(m.Shown("NewSkinWindow"));
}

TEST(MenuSkins, TheShopSellsAHatThenChoosesItAndTheArrowsReachIt) {
    Menu m(150);
    ASSERT_TRUE(ClickButton(m.world, "SkinShopButton"));
    EXPECT_TRUE(m.Shown("SkinShopPageFlags"));
    ASSERT_TRUE(ClickButton(m.world, "SkinShopTabHats"));
    EXPECT_FALSE(m.Shown("SkinShopPageFlags"));
    ASSERT_TRUE(m.Shown("SkinShopPageHats"));
    // Gives the page just switched on two frames before its cells are read and its rectangles used
    // for taps.
    m.world.Step(2);
    EXPECT_FALSE(m.Cell("SkinShopPageHats", 4).IsPurchased());
    // The first tap only buys: 150 coins drop to 50 and the chosen hat stays 0. The second tap, on
    // a cell now owned, chooses hat 4 and costs nothing.
    m.TapCell("SkinShopPageHats", 4);
    EXPECT_EQ(Money::MoneyCount(m.e), 50);
    EXPECT_TRUE(m.Cell("SkinShopPageHats", 4).IsPurchased());
    EXPECT_EQ(Keys::HatId.Read(m.e), 0);
    m.TapCell("SkinShopPageHats", 4);
    EXPECT_EQ(Keys::HatId.Read(m.e), 4);
    EXPECT_EQ(Money::MoneyCount(m.e), 50);
    EXPECT_TRUE(m.Cell("SkinShopPageHats", 4).UseStatus());
    m.Picture("shop.png");
    ASSERT_TRUE(ClickButton(m.world, "SkinShopCloseButton"));
    EXPECT_FALSE(m.Shown("SkinShopWindow"));
    // With a second hat unlocked, one of the two arrows must be usable whether the position is the
    // first or the last, so either will do.
    EXPECT_TRUE(m.Usable("PrevHat") || m.Usable("NextHat"));
}

TEST(MenuSkins, ThePackWindowOpensForTheGiftTrackAndItsCloseButtonHidesIt) {
    Menu m(0);
    EXPECT_FALSE(m.Shown("SkinPackWindow"));
    auto* shop = m.e.FindObjectOfType<SkinPackShop>(/*includeInactive=*/true);
    ASSERT_NE(shop, nullptr);
    ASSERT_TRUE(shop->TryOpen());
    EXPECT_TRUE(m.Shown("SkinPackWindow"));
    // The pack is looked up after TryOpen, so the cover is compared with the pack the window has
    // just opened for.
    const SkinPack& pack = SkinArray::Packs().at(static_cast<std::size_t>(shop->CurrentPackId));
    EXPECT_TRUE(m.Shown("SkinPackGetButton"));
    bl::GameObject* cover = m.e.Find("SkinPackCover");
    ASSERT_NE(cover, nullptr);
    EXPECT_EQ(cover->GetComponent<bl::ui::Image>()->Sprite, pack.Cover);
    m.Picture("skin_pack.png");
    // Without an ad façade the video button asks nothing and the window stays.
    ASSERT_TRUE(ClickButton(m.world, "SkinPackGetButton"));
    EXPECT_TRUE(m.Shown("SkinPackWindow"));
    ASSERT_TRUE(ClickButton(m.world, "SkinPackCloseButton"));
    EXPECT_FALSE(m.Shown("SkinPackWindow"));
    // Neither pressing the video button nor closing the window may leave a pack unlocked.
    EXPECT_TRUE(Keys::UnlockedPacks.Read(m.e).empty());
    auto* flags = m.e.FindObjectOfType<FlagComplectPanel>(/*includeInactive=*/true);
    ASSERT_NE(flags, nullptr);
    EXPECT_FALSE(flags->TryOpen());
}

// However tall the hat (the party hat, the viking horns, the wizard hat), the ball's outfit
// stays under the "LEVEL n" label: drawn with each hat, the menu differs from the menu without
// the ball only outside the label's rectangle.
TEST(MenuSkins, NoHatIsDrawnOverTheLevelLabel) {
    Menu m(100);
    auto* ball = m.e.Find("PreviewBall")->GetComponent<PreviewBall>();
    bl::GameObject* label = m.e.Find("LevelText");
    ASSERT_TRUE(ball && label);
    bl::ui::Rect box = bl::ui::EnsureRect(*label).ScreenRect();
    // The reference frame is drawn with the ball hidden and copied by value, because each later
    // frame is compared with it.
    ball->GetGameObject().SetActive(false);
    m.world.Step();
    const bl::DrawList bare = m.world.GetBackend().LastFrame();
    ball->GetGameObject().SetActive(true);
    // Keeps the loop from passing on an empty or very short list of hats.
    ASSERT_GE(SkinArray::AllHats().size(), 10u);
    for (std::size_t i = 0; i < SkinArray::AllHats().size(); ++i) {
        // Dresses the ball directly instead of through the chooser, so locked hats are tried too
        // and the stored choice stays as it was.
        ball->SetHat(SkinArray::Hat(static_cast<int>(i))->Hat);
        m.world.Step();
        bl::test::Changed changed =
            bl::test::CompareFrames(bare, m.world.GetBackend().LastFrame(), box);
        ASSERT_TRUE(changed.error.empty()) << changed.error;
        // Guards the check below: if the ball were not drawn at all, the label would also be
        // untouched and the test would pass for nothing.
        EXPECT_GT(changed.outside, 1000) << "hat " << i << ": the ball is drawn";
        EXPECT_EQ(changed.inside, 0) << "hat " << i << " covers the level label";
    }
}
