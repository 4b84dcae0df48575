/*
 * Validates a sprite and measures it. The validator walks the shapes by index, first settling
 * which single kind each one is, then checking that kind's geometry, its colour and the optional
 * parts, and it gathers messages instead of stopping at the first fault. The measuring function
 * checks nothing and reads keys directly, so it should get only sprites for which the validator
 * returned an empty list.
 */
#include "tests/content/SpriteRules.h"

#include <algorithm>
#include <cmath>

#include "battle/StageData.h"
#include "platform/render/Color.h"

namespace {

bool IsPoint(const nlohmann::json& p) {
    // Type and size are tested before get<double>(), which throws on a value that is not a number.
    // A null fails at is_array(), so callers can pass null for a missing key.
    return p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number() &&
           std::isfinite(p[0].get<double>()) && std::isfinite(p[1].get<double>());
}

bool IsColor(const nlohmann::json& c) {
    return c.is_string() && bl::Color::FromHex(c.get<std::string>()).has_value();
}

bool IsPositive(const nlohmann::json& v) {
    return v.is_number() && v.get<double>() > 0;
}

// Call only after each entry has passed IsPoint; the indexing and get<float>() here have no checks
// of their own.
std::vector<bl::Vec2> Points(const nlohmann::json& list) {
    std::vector<bl::Vec2> out;
    for (const auto& p : list) {
        out.push_back({p[0].get<float>(), p[1].get<float>()});
    }
    return out;
}

}  // namespace

std::vector<std::string> SpriteProblems(const nlohmann::json& sprite) {
    std::vector<std::string> problems;
    if (!sprite.is_object() || !sprite.contains("shapes") || !sprite["shapes"].is_array()) {
        return {"(root): expected {\"shapes\": [...]}"};
    }
    const auto& shapes = sprite["shapes"];
    static const char* const c_kinds[] = {"circle", "ellipse", "rect", "polygon", "line"};
    for (size_t i = 0; i < shapes.size(); ++i) {
        const auto& s = shapes[i];
        const std::string at = "shapes[" + std::to_string(i) + "]";
        // At index 3 the field "fill" gives "shapes[3].fill: ...", while an empty field gives
        // "shapes[3]: ..." for a fault of the shape as a whole.
        auto bad = [&](const std::string& field, const std::string& problem) {
            problems.push_back(at + (field.empty() ? "" : "." + field) + ": " + problem);
        };
        int kinds = 0;
        std::string kind;
        for (const char* k : c_kinds) {
            if (s.contains(k)) {
                ++kinds;
                kind = k;
            }
        }
        // An entry that is not an object lands here too, since contains() is false for it; the
        // s.value() calls further down rely on that, as value() throws on a non-object. kind holds
        // the last match and means something only when the count is 1.
        if (kinds != 1) {
            bad("", "needs exactly one of circle, ellipse, rect, polygon, line");
            continue;
        }
        const auto& g = s[kind];
        if (kind == "circle") {
            if (!IsPoint(g.value("center", nlohmann::json())) ||
                !IsPositive(g.value("radius", nlohmann::json()))) {
                bad("circle", "needs center [x, y] and a radius above 0");
            }
        } else if (kind == "ellipse") {
            const auto radii = g.value("radii", nlohmann::json());
            // IsPoint(radii) must come before the reads of its two numbers: || stops at the first
            // true part, so a missing or short list is reported without being indexed.
            if (!IsPoint(g.value("center", nlohmann::json())) || !IsPoint(radii) ||
                radii[0].get<double>() <= 0 || radii[1].get<double>() <= 0) {
                bad("ellipse", "needs center [x, y] and radii above 0");
            }
        } else if (kind == "rect") {
            const auto size = g.value("size", nlohmann::json());
            if (!IsPoint(g.value("center", nlohmann::json())) || !IsPoint(size) ||
                size[0].get<double>() <= 0 || size[1].get<double>() <= 0) {
                bad("rect", "needs center [x, y] and a size above 0");
            }
        } else {
            if (!g.is_array() || g.size() < (kind == "polygon" ? 3u : 2u) ||
                !std::all_of(g.begin(), g.end(), IsPoint)) {
                bad(kind, "needs a list of [x, y] points");
                // Unlike a bad circle, ellipse or rect, a bad point list ends the checks of this
                // shape, so faults in its color, fill or outline show only once the points are
                // right.
                continue;
            }
            if (kind == "polygon") {
                auto pts = Points(g);
                // The sign only tells the winding, so the size is what counts. A bowtie such as
                // (0,0), (1,1), (1,0), (0,1) has lobes of opposite sign that cancel to 0, and is
                // reported as having no area rather than as not simple.
                if (std::fabs(SignedArea(pts)) <= 1e-6f) {
                    bad("polygon", "has no area");
                } else if (IsSelfIntersecting(pts)) {
                    bad("polygon", "is not simple");
                }
            }
        }
        if (kind == "line") {
            if (!IsPositive(s.value("width", nlohmann::json()))) {
                bad("width", "needs a width above 0");
            }
            if (!IsColor(s.value("color", nlohmann::json()))) {
                bad("color", "needs \"#RRGGBB\" or \"#RRGGBBAA\"");
            }
        } else if (!IsColor(s.value("fill", nlohmann::json()))) {
            bad("fill", "needs \"#RRGGBB\" or \"#RRGGBBAA\"");
        }
        if (s.contains("gradient")) {
            const auto& gr = s["gradient"];
            if (!IsColor(gr.value("to", nlohmann::json())) ||
                !IsPoint(gr.value("from_point", nlohmann::json())) ||
                !IsPoint(gr.value("to_point", nlohmann::json()))) {
                bad("gradient", "needs to, from_point and to_point");
            }
        }
        if (s.contains("outline")) {
            const auto& o = s["outline"];
            if (!IsPositive(o.value("width", nlohmann::json())) ||
                !IsColor(o.value("color", nlohmann::json()))) {
                bad("outline", "needs a width above 0 and a color");
            }
        }
        if (s.contains("tint") && !s["tint"].is_boolean()) {
            bad("tint", "needs true or false");
        }
    }
    return problems;
}

