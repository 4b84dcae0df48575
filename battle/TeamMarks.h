#pragma once
// The second cue of a team, which needs no colour: every fraction has a shape, the player a
// disc, enemy 1 a triangle, enemy 2 a square, enemy 3 a plus, enemy 4 a star (then again from
// the triangle); neutral has none. A unit in flight shows its shape as a white silhouette behind
// its ball, and a region carries a sparse pattern of its owner's shape (RegionPattern), switched
// on every capture (TeamMarks).

#include <optional>
#include <span>
#include <vector>

#include "battle/Fraction.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Vector.h"

namespace bl {
class SpriteRenderer;
}

class GameManager;

enum class TeamShape { Disc, Triangle, Square, Plus, Star };
inline constexpr int c_team_shapes = 5;

// The shape of fraction `fraction` (≥ 0).
TeamShape ShapeOf(int fraction);
// The outline of `shape` around `centre`, reaching about `radius` from it.
std::vector<bl::Vec2> ShapeOutline(TeamShape shape, bl::Vec2 centre, float radius);
// The silhouettes drawn behind a unit's ball, one per shape in TeamShape order, in ball units
// (a ball has radius 5).
std::vector<SpriteRef> UnitMarkSprites();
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
    bl::SpriteRenderer* _display = nullptr;

    // Shows the pattern of `fraction`'s shape; nothing for neutral.
    void Show(int fraction);
    // The shape shown, nothing while neutral (or before the first Show).
    std::optional<TeamShape> Shown() const { return _shown; }

private:
    std::vector<SpriteRef> _byShape;  // built on first use
    std::optional<TeamShape> _shown;
};

// Adds the pattern display to a state object whose region has `outline` (state-local).
RegionPattern& AddRegionPattern(bl::GameObject& state, std::span<const bl::Vec2> outline,
                                float spacing, float markRadius);

// Keeps every region's pattern on its owner: once the stage's nodes exist, and on every capture.
class TeamMarks : public bl::Component {
public:
    GameManager* Manager = nullptr;

protected:
    void Update() override;

private:
    bool _started = false;
};
