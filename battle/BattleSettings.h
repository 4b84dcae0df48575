#pragma once
// The battle's tuning values and template pictures, read from data/battle.json: the pool
// size, the node's markers and label, the unit's size, the look of the regions.

#include <filesystem>
#include <memory>
#include <vector>

#include "model/Fraction.h"
#include "platform/render/Color.h"
#include "platform/runtime/Vector.h"

namespace bl {
class Log;
}

// Most units the pool may make ready at the start of a stage (a swarm of 3000 is the largest
// battle the game is measured with).
inline constexpr int c_max_pool_start_units = 3000;

struct PlacedSprite {
    bl::Vec2 Offset;  // node-local, world units at the node's own scale
    SpriteRef Sprite;
};

struct BattleSettings {
    int PoolUnitCount = 60;  // 1 … c_max_pool_start_units
    float NodeTemplateScale = 0.5f;
    float NodePickRadius = 0.2f;  // world units at the placed scale: the node's collider
    // Logical screen pixels: a press or release this far beyond the drawn ball still picks
    // the node, and every node picks within at least this diameter.
    float NodePickMargin = 10;
    float NodePickMinDiameter = 44;
    bl::Vec2 CountOffset{0, 0.22f};
    float CountSize = 0.12f;
    bl::Color CountColor = bl::Color::White();
    bl::Color CountOutline{0.1f, 0.12f, 0.23f, 1};
    // Logical pixels: the count's font is never drawn smaller (its digits then stand about
    // 13 px tall) and its dark rim never thinner, whatever the stage's zoom.
    float CountMinPixels = 18;
    float CountOutlinePixels = 2;
    PlacedSprite AddStatus, PauseStatus, Shadow, TutorialHand;
    float UnitColliderRadius = 0.045f;
    float UnitSpriteScale = 0.011f;
    // Logical pixels a unit's ball (and its team shape with it) is drawn across at least.
    float UnitMinPixels = 8;
    bl::Color RegionOutline{1, 1, 1, 0.7f};
    float RegionOutlineWidth = 0.025f;
    // The team pattern over a region: marks this far apart, each reaching this far (world
    // units; at the widest stage zoom about 34 and 4 pixels).
    float PatternSpacing = 0.55f;
    float PatternMarkRadius = 0.07f;
    // The colour-blind team palette ("ColorBlindPalette"): neutral, then the player and the
    // enemies in fraction order, chosen so that every pair stays far apart under protanopia,
    // deuteranopia and tritanopia. Empty when the data has none (the flags keep their colours).
    bl::Color PaletteNeutral{0.66f, 0.66f, 0.66f, 1};
    std::vector<bl::Color> PaletteFractions;

    // Reads `file`; a missing file or a bad field is reported (file and field) and the
    // default kept, so the battle always starts.
    static BattleSettings Load(const std::filesystem::path& file, bl::Log& log);
};
