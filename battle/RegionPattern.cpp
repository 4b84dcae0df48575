/*
 * Covers a region with small marks in the shape of the fraction that holds it. AddRegionPattern
 * works out the mark positions once and gives the state a child renderer, which stays blank until
 * Show is called. Show turns the fraction into a shape and draws all marks as one sprite, kept per
 * shape, so Points and MarkRadius must not change after the first Show.
 */
#include "battle/RegionPattern.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>

#include "battle/BattleTemplates.h"
#include "platform/base/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace {

// The region pattern: light marks that let the region's colour through.
constexpr const char* c_pattern_fill = "#FFFFFF8C";
constexpr const char* c_pattern_rim = "#1B1F3B59";

// Twice the signed area's sign tells the winding; distance of p to segment ab.
float SegmentDistance(bl::Vec2 p, bl::Vec2 a, bl::Vec2 b) {
    bl::Vec2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    // t is the place of p's projection along ab, held to 0..1 so that points past an end measure
    // to that end; a zero-length segment measures to a.
    float t =
        len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    bl::Vec2 q{a.x + t * ab.x - p.x, a.y + t * ab.y - p.y};
    return std::sqrt(q.x * q.x + q.y * q.y);
}

bool Inside(std::span<const bl::Vec2> polygon, bl::Vec2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        bl::Vec2 a = polygon[i], b = polygon[j];
        // Counts the edges crossed by a ray to the right; an odd number means inside. The
        // one-sided y test counts a shared corner once and skips level edges, so the division
        // never meets zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace

std::vector<bl::Vec2> PatternPoints(std::span<const bl::Vec2> polygon, float spacing, float margin,
                                    float clearCentre) {
    std::vector<bl::Vec2> points;
    // Written as a negation so that a NaN spacing is refused too; zero would divide by zero below.
    if (polygon.size() < 3 || !(spacing > 0)) {
        return points;
    }
    bl::Vec2 lo = polygon[0], hi = polygon[0];
    for (bl::Vec2 p : polygon) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Rows and columns on a lattice through the origin, so neighbouring regions line up.
    float rowStep = spacing * 0.866f;
    int firstRow = static_cast<int>(std::floor(lo.y / rowStep));
    int lastRow = static_cast<int>(std::ceil(hi.y / rowStep));
    for (int row = firstRow; row <= lastRow; ++row) {
        // Tested against 0, not 1, because row % 2 is -1 for negative odd rows. With spacing 1 the
        // half shift and the 0.866 row step put a mark's six neighbours all about 1 away.
        float shift = (row % 2 != 0) ? spacing / 2 : 0;
        int firstCol = static_cast<int>(std::floor((lo.x - shift) / spacing));
        int lastCol = static_cast<int>(std::ceil((hi.x - shift) / spacing));
        for (int col = firstCol; col <= lastCol; ++col) {
            bl::Vec2 p{static_cast<float>(col) * spacing + shift,
                       static_cast<float>(row) * rowStep};
            if (std::hypot(p.x, p.y) < clearCentre || !Inside(polygon, p)) {
                continue;
            }
            bool clear = true;
            for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size() && clear; j = i++) {
                clear = SegmentDistance(p, polygon[j], polygon[i]) >= margin;
            }
            if (clear) {
                points.push_back(p);
            }
        }
    }
    return points;
}

void RegionPattern::Show(int fraction) {
    bl::SpriteRenderer* display = _display.Get();
    if (!display) {
        return;
    }
    if (fraction < 0 || Points.empty()) {
        display->Sprite = nullptr;
        _shown.reset();
        return;
    }
    _shown = ShapeOf(fraction);
    // A reference into the cache, so the sprite built below is stored for the next Show of this
    // shape.
    SpriteRef& sprite = _byShape[static_cast<std::size_t>(*_shown)];
    if (!sprite) {
        bl::Log quiet;
        quiet.SetEcho(false);
        nlohmann::json shapes = nlohmann::json::array();
        for (bl::Vec2 p : Points) {
            shapes.push_back(ShapeDescription(*_shown, p, MarkRadius, c_pattern_fill, c_pattern_rim,
                                              MarkRadius * 0.2f));
        }
        sprite = std::make_shared<const bl::Sprite>(
            bl::Sprite::Parse({{"shapes", shapes}}, "region pattern", quiet));
    }
    display->Sprite = sprite;
}

RegionPattern& AddRegionPattern(bl::GameObject& state, std::span<const bl::Vec2> outline,
                                float spacing, float markRadius) {
    bl::GameObject& child = state.GetEngine().CreateObject("Pattern", &state);
    auto& display = child.AddComponent<bl::SpriteRenderer>();
    display.SortingOrder = c_region_order + 1;
    auto& pattern = state.AddComponent<RegionPattern>();
    // The margin of 1.6 radii keeps a gap between mark and border. The lattice has a point at the
    // origin; a clear centre of 0.75 spacing drops it but keeps its neighbours, one full spacing
    // away.
    pattern.Points = PatternPoints(outline, spacing, markRadius * 1.6f, spacing * 0.75f);
    pattern.MarkRadius = markRadius;
    pattern._display = &display;
    return pattern;
}
