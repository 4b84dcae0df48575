#pragma once
// The battle's templates and physics layers: the node (ball, hat, face, markers, count label,
// pick collider), the unit (body, trigger, picture) and the state region display.

#include <span>
#include <vector>

#include "battle/BattleSettings.h"
#include "platform/audio/AudioSource.h"
#include "platform/runtime/Engine.h"

namespace bl {
class Physics2D;
}

// Nodes are picked by a point test on this layer (mask 256).
inline constexpr int c_node_layer = 8;
inline constexpr unsigned c_node_mask = 1u << c_node_layer;
// Units fly on one layer per fraction, so that the physics engine never pairs two units of
// one fraction (they pass through each other anyway); fractions past the last share it.
inline constexpr int c_first_unit_layer = 10;
inline constexpr int c_unit_layers = 6;
int UnitLayer(int fraction);
// Unit layers meet each other but not themselves; nothing meets the node layer.
void ConfigureBattleLayers(bl::Physics2D& physics);

// Sorting orders of the battle's displays.
inline constexpr int c_backdrop_order = -20;
inline constexpr int c_region_order = -10;
inline constexpr int c_node_order = 0;
inline constexpr int c_unit_order = 20;
inline constexpr int c_label_order = 40;

// The clips a node plays: hit, send, captured by the player, lost by the player.
struct NodeSounds {
    std::vector<bl::AudioClip> Damage, Attack, Get, Lose;
    // data/sounds/hit, pop, capture and lose.
    static NodeSounds Load(bl::Engine& engine);
};

bl::Template NodeTemplate(const BattleSettings& settings, const NodeSounds& sounds = {});
// The drag arrow: a line from a selected node to the pointer.
bl::Template ArrowTemplate();
bl::Template UnitTemplate(const BattleSettings& settings);
// The default unit, with the settings found in the engine's content folder.
bl::Template UnitTemplate(bl::Engine& engine);
// A state region display: the outline relative to the object, filled white (painted in its
// owner's colour by the outfit) with a light border.
void AddRegionDisplay(bl::GameObject& state, std::span<const bl::Vec2> outline,
                      const BattleSettings& settings);
