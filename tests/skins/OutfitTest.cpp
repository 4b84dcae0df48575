// Outfits on nodes and units, the colour test, and the stage's outfit system: the player in the
// chosen skins, neutral nodes in the neutral outfit, enemies in random outfits apart from the
// others, captured nodes repainted.

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "model/Keys.h"
#include "skins/ColorChecker.h"
#include "skins/FractionComplect.h"
#include "skins/SkinArray.h"
#include "skins/SkinSaver.h"
#include "skins/SkinSystem.h"
#include "tests/skins/SkinWorld.h"

using skintest::AddNode;
using skintest::AddUnit;
using skintest::Catalog;
using skintest::FakeNode;
using skintest::SkinWorld;

namespace {

// Twelve well-apart colours.
Catalog Twelve() {
    Catalog c;
    for (int i = 0; i < 12; ++i) {
        // Dividing by 11 spreads i = 0..11 over exactly 0..1. Flag 4 gets (0.364, 0.636, 0.5). The
        // closest pairs are three indices apart, where blue repeats: 3/11 = 0.273 in both red and
        // green, about 0.386 in distance. That is well above the 0.2 used below, so two different
        // flags of this catalogue can't count as similar.
        float t = static_cast<float>(i) / 11.0f;
        c.Flags.push_back({t, 1 - t, (i % 3) / 2.0f, 1});
    }
    c.Hats = 4;
    c.Faces = 4;
    return c;
}

// Checks the node's tint and pictures against the outfit's flag, hat and face. The tint is
// compared with the flag colour, so this doesn't suit a neutral node whose region shows a stage's
// land colour.
void ExpectWears(const FakeNode& node, const FractionComplect& outfit) {
    // A fatal assertion leaves just this helper, not the calling test. It is here because the next
    // lines dereference the flag skin.
    ASSERT_TRUE(outfit.FractionSkin());
    EXPECT_EQ(node.Region()->Tint, outfit.FractionSkin()->FractionColor);
    EXPECT_EQ(node.SkinSprite()->Sprite, outfit.FractionSkin()->Flag);
    // A missing hat is a valid outfit: the node must then show a null picture, not keep an earlier
    // one. The same goes for the face below.
    EXPECT_EQ(node.Hat(), outfit.FractionHat() ? outfit.FractionHat()->Hat : nullptr);
    EXPECT_EQ(node.Eye(), outfit.FractionFace() ? outfit.FractionFace()->Eye : nullptr);
    EXPECT_EQ(node.Mouth(), outfit.FractionFace() ? outfit.FractionFace()->Mouth : nullptr);
}

// Builds a skin holding nothing but a colour, which is enough for the colour comparison and needs
// no catalogue.
BodySkin Flag(bl::Color c) {
    BodySkin skin;
    skin.FractionColor = c;
    return skin;
}

}  // namespace

TEST(FractionComplect, PaintsRegionBallHatAndFaceOfANodeAndOnlyTheFlagOfAUnit) {
    SkinWorld w(Catalog{{{1, 0, 0, 1}, {0, 0, 1, 1}}, 2, 2});
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    FractionComplect outfit;
    outfit.SetFractionSkin(SkinArray::Flag(0));
    outfit.SetFractionHat(SkinArray::Hat(1));
    outfit.SetFractionFace(SkinArray::Face(1));

    FakeNode& node = AddNode(e, 0);
    outfit.PaintNode(&node);
    ExpectWears(node, outfit);
    outfit.PaintNode(nullptr);  // ignored; the remembered node stays

    auto& unit = AddUnit(e);
    // Painting a unit must not replace the remembered node: the setters below are expected to
    // repaint that node, not this unit.
    outfit.PaintUnit(unit);
    EXPECT_EQ(unit.SkinSprite()->Sprite, SkinArray::Flag(0)->Flag);

    // A setter repaints the node painted last at once.
    outfit.SetFractionSkin(SkinArray::Flag(1));
    outfit.SetFractionHat(SkinArray::Hat(0));
    // Flag 1 and hat 0 are new, while face 1 was set before the first painting and must survive
    // both repaints.
    ExpectWears(node, outfit);
    EXPECT_EQ(node.Region()->Tint, (bl::Color{0, 0, 1, 1}));

    // Once that node is gone, a setter only stores.
    e.Destroy(node.GetGameObject());
    // The frame after Destroy lets the removal finish before the next setter runs. The outfit
    // outlives the node here, so its memory of the node must not lead to a dead object.
    w.World().Step();
    outfit.SetFractionSkin(SkinArray::Flag(0));
    EXPECT_EQ(outfit.FractionSkin(), SkinArray::Flag(0));
}

