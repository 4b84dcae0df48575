// How teams are told apart: with the colour-blind option every team wears its palette colour
// on its regions, balls, units in flight and share bar, and the battle itself plays the same.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleSettings.h"
#include "battle/PoolUnits.h"
#include "battle/ProgressBar.h"
#include "battle/RegionPattern.h"
#include "battle/TeamShape.h"
#include "battle/Unit.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Image.h"
#include "scenes/GameplayScene.h"
#include "skins/SkinSystem.h"
#include "tests/battle/StageRig.h"

namespace {

// The tests run whole battles without a screen, step them in simulated time and compare what the
// live nodes, units and share bar show with the loaded settings or skins. The colour tests set the
// option at the start and let the same checks follow ownership as it changes. The shape tests
// first check the pure functions for shapes and pattern points, then a running battle, then the
// sizes in the shipped data. Colours go through this comparison, which allows 1e-3 per channel for
// float rounding and ignores alpha.
bool SameRgb(bl::Color a, bl::Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f &&
           std::abs(a.b - b.b) < 1e-3f;
}

// One matching vertex is enough, so a sprite may mix the team colour with others. A null sprite
// wears nothing, which lets callers pass a missing small ball and get a failed expectation instead
// of a crash.
bool Wears(const bl::Sprite* sprite, bl::Color colour) {
    if (!sprite) {
        return false;
    }
    for (const bl::SpriteVertex& v : sprite->Vertices()) {
        if (SameRgb(v.color, colour)) {
            return true;
        }
    }
    return false;
}

// Has the form Battle takes as its last argument. A test that builds its scene by hand calls it
// before BuildGameplayScene, so the scene starts with the option on.
void ColourBlind(bl::Engine& engine) {
    Keys::ColorBlind.Write(engine, 1);
}

}  // namespace

// The same check runs twice on one battle, after three steps and again once units have flown, so
// any node captured in between is held to its new owner's colour.
TEST(TeamColours, AColourBlindStageWearsThePaletteOnRegionsBallsUnitsAndTheShareBar) {
    bl::Log quiet;
    BattleSettings settings =
        BattleSettings::Load(std::string(BLOBLANDS_DATA) + "/battle.json", quiet);
    // Stops here with a clear failure; with an empty palette the at() below would throw instead.
    ASSERT_FALSE(settings.PaletteFractions.empty());
    Battle battle(134, /*bot=*/true, {}, ColourBlind);  // stage 135, one with four enemies
    battle.world.Step(3);
    ASSERT_NE(battle.manager->CurrentStage.Layout, nullptr);
    const std::optional<bl::Color> land = battle.manager->CurrentStage.Layout->Land;
    // The share bar and the balls wear the palette's neutral; neutral regions the stage's land.
    auto teamColour = [&](int fraction) {
        // Fraction -1 is neutral and has no palette entry, so it is handled before the cast to an
        // unsigned index. Fractions from 0 up index the list, and at() throws when the palette is
        // too short for a team.
        return fraction < 0 ? settings.PaletteNeutral
                            : settings.PaletteFractions.at(static_cast<std::size_t>(fraction));
    };
    auto regionColour = [&](int fraction) {
        return fraction < 0 && land ? *land : teamColour(fraction);
    };
    // Reads each node's fraction when called, not when defined, so the second call expects the
    // colours of the owners at that moment.
    auto check = [&] {
        for (Node* node : battle.manager->Nodes) {
            SCOPED_TRACE("state " + std::to_string(node->StateIndex));
            bl::Color want = teamColour(node->Fraction());
            EXPECT_TRUE(SameRgb(node->Region()->Tint, regionColour(node->Fraction())))
                << node->Region()->Tint.ToHex();
            const bl::Sprite* ball = node->SkinSprite()->Sprite.get();
            EXPECT_TRUE(Wears(ball, want));
            // Small() is asked for only when there is a ball; otherwise nullptr goes to Wears and
            // the expectation fails.
            EXPECT_TRUE(Wears(ball ? ball->Small().get() : nullptr, want)) << "small ball";
        }
    };
    check();
    auto* bar = battle.world.GetEngine().FindObjectOfType<ProgressBar>();
    ASSERT_NE(bar, nullptr);
    // Six entries are needed: the neutral share at 0 and fractions 0 to 4 at 1 to 5. The loop
    // below indexes without a check of its own.
    ASSERT_GE(bar->Sliders.size(), 6u);
    // The share bar is shifted by one against the fractions: -1 reads slider 0 and 4 reads slider
    // 5.
    for (int fraction = -1; fraction <= 4; ++fraction) {
        SCOPED_TRACE(fraction);
        EXPECT_TRUE(SameRgb(bar->Sliders[static_cast<std::size_t>(fraction + 1)]->Color,
                            teamColour(fraction)));
    }
    // Units in flight and nodes captured since carry the colour of their team too.
    int flying = 0;
    // The bot picks the moment of its sends, so the loop looks once per second and stops at the
    // first second with a unit in the air, giving up after 40.
    for (int second = 0; second < 40 && flying == 0; ++second) {
        battle.world.StepSeconds(1);
        for (Unit* unit : PoolUnits::Current()->Units()) {
            // The pool's list also holds units that are not in flight, and these are passed over.
            if (unit->IsActive()) {
                ++flying;
                const bl::Sprite* ball = unit->SkinSprite()->Sprite.get();
                EXPECT_TRUE(
                    Wears(ball ? ball->Small().get() : nullptr, teamColour(unit->Fraction())));
            }
        }
    }
    EXPECT_GT(flying, 0);
    check();
}

