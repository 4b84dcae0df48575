// How teams are told apart: with the colour-blind option every team wears its palette colour
// on its regions, balls, units in flight and share bar, and the battle itself plays the same.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/BattleSettings.h"
#include "battle/PoolUnits.h"
#include "battle/Presentation.h"
#include "battle/Unit.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "skins/SkinSystem.h"
#include "tests/battle/StageRig.h"

namespace {

bool SameRgb(bl::Color a, bl::Color b) {
    return std::abs(a.r - b.r) < 1e-3f && std::abs(a.g - b.g) < 1e-3f &&
           std::abs(a.b - b.b) < 1e-3f;
}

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

void ColourBlind(bl::Engine& engine) {
    Keys::ColorBlind.Write(engine, 1);
}

}  // namespace

TEST(TeamColours, AColourBlindStageWearsThePaletteOnRegionsBallsUnitsAndTheShareBar) {
    bl::Log quiet;
    BattleSettings settings =
        BattleSettings::Load(std::string(BLOBLANDS_DATA) + "/battle.json", quiet);
    ASSERT_FALSE(settings.PaletteFractions.empty());
    auto teamColour = [&](int fraction) {
        return fraction < 0 ? settings.PaletteNeutral
                            : settings.PaletteFractions.at(static_cast<std::size_t>(fraction));
    };
    Battle battle(12, /*bot=*/true, {}, ColourBlind);  // a stage with four enemies
    battle.world.Step(3);
    auto check = [&] {
        for (Node* node : battle.manager->Nodes) {
            SCOPED_TRACE("state " + std::to_string(node->StateIndex));
            bl::Color want = teamColour(node->Fraction());
            EXPECT_TRUE(SameRgb(node->Region()->Tint, want)) << node->Region()->Tint.ToHex();
            const bl::Sprite* ball = node->SkinSprite()->Sprite.get();
            EXPECT_TRUE(Wears(ball, want));
            EXPECT_TRUE(Wears(ball ? ball->Small().get() : nullptr, want)) << "small ball";
        }
    };
    check();
    auto* bar = battle.world.GetEngine().FindObjectOfType<ProgressBar>();
    ASSERT_NE(bar, nullptr);
    ASSERT_GE(bar->Sliders.size(), 6u);
    for (int fraction = -1; fraction <= 4; ++fraction) {
        SCOPED_TRACE(fraction);
        EXPECT_TRUE(SameRgb(bar->Sliders[static_cast<std::size_t>(fraction + 1)]->Color,
                            teamColour(fraction)));
    }
    // Units in flight and nodes captured since carry the colour of their team too.
    int flying = 0;
    for (int second = 0; second < 40 && flying == 0; ++second) {
        battle.world.StepSeconds(1);
        for (Unit* unit : PoolUnits::Current()->Units()) {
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

TEST(TeamColours, TheColourBlindPaletteChangesTheLookButNotTheBattle) {
    std::vector<std::string> plainTrace;
    {
        Battle plain(12, /*bot=*/true);
        plain.world.StepSeconds(40);
        plainTrace = plain.trace;
        // Without the option the regions keep their flags' colours.
        for (Node* node : plain.manager->Nodes) {
            auto skin = SkinSystem::GetSkin(node->Fraction());
            ASSERT_TRUE(skin && skin->FractionSkin());
            EXPECT_TRUE(SameRgb(node->Region()->Tint, skin->FractionSkin()->FractionColor));
        }
    }
    Battle palette(12, /*bot=*/true, {}, ColourBlind);
    palette.world.StepSeconds(40);
    EXPECT_EQ(palette.trace, plainTrace);
    EXPECT_GT(plainTrace.size(), 5u) << "sends and captures happened";
}