TEST(FractionComplect, ANodeWithoutRegionKeepsNoColourButWearsTheRest) {
    SkinWorld w(Catalog{{{1, 0, 0, 1}}, 1, 1});
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    FractionComplect outfit;
    outfit.SetFractionSkin(SkinArray::Flag(0));
    outfit.SetFractionHat(SkinArray::Hat(0));
    FakeNode& node = AddNode(e, 0);
    // The region is taken away before painting, so PaintNode has to skip the tint and still go on
    // to the ball, hat and face.
    node.SetRegion(nullptr);
    outfit.PaintNode(&node);
    EXPECT_EQ(node.SkinSprite()->Sprite, SkinArray::Flag(0)->Flag);
    EXPECT_EQ(node.Hat(), SkinArray::Hat(0)->Hat);
    EXPECT_EQ(node.Eye(), nullptr) << "an outfit without a face shows none";
}

TEST(ColorChecker, ColoursCloserThanTheThresholdAreSimilar) {
    struct Case {
        bl::Color a, b;
        float threshold;
        bool similar;
    };
    // The distance is the straight-line one over red, green and blue: the first pair gives
    // sqrt(0.01 + 0.01) = 0.141. The comparison is strict, so 0.5 against a threshold of 0.5 is
    // not similar. 0.5 and 0.25 are exact in binary, so rounding can't blur those two cases.
    const std::vector<Case> cases = {
        {{1, 0, 0, 1}, {0.9f, 0.1f, 0, 1}, 0.2f, true},              // about 0.141 apart
        {{1, 0, 0, 1}, {0.8f, 0, 0.1f, 1}, 0.2f, false},             // about 0.224 apart
        {{0.3f, 0.4f, 0.5f, 1}, {0.3f, 0.4f, 0.5f, 0}, 0.2f, true},  // alpha is ignored
        {{0, 0, 0, 1}, {0.5f, 0, 0, 1}, 0.5f, false},                // exactly at the threshold
        {{0, 0, 0, 1}, {0.25f, 0, 0, 1}, 0.5f, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorChecker::Compare2ColorsSkin(Flag(c.a), Flag(c.b), c.threshold), c.similar)
            << c.a.ToHex() << " vs " << c.b.ToHex();
    }
}

TEST(SkinSystem, NeutralNodesWearTheNeutralOutfitAndGetNoRandomOne) {
    SkinWorld w(Twelve());
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    FakeNode& a = AddNode(e, -1);
    FakeNode& b = AddNode(e, -1);
    FakeNode& player = AddNode(e, 0);
    auto& system = e.CreateObject("Skins").AddComponent<SkinSystem>();
    system.StartSystem();

    // The list is sized by the highest fraction number plus one, here 0 + 1. The two nodes of
    // fraction -1 add no entry; their outfit is kept apart from the list.
    EXPECT_EQ(system.FractionsSkins().size(), 1u);
    EXPECT_EQ(a.Painter(), system.NeutralSkin());
    EXPECT_EQ(b.Painter(), system.NeutralSkin());
    EXPECT_EQ(a.Region()->Tint, SkinArray::Neutral()->Body->FractionColor);
    EXPECT_EQ(player.Painter(), system.FractionsSkins()[0]);
    // GetSkin is static and answers for the running system. Both -1 and a number past the end of
    // the list lead to the neutral outfit, so callers needn't check the range while a stage runs.
    EXPECT_EQ(SkinSystem::GetSkin(-1), system.NeutralSkin());
    EXPECT_EQ(SkinSystem::GetSkin(5), system.NeutralSkin()) << "a fraction without an outfit";
    EXPECT_EQ(SkinSystem::GetSkin(0), system.FractionsSkins()[0]);
}