// Both runs use the same stage and bot for the same 40 seconds, so equal traces mean the palette
// fed nothing back into the battle. The comparison relies on a run being repeatable.
TEST(TeamColours, TheColourBlindPaletteChangesTheLookButNotTheBattle) {
    // Declared outside the block because the plain battle ends with the block, before the second
    // one is built; its trace is all that carries over.
    std::vector<std::string> plainTrace;
    {
        Battle plain(12, /*bot=*/true);
        plain.world.StepSeconds(40);
        plainTrace = plain.trace;
        // Without the option owned regions keep their flags' colours, neutral ones the land's.
        const std::optional<bl::Color> land = plain.manager->CurrentStage.Layout->Land;
        for (Node* node : plain.manager->Nodes) {
            auto skin = SkinSystem::GetSkin(node->Fraction());
            // Covers both pointers before the expected colour is read through them.
            ASSERT_TRUE(skin && skin->FractionSkin());
            bl::Color want =
                node->Fraction() < 0 && land ? *land : skin->FractionSkin()->FractionColor;
            EXPECT_TRUE(SameRgb(node->Region()->Tint, want));
        }
    }
    Battle palette(12, /*bot=*/true, {}, ColourBlind);
    palette.world.StepSeconds(40);
    EXPECT_EQ(palette.trace, plainTrace);
    // Two empty traces would also be equal, so the comparison counts only when something happened.
    EXPECT_GT(plainTrace.size(), 5u) << "sends and captures happened";
}

