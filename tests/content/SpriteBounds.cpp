/*
 * Grows an inverted box shape by shape until it encloses the whole sprite; with no shapes it stays
 * inverted and Empty() holds. Each shape is reduced to points plus a margin, which a single helper
 * folds into the minimum and maximum. Keys and number types are taken for granted, so the sprite
 * must be well formed.
 */
#include "tests/content/SpriteBounds.h"

#include <algorithm>

SpriteBox SpriteBounds(const nlohmann::json& sprite) {
    SpriteBox box;
    auto add = [&](float x, float y, float pad) {
        box.MinX = std::min(box.MinX, x - pad);
        box.MaxX = std::max(box.MaxX, x + pad);
        box.MinY = std::min(box.MinY, y - pad);
        box.MaxY = std::max(box.MaxY, y + pad);
    };
    for (const auto& s : sprite["shapes"]) {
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
            // size is the full width and height, so half goes to each side: center [1, 0] with
            // size [4, 2] spans x -1 to 3 and y -1 to 1.
            add(c[0].get<float>() - z[0].get<float>() / 2,
                c[1].get<float>() - z[1].get<float>() / 2, pad);
            add(c[0].get<float>() + z[0].get<float>() / 2,
                c[1].get<float>() + z[1].get<float>() / 2, pad);
        } else {
            const bool isLine = s.contains("line");
            if (isLine) {
                pad = s["width"].get<float>() / 2;
            }
            for (const auto& p : s[isLine ? "line" : "polygon"]) {
                add(p[0].get<float>(), p[1].get<float>(), pad);
            }
        }
    }
    return box;
}