TEST(SkinSystem, MissingFractionNumbersStillGetOutfitsInOrder) {
    SkinWorld w(Twelve());
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    AddNode(e, 0);
    FakeNode& enemy = AddNode(e, 3);
    auto& system = e.CreateObject("Skins").AddComponent<SkinSystem>();
    system.StartSystem();

    const auto& outfits = system.FractionsSkins();
    // Fractions 1 and 2 have no node but still get entries, so a fraction number can index the
    // list directly. The assertion is fatal because outfits[3] is read next.
    ASSERT_EQ(outfits.size(), 4u);
    EXPECT_EQ(enemy.Painter(), outfits[3]);
    // Compares each of the six pairs among four outfits, so enemies are checked against one
    // another as well as against the player.
    for (std::size_t i = 0; i < outfits.size(); ++i) {
        for (std::size_t j = i + 1; j < outfits.size(); ++j) {
            EXPECT_NE(outfits[i]->FractionSkin(), outfits[j]->FractionSkin()) << i << " " << j;
            EXPECT_FALSE(ColorChecker::Compare2ColorsSkin(*outfits[i]->FractionSkin(),
                                                          *outfits[j]->FractionSkin(), 0.2f));
        }
    }
}

TEST(SkinSystem, EnemiesNeverWearAFlagTooCloseToThePlayers) {
    // Player on red; flag 1 lies 0.141 from it and is redrawn, flag 2 lies 0.224 away and stays.
    const Catalog c{{{1, 0, 0, 1}, {0.9f, 0.1f, 0, 1}, {0.8f, 0, 0.1f, 1}}, 2, 2};
    // The draw is random, so one seed could pass by luck. Flags 0 and 1 both lie within 0.2 of the
    // player's red, which leaves flag 2 as the sole acceptable result whatever the seed.
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        SkinWorld w(c, {}, seed);
        bl::Engine& e = w.GetEngine();
        w.AddCatalog();
        AddNode(e, 0);
        AddNode(e, 1);
        auto& system = e.CreateObject("Skins").AddComponent<SkinSystem>();
        system.StartSystem();
        ASSERT_EQ(system.FractionsSkins().size(), 2u);
        EXPECT_EQ(system.FractionsSkins()[1]->FractionSkin(), SkinArray::Flag(2))
            << "seed " << seed;
        // The right flag must come from a successful redraw, not from giving up at the limit.
        EXPECT_EQ(w.Logged().Count("Out of iterations"), 0);
    }
}

TEST(SkinSystem, WithOneFlagEveryEnemyWearsItAfterTheRedrawLimit) {
    SkinWorld w(Catalog{{{1, 0, 0, 1}}, 1, 1});
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    AddNode(e, 0);
    AddNode(e, 2);
    auto& system = e.CreateObject("Skins").AddComponent<SkinSystem>();
    system.StartSystem();
    ASSERT_EQ(system.FractionsSkins().size(), 3u);
    // The single flag is at distance 0 from the player's, so each draw is refused until the limit
    // ends the search. The enemy then keeps that flag instead of going without one.
    EXPECT_EQ(system.FractionsSkins()[1]->FractionSkin(), SkinArray::Flag(0));
    EXPECT_EQ(system.FractionsSkins()[2]->FractionSkin(), SkinArray::Flag(0));
    // Nodes 0 and 2 make three outfits. Entries 1 and 2 each run out of draws, including number 1,
    // which has no node on the stage.
    EXPECT_EQ(w.Logged().Count("Out of iterations"), 2) << "once per enemy";
}