// A stage's "Land" reaches the regions nobody owns in both looks; the owned ones and the share
// bar keep their team colours, and a stage without it shows the neutral flag's colour.
TEST(TeamColours, AStagesLandColourGoesOnItsNeutralRegionsOnly) {
    bl::Log quiet;
    BattleSettings settings =
        BattleSettings::Load(std::string(BLOBLANDS_DATA) + "/battle.json", quiet);
    const bl::Color ice = *bl::Color::FromHex("#D4EEF9");  // the fixture's land
    struct Case {
        const char* folder;
        bool colourBlind;
    };
    // Two fixtures times two looks: "land" declares a land colour and "square" does not.
    for (const Case& c :
         std::vector<Case>{{"land", false}, {"land", true}, {"square", false}, {"square", true}}) {
        SCOPED_TRACE(std::string(c.folder) + (c.colourBlind ? ", colour-blind" : ""));
        // Each case gets its own world, so neither the option nor a changed owner carries over to
        // the next.
        bl::test::HeadlessWorld world(1.0 / 60, 7);
        bl::Engine& engine = world.GetEngine();
        // Written before the scene is built, as is the colour-blind key, so that both are in place
        // when it starts.
        Keys::TutorFinish.Write(engine, true);
        if (c.colourBlind) {
            ColourBlind(engine);
        }
        GameplayOptions options;
        options.StagesDir = std::filesystem::path(BLOBLANDS_TEST_FIXTURES) / "battle" / c.folder;
        BuildGameplayScene(engine, options);
        world.Step(3);
        auto* manager = engine.FindObjectOfType<GameManager>();
        ASSERT_NE(manager, nullptr);
        // Nodes 0 and 1 are used by position further down, so the fixture's size is settled first.
        ASSERT_EQ(manager->Nodes.size(), 4u);
        auto flagColour = [](int fraction) {
            return SkinSystem::GetSkin(fraction)->FractionSkin()->FractionColor;
        };
        const bl::Color neutralFlag = c.colourBlind ? settings.PaletteNeutral : flagColour(-1);
        // The expected colour of neutral regions in this case; with "square" it is the same as
        // that of the neutral flag.
        const bl::Color land = std::string(c.folder) == "land" ? ice : neutralFlag;
        for (Node* node : manager->Nodes) {
            SCOPED_TRACE("state " + std::to_string(node->StateIndex));
            int f = node->Fraction();
            // Ownership is decided first, the look second. In the "land" colour-blind case
            // fraction -1 wants #D4EEF9 while fraction 0 wants the first palette entry.
            bl::Color want = f < 0 ? land
                             : c.colourBlind
                                 ? settings.PaletteFractions.at(static_cast<std::size_t>(f))
                                 : flagColour(f);
            EXPECT_TRUE(SameRgb(node->Region()->Tint, want)) << node->Region()->Tint.ToHex();
        }
        // Matters in the colour-blind cases, where the palette's neutral must have reached the
        // skin itself and the land colour must not have replaced it.
        EXPECT_TRUE(SameRgb(flagColour(-1), neutralFlag)) << "the neutral flag keeps its colour";
        auto* bar = engine.FindObjectOfType<ProgressBar>();
        ASSERT_TRUE(bar && !bar->Sliders.empty());
        EXPECT_TRUE(SameRgb(bar->Sliders[0]->Color, neutralFlag)) << "the bar's neutral share";

        // The neutral state 1 changes hands and comes back; its region follows.
        Node* taken = manager->Nodes[1];
        // The change of hands below means something only if this node starts without an owner.
        ASSERT_LT(taken->Fraction(), 0);
        taken->FractionChange(0);
        // Node 0 serves as the sample of fraction 0's colour in either look, so the fixture has to
        // give that node to fraction 0.
        EXPECT_TRUE(SameRgb(taken->Region()->Tint, manager->Nodes[0]->Region()->Tint));
        // Going back to neutral must bring the land colour back, so the tint has to be worked out
        // at each change of owner and not just when the stage is built.
        taken->FractionChange(-1);
        EXPECT_TRUE(SameRgb(taken->Region()->Tint, land));
    }
}

TEST(TeamShapes, EachFractionOfAStageHasItsOwnShapeAndNeutralNone) {
    std::vector<TeamShape> seen;
    // The most crowded stages hold the player and five enemies.
    for (int fraction = 0; fraction <= 5; ++fraction) {
        TeamShape shape = ShapeOf(fraction);
        // Looks among the shapes of the lower fractions before adding its own, so a repeated shape
        // is reported at the second fraction that has it.
        EXPECT_EQ(std::count(seen.begin(), seen.end(), shape), 0) << fraction;
        seen.push_back(shape);
        // Fewer than three points would enclose no area to draw.
        EXPECT_GE(ShapeOutline(shape, {0, 0}, 1).size(), 3u);
    }
    EXPECT_NE(ShapeOf(6), TeamShape::Disc) << "a seventh fraction is never taken for the player";
}

