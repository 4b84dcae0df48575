#include "battle/TeamMarks.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <numbers>

#include "battle/BattleTemplates.h"
#include "battle/GameManager.h"
#include "battle/Node.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Engine.h"

namespace {

// The silhouettes: white with the game's dark outline, so they read on every team colour and
// on the sea alike.
constexpr const char* c_mark_fill = "#FFFFFF";
constexpr const char* c_mark_rim = "#1B1F3B";
// The region pattern: light marks that let the region's colour through.
constexpr const char* c_pattern_fill = "#FFFFFF8C";
constexpr const char* c_pattern_rim = "#1B1F3B59";

std::vector<bl::Vec2> Regular(bl::Vec2 centre, float radius, int corners, float turn) {
    std::vector<bl::Vec2> points;
    for (int i = 0; i < corners; ++i) {
        float a = turn + 2 * std::numbers::pi_v<float> * static_cast<float>(i) /
                             static_cast<float>(corners);
        points.push_back({centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)});
    }
    return points;
}

nlohmann::json Points(const std::vector<bl::Vec2>& points) {
    nlohmann::json list = nlohmann::json::array();
    for (bl::Vec2 p : points) {
        list.push_back({p.x, p.y});
    }
    return list;
}

// One shape of a sprite description: the outline filled, with a rim.
nlohmann::json Shape(TeamShape shape, bl::Vec2 centre, float radius, const char* fill,
                     const char* rim, float rimWidth) {
    nlohmann::json s;
    if (shape == TeamShape::Disc) {
        s["circle"] = {{"center", {centre.x, centre.y}}, {"radius", radius * 0.8f}};
    } else {
        s["polygon"] = Points(ShapeOutline(shape, centre, radius));
    }
    s["fill"] = fill;
    s["outline"] = {{"width", rimWidth}, {"color", rim}};
    s["tint"] = false;
    return s;
}

// Twice the signed area's sign tells the winding; distance of p to segment ab.
float SegmentDistance(bl::Vec2 p, bl::Vec2 a, bl::Vec2 b) {
    bl::Vec2 ab = b - a;
    float len2 = ab.x * ab.x + ab.y * ab.y;
    float t =
        len2 > 0 ? std::clamp(((p.x - a.x) * ab.x + (p.y - a.y) * ab.y) / len2, 0.0f, 1.0f) : 0.0f;
    bl::Vec2 q{a.x + t * ab.x - p.x, a.y + t * ab.y - p.y};
    return std::sqrt(q.x * q.x + q.y * q.y);
}

bool Inside(std::span<const bl::Vec2> polygon, bl::Vec2 p) {
    bool inside = false;
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        bl::Vec2 a = polygon[i], b = polygon[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) {
            inside = !inside;
        }
    }
    return inside;
}

}  // namespace

TeamShape ShapeOf(int fraction) {
    if (fraction <= 0) {
        return TeamShape::Disc;
    }
    return static_cast<TeamShape>(1 + (fraction - 1) % (c_team_shapes - 1));
}

std::vector<bl::Vec2> ShapeOutline(TeamShape shape, bl::Vec2 c, float r) {
    constexpr float c_up = std::numbers::pi_v<float> / 2;
    switch (shape) {
        case TeamShape::Disc:
            return Regular(c, r * 0.8f, 24, 0);
        case TeamShape::Triangle:
            // Its centroid sits on the centre; a triangle needs a longer reach to look as large.
            return Regular(c, r * 1.2f, 3, c_up);
        case TeamShape::Square:
            return Regular(c, r * 1.05f, 4, std::numbers::pi_v<float> / 4);
        case TeamShape::Plus: {
            float a = r * 0.34f, l = r * 1.05f;
            return {{c.x - a, c.y - l}, {c.x + a, c.y - l}, {c.x + a, c.y - a}, {c.x + l, c.y - a},
                    {c.x + l, c.y + a}, {c.x + a, c.y + a}, {c.x + a, c.y + l}, {c.x - a, c.y + l},
                    {c.x - a, c.y + a}, {c.x - l, c.y + a}, {c.x - l, c.y - a}, {c.x - a, c.y - a}};
        }
        case TeamShape::Star: {
            std::vector<bl::Vec2> points;
            for (int i = 0; i < 10; ++i) {
                float reach = i % 2 == 0 ? r * 1.2f : r * 0.5f;
                float a = c_up + std::numbers::pi_v<float> * static_cast<float>(i) / 5;
                points.push_back({c.x + reach * std::cos(a), c.y + reach * std::sin(a)});
            }
            return points;
        }
    }
    return {};
}

std::vector<SpriteRef> UnitMarkSprites() {
    std::vector<SpriteRef> sprites;
    bl::Log quiet;
    quiet.SetEcho(false);
    for (int i = 0; i < c_team_shapes; ++i) {
        nlohmann::json shapes = nlohmann::json::array();
        shapes.push_back(
            Shape(static_cast<TeamShape>(i), {0, 0}, 10.5f, c_mark_fill, c_mark_rim, 1.8f));
        sprites.push_back(std::make_shared<const bl::Sprite>(
            bl::Sprite::Parse({{"shapes", shapes}}, "unit mark", quiet)));
    }
    return sprites;
}

std::vector<bl::Vec2> PatternPoints(std::span<const bl::Vec2> polygon, float spacing, float margin,
                                    float clearCentre) {
    std::vector<bl::Vec2> points;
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
    if (!_display) {
        return;
    }
    if (fraction < 0 || Points.empty()) {
        _display->Sprite = nullptr;
        _shown.reset();
        return;
    }
    if (_byShape.empty()) {
        bl::Log quiet;
        quiet.SetEcho(false);
        for (int i = 0; i < c_team_shapes; ++i) {
            nlohmann::json shapes = nlohmann::json::array();
            for (bl::Vec2 p : Points) {
                shapes.push_back(Shape(static_cast<TeamShape>(i), p, MarkRadius, c_pattern_fill,
                                       c_pattern_rim, MarkRadius * 0.2f));
            }
            _byShape.push_back(std::make_shared<const bl::Sprite>(
                bl::Sprite::Parse({{"shapes", shapes}}, "region pattern", quiet)));
        }
    }
    _shown = ShapeOf(fraction);
    _display->Sprite = _byShape[static_cast<std::size_t>(*_shown)];
}

RegionPattern& AddRegionPattern(bl::GameObject& state, std::span<const bl::Vec2> outline,
                                float spacing, float markRadius) {
    bl::GameObject& child = state.GetEngine().CreateObject("Pattern", &state);
    auto& display = child.AddComponent<bl::SpriteRenderer>();
    display.SortingOrder = c_region_order + 1;
    auto& pattern = state.AddComponent<RegionPattern>();
    pattern.Points = PatternPoints(outline, spacing, markRadius * 1.6f, spacing * 0.75f);
    pattern.MarkRadius = markRadius;
    pattern._display = &display;
    return pattern;
}

void TeamMarks::Update() {
    if (_started || !Manager || Manager->Nodes.empty()) {
        return;
    }
    _started = true;
    SetEnabled(false);
    for (Node* node : Manager->Nodes) {
        bl::SpriteRenderer* region = node->Region();
        RegionPattern* pattern =
            region ? region->GetGameObject().GetComponent<RegionPattern>() : nullptr;
        if (!pattern) {
            continue;
        }
        pattern->Show(node->Fraction());
        node->FractionChanged().AddListener(*this,
                                            [pattern](int fraction) { pattern->Show(fraction); });
    }
}
