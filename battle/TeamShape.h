#pragma once
// The second cue of a team, which needs no colour: every fraction has a shape, the player a
// disc, enemy 1 a triangle, enemy 2 a square, enemy 3 a plus, enemy 4 a star, enemy 5 a diamond
// (then again from the triangle); neutral has none. A unit in flight shows its shape as a white
// silhouette behind its ball, and a region carries a sparse pattern of its owner's shape
// (RegionPattern), switched on every capture (TeamMarks).

#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "model/Fraction.h"
#include "platform/runtime/Vector.h"

enum class TeamShape { Disc, Triangle, Square, Plus, Star, Diamond };
inline constexpr int c_team_shapes = 6;

// The shape of fraction `fraction` (≥ 0).
TeamShape ShapeOf(int fraction);
// The outline of `shape` around `centre`, reaching about `radius` from it.
std::vector<bl::Vec2> ShapeOutline(TeamShape shape, bl::Vec2 centre, float radius);
// The silhouettes drawn behind a unit's ball, one per shape in TeamShape order, in ball units
// (a ball has radius 5).
std::vector<SpriteRef> UnitMarkSprites();
// One shape of a sprite description: `shape`'s outline around `centre`, filled with `fill`
// (a colour text such as "#FFFFFF8C") and edged with `rim`, `rimWidth` wide; never tinted.
nlohmann::json ShapeDescription(TeamShape shape, bl::Vec2 centre, float radius, const char* fill,
                                const char* rim, float rimWidth);
