// The skin shop: pages built from the catalogue with owned and for-sale cells, buying for 100
// coins with the balance checked first and never twice, choosing an owned skin, the in-use
// marker, and the grid height of the content area.

#include <gtest/gtest.h>

#include "economy/Money.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "skins/FitContentObject.h"
#include "skins/SkinBuyElement.h"
#include "skins/SkinShop.h"
#include "tests/skins/MenuRig.h"

using skintest::MenuRig;
using skintest::Saved;
using skintest::Skins;

namespace {

// A menu rig with one shop page of `type` under a canvas.
struct ShopRig {
    // The coin balance and the `before` step are written inside the rig's setup callback, so the
    // saved lists and chosen ids are in place when the rig starts its menu.
    ShopRig(SkinType type, int coins, std::function<void(bl::Engine&)> before)
        : rig(Skins(3, 4, 4), [=](bl::Engine& e) {
              Keys::Money.Write(e, coins);
              // The flag page test passes nullptr here, and calling an empty std::function throws.
              if (before) {
                  before(e);
              }
          }) {
        bl::Engine& e = rig.Engine();
        auto& canvas = bl::ui::CreateCanvas(e, "Canvas").GetGameObject();
        content = &bl::ui::CreateUiObject(canvas, "Content");
        shop = &e.CreateObject("Shop").AddComponent<SkinShop>();
        shop->_type = type;
        shop->_cellTemplate = SkinShopCellTemplate({150, 170});
        shop->_content = bl::Handle<bl::GameObject>(content);
        shop->_menuSkin = bl::Handle<MenuSkinChoose>(rig.Chooser);
        // The step comes after all the shop's fields are set, so the page builds with its type,
        // template and content known. Tests read the cells as soon as this constructor returns.
        rig.World.World().Step();
    }
    // Child i of the content is the cell of skin id i. The lookup relies on the children being
    // cells and nothing else.
    SkinBuyElement& Cell(std::size_t i) {
        return *content->Children().at(i)->GetComponent<SkinBuyElement>();
    }
    // Goes through the button's click event as a player's tap does, so the cell itself decides
    // between buying and choosing.
    void Tap(std::size_t i) { Cell(i)._button->OnClick.Invoke(); }
    int Coins() { return Money::MoneyCount(rig.Engine()); }

    // Declared first, so it is built before the pointers below and destroyed after them. Both
    // point at objects of this rig's engine and are valid only while it lives.
    MenuRig rig;
    bl::GameObject* content = nullptr;
    SkinShop* shop = nullptr;
};

}  // namespace

TEST(SkinShop, APageShowsEverySkinOfItsKindOwnedOrForSaleWithTheChosenOneInUse) {
    ShopRig s(SkinType::hat, 100, [](bl::Engine& e) {
        Saved({0}, {0, 2}, {0})(e);
        Keys::HatId.Write(e, 2);
    });
    ASSERT_EQ(s.content->Children().size(), 4u);
    struct Want {
        bool purchased, coin, use;
    };
    // Hats 0 and 2 are saved as owned and 2 is the chosen one, so the cells read owned, for sale,
    // in use, for sale.
    const Want want[] = {
        {true, false, false}, {false, true, false}, {true, false, true}, {false, true, false}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        SkinBuyElement& cell = s.Cell(i);
        EXPECT_EQ(cell.ID, static_cast<int>(i));
        EXPECT_EQ(cell.Skin(), SkinArray::Hat(static_cast<int>(i)));
        EXPECT_EQ(cell.IsPurchased(), want[i].purchased);
        EXPECT_EQ(cell.CoinStatus(), want[i].coin);
        // The status above is the cell's own answer, while this is the object the player sees; the
        // two have to agree.
        EXPECT_EQ(cell._coinObject->ActiveSelf(), want[i].coin);
        EXPECT_FALSE(cell._adObject->ActiveSelf()) << "the video price never shows";
        EXPECT_EQ(cell._useObject->ActiveSelf(), want[i].use);
        // The price text is filled in on owned cells too; only the coin object around the sale is
        // hidden there.
        EXPECT_EQ(cell._costText->String, "100");
        EXPECT_EQ(cell.HatImage->Sprite, SkinArray::Hat(static_cast<int>(i))->Hat);
        EXPECT_FALSE(cell.FlagImage->GetGameObject().ActiveSelf()) << "a hat shows no flag";
    }
}