// A neutral outfit set up with the scene is worn by every neutral node instead of the
// catalogue's.
TEST(SkinSystem, TheSceneNeutralOutfitReplacesTheCataloguesOne) {
    SkinWorld w(Twelve());
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    FakeNode& neutral = AddNode(e, -1);
    auto& system = e.CreateObject("Skins").AddComponent<SkinSystem>();
    auto preset = std::make_shared<FractionComplect>();
    preset->SetFractionSkin(SkinArray::Flag(4));
    system.SetNuteralSkin(preset);
    system.StartSystem();

    // These compare pointers, so the system must use the preset object itself; a copy with the
    // same flag would fail.
    EXPECT_EQ(system.NeutralSkin(), preset);
    EXPECT_EQ(neutral.Painter(), preset);
    EXPECT_EQ(SkinSystem::GetSkin(-1), preset);
    EXPECT_EQ(neutral.Region()->Tint, SkinArray::Flag(4)->FractionColor);
}

TEST(SkinSystem, ThePlayerFollowsTheChosenIdsWhateverTheSceneSays) {
    SkinWorld w(Twelve());
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    // The ids are written before StartSystem, which reads them as it dresses the player. With
    // twelve flags, 14 % 12 = 2.
    Keys::BodyId.Write(e, 14);  // wraps to 2
    Keys::HatId.Write(e, 3);
    Keys::FaceId.Write(e, 1);
    FakeNode& node = AddNode(e, 0);
    auto& system = e.CreateObject("Skins").AddComponent<SkinSystem>();
    auto preset = std::make_shared<FractionComplect>();
    preset->SetFractionSkin(SkinArray::Flag(5));
    // The preset takes entry 0, the player's own, with flag 5. Finding flag 2 there afterwards
    // shows that the stored ids win over the scene.
    system.SetFractionsSkins({preset});
    system.StartSystem();

    const FractionComplect& player = *system.FractionsSkins()[0];
    EXPECT_EQ(player.FractionSkin(), SkinArray::Flag(2));
    EXPECT_EQ(player.FractionHat(), SkinArray::Hat(3));
    EXPECT_EQ(player.FractionFace(), SkinArray::Face(1));
    ExpectWears(node, player);
    EXPECT_EQ(system.GetPlayerColor(), SkinArray::Flag(2)->FractionColor);
}

TEST(SkinSystem, ACapturedNodeAtOnceWearsItsNewOwnersOutfit) {
    SkinWorld w(Twelve());
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    AddNode(e, 0);
    FakeNode& node = AddNode(e, 1);
    auto& system = e.CreateObject("Skins").AddComponent<SkinSystem>();
    system.StartSystem();
    ExpectWears(node, *system.FractionsSkins()[1]);

    // Nothing calls the system here: the ownership change itself has to reach its listener, which
    // swaps the node's painter and repaints before the call returns.
    node.FractionChange(0);
    EXPECT_EQ(node.Painter(), system.FractionsSkins()[0]);
    ExpectWears(node, *system.FractionsSkins()[0]);
    auto& unit = AddUnit(e);
    node.Painter()->PaintUnit(unit);
    EXPECT_EQ(unit.SkinSprite()->Sprite, system.FractionsSkins()[0]->FractionSkin()->Flag)
        << "units sent afterwards wear the new flag";

    // Only entries 0 and 1 exist, so 9 falls back to the neutral outfit. That is also the painter
    // the node must still have after the system is destroyed.
    node.FractionChange(9);
    EXPECT_EQ(node.Painter(), system.NeutralSkin()) << "a fraction without an outfit";

    // The listener belongs to the stage's system: once it is gone, captures repaint nothing.
    std::shared_ptr<IPainter> before = node.Painter();
    e.Destroy(system.GetGameObject());
    w.World().Step();
    node.FractionChange(0);
    EXPECT_EQ(node.Painter(), before);
    // Without a running system the answer is null, not the neutral outfit, so code that may run
    // outside a stage has to check for it.
    EXPECT_EQ(SkinSystem::GetSkin(0), nullptr) << "no running system";
}

