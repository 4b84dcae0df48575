#include "battle/TeamShape.h"

#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <numbers>

#include "platform/base/Log.h"
#include "platform/render/Sprite.h"

namespace {

// The silhouettes: white with the game's dark outline, so they read on every team colour and
// on the sea alike.
constexpr const char* c_mark_fill = "#FFFFFF";
constexpr const char* c_mark_rim = "#1B1F3B";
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

}  // namespace

nlohmann::json ShapeDescription(TeamShape shape, bl::Vec2 centre, float radius, const char* fill,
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
        case TeamShape::Diamond: {
            // Taller than wide, so it never reads as the square turned.
            float w = r * 0.75f, h = r * 1.2f;
            return {{c.x, c.y + h}, {c.x + w, c.y}, {c.x, c.y - h}, {c.x - w, c.y}};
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
        shapes.push_back(ShapeDescription(static_cast<TeamShape>(i), {0, 0}, 10.5f, c_mark_fill,
                                          c_mark_rim, 1.8f));
        sprites.push_back(std::make_shared<const bl::Sprite>(
            bl::Sprite::Parse({{"shapes", shapes}}, "unit mark", quiet)));
    }
    return sprites;
}
