#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "battle/TeamShape.h"
#include "model/Fraction.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Vector.h"

namespace bl {
class SpriteRenderer;
}  // namespace bl

// Grid points inside `polygon` (staggered rows `spacing` apart), each at least `margin` from its
// edges and `clearCentre` from the origin, where the node stands.
std::vector<bl::Vec2> PatternPoints(std::span<const bl::Vec2> polygon, float spacing, float margin,
                                    float clearCentre);

// The pattern over one region, on a child of the state object drawn just above the region.
class RegionPattern : public bl::Component {
public:
    // Region-local: where the marks go and how large they are.
    std::vector<bl::Vec2> Points;
    float MarkRadius = 0.07f;
    bl::Handle<bl::SpriteRenderer> _display;

    // Shows the pattern of `fraction`'s shape; nothing for neutral.
    void Show(int fraction);
    // The shape shown, nothing while neutral (or before the first Show).
    std::optional<TeamShape> Shown() const { return _shown; }

private:
    std::array<SpriteRef, c_team_shapes> _byShape;  // each built when first shown
    std::optional<TeamShape> _shown;
};

// Adds the pattern display to a state object whose region has `outline` (state-local).
RegionPattern& AddRegionPattern(bl::GameObject& state, std::span<const bl::Vec2> outline,
                                float spacing, float markRadius);