// The stage's land colour goes on the regions nobody owns, in the plain look and in the
// colour-blind one; the neutral ball keeps the neutral flag, owned regions their owner's colour,
// through captures and a return to neutral.
TEST(SkinSystem, NeutralRegionsWearTheStagesLandAndOwnedRegionsTheirOwnersColour) {
    const bl::Color sand{0.85f, 0.75f, 0.5f, 1};
    const bl::Color grey{0.5f, 0.5f, 0.5f, 1}, blue{0, 0.3f, 1, 1}, red{1, 0.2f, 0, 1};
    // The first colour is for neutral; the list is indexed by fraction, so blue goes to the player
    // (0) and red to the enemy (1).
    const SkinSystem::TeamPalette palette{grey, {blue, red}};
    struct Case {
        std::optional<bl::Color> land;
        bool colourBlind;
    };
    for (const Case& c : std::vector<Case>{{sand, false}, {sand, true}, {{}, false}, {{}, true}}) {
        SCOPED_TRACE((c.land ? "land " + c.land->ToHex() : std::string("no land")) +
                     (c.colourBlind ? ", colour-blind" : ""));
        SkinWorld w(Twelve());
        bl::Engine& e = w.GetEngine();
        w.AddCatalog();
        FakeNode& player = AddNode(e, 0);
        FakeNode& enemy = AddNode(e, 1);
        FakeNode& neutral = AddNode(e, -1);
        auto& system = e.CreateObject("Skins").AddComponent<SkinSystem>();
        // Land and Palette have to be set before StartSystem, which does the first painting.
        system.Land = c.land;
        if (c.colourBlind) {
            system.Palette = palette;
        }
        system.StartSystem();
        // Reads the flag colour through the running system, so it follows the palette when one is
        // set. For a neutral region with land, this differs from the tint.
        auto colourOf = [&](int fraction) {
            return SkinSystem::GetSkin(fraction)->FractionSkin()->FractionColor;
        };
        // With land, sand is expected in both looks. Without it, the region falls back to the
        // neutral flag's colour, which is grey in the colour-blind look.
        const bl::Color wantLand = c.land.value_or(colourOf(-1));
        EXPECT_EQ(colourOf(-1), c.colourBlind ? grey : SkinArray::Neutral()->Body->FractionColor)
            << "the neutral flag (balls, share bar) keeps its colour";

        EXPECT_EQ(neutral.Region()->Tint, wantLand);
        // The ball takes its picture from the neutral flag even while the region around it shows
        // the land colour.
        EXPECT_EQ(neutral.SkinSprite()->Sprite, system.NeutralSkin()->FractionSkin()->Flag);
        EXPECT_EQ(player.Region()->Tint, c.colourBlind ? blue : colourOf(0));
        EXPECT_EQ(enemy.Region()->Tint, c.colourBlind ? red : colourOf(1));
        EXPECT_NE(player.Region()->Tint, wantLand);

        neutral.FractionChange(0);
        EXPECT_EQ(neutral.Region()->Tint, player.Region()->Tint) << "taken by the player";
        neutral.FractionChange(1);
        EXPECT_EQ(neutral.Region()->Tint, enemy.Region()->Tint) << "taken back by the enemy";
        // Land has to be applied on each return to neutral, not just at the start, or the region
        // would come back in the flag colour.
        neutral.FractionChange(-1);
        EXPECT_EQ(neutral.Region()->Tint, wantLand) << "neutral again";
        player.FractionChange(7);
        EXPECT_EQ(player.Region()->Tint, wantLand) << "a fraction without an outfit";
    }
}