TEST(TeamShapes, PatternMarksStayInsideTheirRegionClearOfItsEdgesAndItsNode) {
    // A square and an L (the square without its upper right part).
    struct Case {
        std::vector<bl::Vec2> polygon;
        // The distance between marks, the inset from the region's edges, and the radius kept free
        // around the origin, where the node is taken to stand.
        float spacing, margin, clear;
        // Bounds instead of an exact count, so the layout of the marks may change. The square with
        // margin 0.1 leaves an area 1.8 wide, and spacing 0.4 must put 12 to 40 marks there. Where
        // both bounds are 0 the result has to be empty.
        std::size_t atLeast, atMost;
    };
    const std::vector<bl::Vec2> square{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    const std::vector<bl::Vec2> ell{{-1, -1},       {1, -1},    {1, -0.4f},
                                    {-0.4f, -0.4f}, {-0.4f, 1}, {-1, 1}};
    for (const Case& c :
         std::vector<Case>{{square, 0.4f, 0.1f, 0.3f, 12, 40},
                           {ell, 0.3f, 0.1f, 0.0f, 6, 40},
                           {square, 5.0f, 0.1f, 0.3f, 0, 0},            // larger than the region
                           {{{0, 0}, {1, 0}}, 0.2f, 0.0f, 0.0f, 0, 0},  // not a region
                           {square, 0.0f, 0.1f, 0.3f, 0, 0}}) {         // no spacing
        std::vector<bl::Vec2> points = PatternPoints(c.polygon, c.spacing, c.margin, c.clear);
        EXPECT_GE(points.size(), c.atLeast);
        EXPECT_LE(points.size(), c.atMost);
        for (bl::Vec2 p : points) {
            EXPECT_GE(std::hypot(p.x, p.y), c.clear);
            // The outer sides of both regions lie at 1, so margin 0.1 keeps marks within 0.9; the
            // 1e-4 absorbs float rounding.
            EXPECT_LE(std::abs(p.x), 1 - c.margin + 1e-4f);
            EXPECT_LE(std::abs(p.y), 1 - c.margin + 1e-4f);
            // Six corners mean the L. Its inner edges run along -0.4, and margin 0.1 moves the
            // limit to -0.5: a mark at (-0.45, 0) is past it on both axes and fails, while (-0.6,
            // 0) passes.
            if (c.polygon.size() == 6) {
                EXPECT_FALSE(p.x > -0.4f - c.margin + 1e-4f && p.y > -0.4f - c.margin + 1e-4f)
                    << "out of the L's cut-away corner: " << p.x << " " << p.y;
            }
        }
    }
}

// Looks at every node and active unit once per simulated second for a minute, so marks are
// compared before and after regions change hands.
TEST(TeamShapes, RegionsAndUnitsShowTheShapeOfTheirOwnerThroughCaptures) {
    Battle battle(12, /*bot=*/true);
    int captures = 0;
    int flying = 0;
    for (int second = 0; second < 60; ++second) {
        battle.world.StepSeconds(1);
        for (Node* node : battle.manager->Nodes) {
            auto* pattern = node->Region()->GetGameObject().GetComponent<RegionPattern>();
            ASSERT_NE(pattern, nullptr);
            SCOPED_TRACE("state " + std::to_string(node->StateIndex));
            if (node->Fraction() < 0) {
                // Shown() is an optional, and a node without an owner must leave it empty.
                EXPECT_FALSE(pattern->Shown().has_value());
            } else {
                EXPECT_EQ(pattern->Shown(), ShapeOf(node->Fraction()));
            }
        }
        for (Unit* unit : PoolUnits::Current()->Units()) {
            if (unit->IsActive()) {
                ++flying;
                // The list is indexed by the shape's number just below, so its order must follow
                // the order of TeamShape.
                ASSERT_FALSE(unit->_marks.empty());
                EXPECT_EQ(unit->_markSprite->Sprite,
                          unit->_marks[static_cast<std::size_t>(ShapeOf(unit->Fraction()))]);
            }
        }
    }
    for (const std::string& line : battle.trace) {
        // Adds 1 for each trace line holding the quoted word, as the comparison's bool converts to
        // a number.
        captures += line.find("\"capture\"") != std::string::npos;
    }
    // With few captures the loop would have seen hardly any region change its mark.
    EXPECT_GT(captures, 3);
    EXPECT_GT(flying, 0);
}

// At the widest zoom of any shipped stage a region's marks and a unit's silhouette still cover
// a few pixels of the 960-pixel-high screen.
TEST(TeamShapes, TheMarksAreLargeEnoughToReadAtTheWidestStageZoom) {
    bl::Log quiet;
    BattleSettings s = BattleSettings::Load(std::string(BLOBLANDS_DATA) + "/battle.json", quiet);
    float widest = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(BLOBLANDS_DATA) + "/stages")) {
        std::ifstream in(entry.path());
        // Parsing with exceptions off turns a malformed file into a value that is not an object,
        // so the next test skips it.
        auto j = nlohmann::json::parse(in, nullptr, false);
        if (j.is_object() && j.contains("ScreenSize")) {
            widest = std::max(widest, j["ScreenSize"].get<float>());
        }
    }
    // Without any ScreenSize the division below would be by zero.
    ASSERT_GT(widest, 0);
    // ScreenSize counts as half the visible height: a widest value of 6 would give 960 / 12 = 80
    // pixels per unit, and a mark radius would then need at least 5 / 80 = 0.0625 units.
    float pixelsPerUnit = 960 / (2 * widest);
    EXPECT_GE(s.PatternMarkRadius * pixelsPerUnit, 5) << "region mark radius in pixels";
    // The scale cancels out, leaving spacing of at least four radii. Two neighbours take up one
    // radius each, so a gap of at least a full mark's width stays between them.
    EXPECT_GE(s.PatternSpacing * pixelsPerUnit, 4 * s.PatternMarkRadius * pixelsPerUnit)
        << "marks far enough apart to read one by one";
    // A unit's silhouette reaches 10.5 ball units out (a ball has radius 5).
    EXPECT_GE(10.5f * s.UnitSpriteScale * pixelsPerUnit, 6) << "unit silhouette in pixels";
}
