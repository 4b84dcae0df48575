// The menu's outfit chooser: the refresh from the chosen ids, browsing the unlocked lists in
// unlock order without leaving them, a chosen skin that is not unlocked, the shop's direct
// choice, and the flag guard of the start button.

#include <gtest/gtest.h>

#include "skins/FractionComplect.h"
#include "skins/SkinFlagChecker.h"
#include "tests/skins/MenuRig.h"

using skintest::MenuRig;
using skintest::Saved;
using skintest::Skins;

namespace {

struct Usable {
    bool prevBody, nextBody, prevHat, nextHat, prevFace, nextFace;
    bool operator==(const Usable&) const = default;
};

Usable Arrows(const MenuRig& rig) {
    return {rig.PrevBody->Interactable, rig.NextBody->Interactable, rig.PrevHat->Interactable,
            rig.NextHat->Interactable,  rig.PrevFace->Interactable, rig.NextFace->Interactable};
}

std::ostream& operator<<(std::ostream& out, const Usable& u) {
    return out << u.prevBody << u.nextBody << " " << u.prevHat << u.nextHat << " " << u.prevFace
               << u.nextFace;
}

}  // namespace

TEST(MenuSkinChoose, AFreshInstallShowsTheFirstSkinsWithOnlyTheNextFlagArrow) {
    struct Case {
        const char* name;
        int flags;
        Usable want;
    };
    for (const Case& c : {Case{"five flags", 5, {false, true, false, false, false, false}},
                          Case{"one flag", 1, {false, false, false, false, false, false}}}) {
        SCOPED_TRACE(c.name);
        MenuRig rig(Skins(c.flags, 4, 4));
        EXPECT_EQ(rig.Chooser->flagId, 0);
        EXPECT_EQ(rig.Chooser->hatId, 0);
        EXPECT_EQ(rig.Chooser->faceId, 0);
        EXPECT_EQ(Arrows(rig), c.want);
        // The ball wears flag 0, hat 0, face 0 through the chooser's own outfit.
        EXPECT_EQ(rig.Ball->Painter(), rig.Chooser->fractionComplect);
        EXPECT_EQ(rig.Ball->SkinSprite()->Sprite, SkinArray::Flag(0)->Flag);
        EXPECT_EQ(rig.Ball->Hat(), SkinArray::Hat(0)->Hat);
        EXPECT_EQ(rig.Ball->Mouth(), SkinArray::Face(0)->Mouth);
    }
}

TEST(MenuSkinChoose, ArrowsBrowseHatsInUnlockOrderAndStopAtTheEnds) {
    MenuRig rig(Skins(1, 8, 2), Saved({0}, {0, 6, 2}, {0}));
    int raised = 0;
    rig.Chooser->OnChangeHat.AddListener([&] { ++raised; });
    struct Step {
        int press;
        int hatId;  // the chosen hat afterwards
        bool prev, next;
    };
    for (const Step& s : {Step{1, 6, true, true}, Step{1, 2, true, false}, Step{-1, 6, true, true},
                          Step{-1, 0, false, true}}) {
        SCOPED_TRACE(s.hatId);
        rig.Chooser->ChangeHat(s.press);
        EXPECT_EQ(rig.HatId(), s.hatId);
        EXPECT_EQ(rig.Ball->Hat(), SkinArray::Hat(s.hatId)->Hat) << "the ball follows";
        EXPECT_EQ(rig.PrevHat->Interactable, s.prev);
        EXPECT_EQ(rig.NextHat->Interactable, s.next);
    }
    EXPECT_EQ(raised, 4);

    // Presses past either end stay inside the list: nothing is chosen, nothing raised.
    rig.Chooser->ChangeHat(-1);
    rig.Chooser->ChangeHat(-5);
    EXPECT_EQ(rig.HatId(), 0);
    EXPECT_EQ(rig.Chooser->hatId, 0);
    rig.Chooser->ChangeHat(2);
    rig.Chooser->ChangeHat(1);
    rig.Chooser->ChangeHat(2147483647);
    EXPECT_EQ(rig.HatId(), 2);
    EXPECT_EQ(rig.Chooser->hatId, 2);
    EXPECT_EQ(raised, 5);
    // A press of 0 re-applies the skin at the position.
    rig.Chooser->ChangeHat(0);
    EXPECT_EQ(rig.HatId(), 2);
}