// A neutral outfit set up with the scene outlives one stage: the next stage's land replaces
// the last one's, and a stage without one gives the flag colour back.
TEST(SkinSystem, AKeptNeutralOutfitTakesEachStagesOwnLand) {
    SkinWorld w(Twelve());
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    auto preset = std::make_shared<FractionComplect>();
    preset->SetFractionSkin(SkinArray::Flag(4));
    const bl::Color ice{0.83f, 0.93f, 0.98f, 1};
    // The order matters: the stage with land comes first, so a colour left behind in the shared
    // preset would show up as ice on the second stage instead of flag 4's colour.
    for (std::optional<bl::Color> land :
         {std::optional<bl::Color>{ice}, std::optional<bl::Color>{}}) {
        FakeNode& neutral = AddNode(e, -1);
        auto& system = e.CreateObject("Skins").AddComponent<SkinSystem>();
        system.SetNuteralSkin(preset);
        system.Land = land;
        system.StartSystem();
        EXPECT_EQ(neutral.Region()->Tint, land.value_or(SkinArray::Flag(4)->FractionColor));
        e.Destroy(system.GetGameObject());
        e.Destroy(neutral.GetGameObject());
        // Stepping here removes the old system and node before the next pass creates its own, so
        // the two stages don't overlap.
        w.World().Step();
    }
}

TEST(SkinSystem, AnEmptyCatalogueStartsWithoutCrashingAndSaysSo) {
    SkinWorld w(Catalog{{}, 0, 0, false});
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    FakeNode& node = AddNode(e, 1);
    AddNode(e, -1);
    auto& system = e.CreateObject("Skins").AddComponent<SkinSystem>();
    system.StartSystem();
    // Entries are still created for fractions 0 and 1 when there is no flag to give them, so
    // indexing by fraction stays valid.
    EXPECT_EQ(system.FractionsSkins().size(), 2u);
    EXPECT_EQ(node.SkinSprite()->Sprite, nullptr);
    EXPECT_EQ(w.Logged().Count("SkinSystem: the skin catalogue has no flags"), 1);
    EXPECT_EQ(w.Logged().Count("SkinSystem: no neutral outfit"), 1);
    // With no flag to take a colour from, the player's colour falls back to white.
    EXPECT_EQ(system.GetPlayerColor(), bl::Color::White());
}

TEST(SkinSystem, PaintStatesTintsEveryRegionWithTheColourAtReducedSaturation) {
    struct Case {
        bl::Color colour, want;
    };
    // No catalogue is loaded and no system created: PaintStates is static and works from its two
    // arguments alone.
    SkinWorld w;
    bl::Engine& e = w.GetEngine();
    std::vector<bl::SpriteRenderer*> regions;
    for (int i = 0; i < 3; ++i) {
        regions.push_back(&e.CreateObject("State").AddComponent<bl::SpriteRenderer>());
    }
    // Each channel moves towards the largest one, keeping 0.4 of its gap. For (0, 0, 0.5) that
    // gives 0.5 - 0.4 * 0.5 = 0.3 in red and green, with blue unchanged. Grey has no gap and stays
    // as it is.
    for (Case c : std::vector<Case>{{{1, 0, 0, 1}, {1, 0.6f, 0.6f, 1}},
                                    {{0, 0, 0.5f, 0.3f}, {0.3f, 0.3f, 0.5f, 1}},
                                    {{0.4f, 0.4f, 0.4f, 1}, {0.4f, 0.4f, 0.4f, 1}}}) {
        SkinSystem::PaintStates(regions, c.colour);
        for (auto* region : regions) {
            EXPECT_NEAR(region->Tint.r, c.want.r, 1e-6f) << c.colour.ToHex();
            EXPECT_NEAR(region->Tint.g, c.want.g, 1e-6f) << c.colour.ToHex();
            EXPECT_NEAR(region->Tint.b, c.want.b, 1e-6f) << c.colour.ToHex();
            // Alpha is set to 1 whatever the input, as the second case shows with its 0.3. No
            // arithmetic is involved, so the comparison can be exact.
            EXPECT_EQ(region->Tint.a, 1.0f);
        }
    }
}