// Each kind fills only its own pictures of a cell; the others stay as the cell template shows
// them (hidden: the plain ball).
TEST(SkinShop, ACellShowsThePicturesOfItsSkinsKindOnly) {
    struct Case {
        SkinType type;
        bool flag, hat, eye, mouth;
    };
    for (const Case& c : {Case{SkinType::flag, true, false, false, false},
                          Case{SkinType::hat, false, true, false, false},
                          Case{SkinType::face, false, false, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        ShopRig s(c.type, 100, Saved({0}, {0}, {0}));
        // Cell 1 is for sale on the hat and face pages but owned on the flag page, because the
        // menu's start unlocks every flag. The pictures shown must not depend on that.
        SkinBuyElement& cell = s.Cell(1);
        EXPECT_EQ(cell.FlagImage->GetGameObject().ActiveSelf(), c.flag);
        EXPECT_EQ(cell.HatImage->GetGameObject().ActiveSelf(), c.hat);
        EXPECT_EQ(cell.EyeImage->GetGameObject().ActiveSelf(), c.eye);
        EXPECT_EQ(cell.MouthImage->GetGameObject().ActiveSelf(), c.mouth);
        if (c.type == SkinType::face) {
            EXPECT_EQ(cell.EyeImage->Sprite, SkinArray::Face(1)->Eye);
            EXPECT_EQ(cell.MouthImage->Sprite, SkinArray::Face(1)->Mouth);
        } else if (c.type == SkinType::flag) {
            EXPECT_EQ(cell.FlagImage->Sprite, SkinArray::Flag(1)->Flag);
        }
    }
}

TEST(SkinShop, BuyingTakesExactlyThePriceUnlocksAndSavesButDoesNotChoose) {
    ShopRig s(SkinType::hat, 100, Saved({0}, {0}, {0}));
    bl::Engine& e = s.rig.Engine();
    // The menu's start has already reported the flags it unlocked, so the test compares with this
    // count instead of expecting an empty list.
    std::size_t reports = s.rig.Track->Reports.size();
    s.Tap(3);
    // A balance equal to the price is enough: 100 − 100 = 0.
    EXPECT_EQ(s.Coins(), 0);
    EXPECT_TRUE(s.Cell(3).IsPurchased());
    EXPECT_FALSE(s.Cell(3)._coinObject->ActiveSelf());
    EXPECT_EQ(s.rig.SavedHats(), (std::vector<int>{0, 3}));
    EXPECT_EQ(SkinArray::UnlockedHats().back(), SkinArray::Hat(3));
    // A second SaveFile on the same folder reads what has reached the disk, so a purchase held
    // only in memory would fail here.
    bl::SaveFile onDisk(e.Services().DataDir(), e.Log());
    EXPECT_EQ(onDisk.Get<std::vector<int>>(Keys::SavedBodyHatsArray.Name, {}),
              (std::vector<int>{0, 3}));
    EXPECT_EQ(s.rig.HatId(), 0) << "bought, not chosen";
    EXPECT_EQ(s.rig.Ball->Hat(), SkinArray::Hat(0)->Hat);
    EXPECT_EQ(s.rig.Track->Reports.size(), reports) << "a purchase is no unlock report";

    EXPECT_TRUE(s.rig.NextHat->Interactable) << "the arrows reach the bought hat";

    // The next tap chooses it and moves the in-use marker.
    s.Tap(3);
    EXPECT_EQ(s.rig.HatId(), 3);
    // Choosing an owned skin is free, so it works with an empty balance.
    EXPECT_EQ(s.Coins(), 0);
    EXPECT_TRUE(s.Cell(3)._useObject->ActiveSelf());
    EXPECT_FALSE(s.Cell(0)._useObject->ActiveSelf());
}

TEST(SkinShop, TooFewCoinsOrARepeatedTapBuyNothingMore) {
    struct Case {
        const char* name;
        int coins;
        int taps;
        int coinsAfter;
        std::vector<int> saved;
    };
    // 99 is one coin short of the price. The double tap starts with 250, enough for two purchases,
    // so the balance check alone would not stop a second payment: the first tap leaves 150 and the
    // second only chooses the face.
    for (const Case& c : {Case{"99 coins", 99, 1, 99, {0}}, Case{"no coins", 0, 3, 0, {0}},
                          Case{"a double tap", 250, 2, 150, {0, 1}}}) {
        SCOPED_TRACE(c.name);
        ShopRig s(SkinType::face, c.coins, Saved({0}, {0}, {0}));
        for (int i = 0; i < c.taps; ++i) {
            s.Tap(1);
        }
        EXPECT_EQ(s.Coins(), c.coinsAfter);
        EXPECT_EQ(SkinSaver::SavedBodyFaces(s.rig.Engine()), c.saved);
        // The saved list starts with face 0 alone, so two entries mean the purchase went through
        // and one means it was refused.
        EXPECT_EQ(s.Cell(1).IsPurchased(), c.saved.size() == 2);
        EXPECT_EQ(s.Cell(1)._coinObject->ActiveSelf(), c.saved.size() == 1);
        EXPECT_EQ(static_cast<std::size_t>(SkinUnlocker::UnlockedFaces()), c.saved.size());
    }
    // A cell bought but not yet chosen refuses a direct purchase too.
    ShopRig s(SkinType::face, 500, Saved({0}, {0}, {0}));
    s.Tap(2);
    // Calls the purchase directly, past the tap's choice between buying and choosing. The tap took
    // 500 to 400, and the purchase itself has to refuse the second payment.
    s.Cell(2).TryBuyUpgrade();
    EXPECT_EQ(s.Coins(), 400);
}

TEST(SkinShop, ASkinUnlockedElsewhereIsNotSoldAgain) {
    ShopRig s(SkinType::hat, 300, Saved({0}, {0}, {0}));
    // Makes sure the page was built while hat 2 was still for sale; otherwise the tap below would
    // prove nothing.
    ASSERT_FALSE(s.Cell(2).IsPurchased());
    // A random unlock (or a pack) brings hat 2 while the page exists.
    ASSERT_TRUE(s.rig.Unlocker->OpenHat(2));
    // 300 coins would cover the price, so only the check for ownership can keep the balance whole.
    s.Tap(2);
    EXPECT_EQ(s.Coins(), 300) << "no coins for a hat already owned";
    EXPECT_TRUE(s.Cell(2).IsPurchased());
    EXPECT_EQ(s.rig.SavedHats(), (std::vector<int>{0, 2}));
    EXPECT_EQ(SkinUnlocker::UnlockedHats(), 2);

    // The page shown again marks such skins owned before any tap.
    ASSERT_TRUE(s.rig.Unlocker->OpenHat(3));
    // Hiding and showing the page is the refresh under test: neither a tap nor an engine step
    // comes between it and the checks.
    s.shop->GetGameObject().SetActive(false);
    s.shop->GetGameObject().SetActive(true);
    EXPECT_TRUE(s.Cell(3).IsPurchased());
    EXPECT_TRUE(s.Cell(3).UseStatus()) << "hat 3 is the chosen one now";
    EXPECT_FALSE(s.Cell(2).UseStatus());
    EXPECT_EQ(s.Coins(), 300);
}

TEST(SkinShop, TheFlagPageOwnsEveryFlagAndATapChoosesIt) {
    // No flags are saved beforehand; the menu's start unlocks all three before the page is built.
    ShopRig s(SkinType::flag, 100, nullptr);
    int raised = 0;
    s.rig.Chooser->OnChangeFlag.AddListener([&] { ++raised; });
    ASSERT_EQ(s.content->Children().size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_TRUE(s.Cell(i).IsPurchased());
        EXPECT_FALSE(s.Cell(i)._coinObject->ActiveSelf());
    }
    s.Tap(2);
    EXPECT_EQ(s.rig.BodyId(), 2);
    // One tap raises the flag event once, so listeners do not repaint twice for a single choice.
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(s.rig.Ball->SkinSprite()->Sprite, SkinArray::Flag(2)->Flag);
    EXPECT_EQ(s.Coins(), 100);
    EXPECT_TRUE(s.Cell(2)._useObject->ActiveSelf());
}

TEST(SkinShop, IsSkinUnlockedRefusesAnEmptyReference) {
    // No rig is built, so the static call has to reject the null reference without any menu or
    // page around it.
    EXPECT_THROW(SkinShop::IsSkinUnlocked(nullptr), std::invalid_argument);
}

TEST(FitContentObject, SetsTheHeightForTheRowsOfCells) {
    struct Case {
        const char* name;
        float width;
        int cells;
        float height;
    };
    // Columns are the width divided by the cell width, rounded down, and at least one; spacing
    // does not count, so 450 / 150 gives 3. Rows are rounded up, and each adds 150 + 10, the last
    // one too, on top of the padding of 20. Ten cells in 3 columns make 4 rows: 20 + 4 × 160 =
    // 660. With no cells only the padding is left.
    for (const Case& c :
         {Case{"3 columns, 4 rows", 500, 10, 660}, Case{"exactly 3 cells wide", 450, 9, 500},
          Case{"narrower than one cell: one column", 100, 3, 500},
          Case{"no width at all", 0, 2, 340}, Case{"no cells", 500, 0, 20}}) {
        SCOPED_TRACE(c.name);
        skintest::SkinWorld w;
        bl::Engine& e = w.GetEngine();
        auto& canvas = bl::ui::CreateCanvas(e, "Canvas").GetGameObject();
        auto& content = bl::ui::CreateUiObject(canvas, "Content");
        auto& rect = bl::ui::EnsureRect(content);
        // The height starts at 1, which no case expects, so a Fit that did nothing would fail
        // every case.
        rect.Place({0.5f, 1}, {c.width, 1});
        auto& grid = content.AddComponent<bl::ui::GridLayoutGroup>();
        grid.CellSize = {150, 150};
        grid.Spacing = {10, 10};
        // Top and bottom differ, so a height built from the bottom padding, or from both, would
        // miss every expected value.
        grid.Padding.Top = 20;
        grid.Padding.Bottom = 35;  // not counted
        for (int i = 0; i < c.cells; ++i) {
            bl::ui::CreateUiObject(content, "Cell");
        }
        auto& fit = content.AddComponent<FitContentObject>();
        fit._content = bl::Handle<bl::ui::RectTransform>(&rect);
        fit._grid = bl::Handle<bl::ui::GridLayoutGroup>(&grid);
        // Called directly with no engine step, so the cells have to be in the content and both
        // handles set by now.
        fit.Fit();
        EXPECT_FLOAT_EQ(rect.SizeDelta.y, c.height);
        EXPECT_FLOAT_EQ(rect.SizeDelta.x, c.width) << "the width setting stays";
    }
}