SpriteBox SpriteBounds(const nlohmann::json& sprite) {
    SpriteBox box;
    auto add = [&](float x, float y, float pad) {
        box.MinX = std::min(box.MinX, x - pad);
        box.MaxX = std::max(box.MaxX, x + pad);
        box.MinY = std::min(box.MinY, y - pad);
        box.MaxY = std::max(box.MaxY, y + pad);
    };
    for (const auto& s : sprite["shapes"]) {
        // The outline is taken to straddle the edge, so half its width lies outside: radius 5 with
        // outline width 2 reaches 6 from the center.
        float pad = s.contains("outline") ? s["outline"]["width"].get<float>() / 2 : 0;
        if (s.contains("circle")) {
            auto c = s["circle"]["center"];
            float r = s["circle"]["radius"].get<float>() + pad;
            add(c[0].get<float>(), c[1].get<float>(), r);
        } else if (s.contains("ellipse")) {
            auto c = s["ellipse"]["center"];
            auto r = s["ellipse"]["radii"];
            add(c[0].get<float>() - r[0].get<float>(), c[1].get<float>() - r[1].get<float>(), pad);
            add(c[0].get<float>() + r[0].get<float>(), c[1].get<float>() + r[1].get<float>(), pad);
        } else if (s.contains("rect")) {
            auto c = s["rect"]["center"];
            auto z = s["rect"]["size"];
            add(c[0].get<float>() - z[0].get<float>() / 2,
                c[1].get<float>() - z[1].get<float>() / 2, pad);
            add(c[0].get<float>() + z[0].get<float>() / 2,
                c[1].get<float>() + z[1].get<float>() / 2, pad);
        } else {
            const bool isLine = s.contains("line");
            if (isLine) {
                // A line's own width replaces any outline margin; a polygon keeps the outline's.
                pad = s["width"].get<float>() / 2;
            }
            for (const auto& p : s[isLine ? "line" : "polygon"]) {
                add(p[0].get<float>(), p[1].get<float>(), pad);
            }
        }
    }
    return box;
}