TEST(MenuSkinChoose, AChosenHatThatIsNotUnlockedHasNoPositionUntilAnArrowPicksOne) {
    struct Case {
        const char* name;
        int storedHat;
    };
    // Eight hats, 1 and 4 unlocked; 3 is locked and 11 wraps onto 3.
    for (const Case& c : {Case{"a locked hat", 3}, Case{"a stored id wrapping onto it", 11}}) {
        SCOPED_TRACE(c.name);
        MenuRig rig(Skins(1, 8, 2), [&](bl::Engine& e) {
            Saved({0}, {1, 4}, {0})(e);
            Keys::HatId.Write(e, c.storedHat);
        });
        EXPECT_EQ(rig.Chooser->hatId, -1);
        EXPECT_FALSE(rig.PrevHat->Interactable);
        EXPECT_TRUE(rig.NextHat->Interactable);
        EXPECT_EQ(rig.Ball->Hat(), SkinArray::Hat(3)->Hat) << "it is worn as chosen";
        rig.Chooser->ChangeHat(-1);  // out of the list: ignored
        EXPECT_EQ(rig.Chooser->hatId, -1);
        rig.Chooser->ChangeHat(1);
        EXPECT_EQ(rig.HatId(), 1) << "the first unlocked hat";
        EXPECT_EQ(rig.Chooser->hatId, 0);
    }
}

TEST(MenuSkinChoose, AShopChoiceKeepsThePositionsSoTheNextArrowStepsFromTheOldOne) {
    MenuRig rig(Skins(3, 8, 2), Saved({0, 1, 2}, {0, 6, 2}, {0}));
    int hats = 0, flags = 0;
    rig.Chooser->OnChangeHat.AddListener([&] { ++hats; });
    rig.Chooser->OnChangeFlag.AddListener([&] { ++flags; });
    rig.Chooser->GetSkin(SkinArray::Hat(2).get());
    EXPECT_EQ(rig.HatId(), 2);
    EXPECT_EQ(rig.Ball->Hat(), SkinArray::Hat(2)->Hat);
    EXPECT_EQ(rig.Chooser->hatId, 0);
    EXPECT_EQ(hats, 1);
    rig.Chooser->ChangeHat(1);
    EXPECT_EQ(rig.HatId(), 6) << "one step from position 0";

    rig.Chooser->GetSkin(SkinArray::Flag(2).get());
    EXPECT_EQ(rig.BodyId(), 2);
    EXPECT_EQ(flags, 1);

    // An empty reference and a skin the catalogue does not hold change nothing.
    HatSkin stranger;
    rig.Chooser->GetSkin(nullptr);
    rig.Chooser->GetSkin(&stranger);
    EXPECT_EQ(rig.HatId(), 6);
    EXPECT_EQ(hats, 2);
}

TEST(SkinFlagChecker, ShowsThePurchaseButtonAndFreesTheStartButtonForAnUnlockedFlag) {
    MenuRig rig(Skins(3, 2, 2), nullptr, {}, true, /*start=*/false);
    bl::Engine& e = rig.Engine();
    auto& buy = e.CreateObject("SkinBuyDisplayer");
    buy.SetActive(false);
    auto& start = e.CreateObject("PlayButton").AddComponent<bl::ui::Button>();
    start.Interactable = false;
    auto& checker = e.CreateObject("Checker").AddComponent<SkinFlagChecker>();
    checker._menuSkin = bl::Handle<MenuSkinChoose>(rig.Chooser);
    checker._skinBuyButton = bl::Handle<bl::GameObject>(&buy);
    checker._startButton = bl::Handle<bl::ui::Button>(&start);
    rig.World.World().Step();
    EXPECT_TRUE(buy.ActiveSelf());
    EXPECT_TRUE(start.Interactable);

    // A flag change runs the check again.
    start.Interactable = false;
    rig.Chooser->ChangeBody(1);
    EXPECT_EQ(rig.BodyId(), 1);
    EXPECT_TRUE(start.Interactable);
}
