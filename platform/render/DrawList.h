#pragma once
// What one frame draws, in the order it is drawn: batches of coloured triangles and texts.
// Coordinates are logical screen pixels of the 540 × 960 portrait screen, origin at the
// bottom-left corner, y up (the same convention as pointer positions). The engine builds
// the list from the scene's displays; a backend only has to put it on screen.

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "platform/render/Color.h"
#include "platform/runtime/Vector.h"

namespace bl {

inline constexpr float c_screen_width = 540;
inline constexpr float c_screen_height = 960;

struct Vertex {
    Vec2 position;
    Color color;
};

// One geometry submission: an indexed triangle list (three indices a triangle).
struct GeometryBatch {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

enum class TextAlign { Left, Center, Right };

struct TextItem {
    std::string text;
    Vec2 position;    // the anchor point: left, centre or right end of the text's middle line
    float size = 24;  // font size in logical pixels
    Color color;
    TextAlign align = TextAlign::Center;
    bool bold = false;
    Color outline = Color::Clear();  // drawn around the glyphs when its alpha is above 0
    // Above 0: the widest the text may be drawn (logical pixels); a wider text is drawn at a
    // smaller size, down to minSize, so that it fits.
    float fitWidth = 0;
    float minSize = 0;
};

// Restricts the commands after it to a screen rectangle (a scrolling list's viewport), until
// the next ClipRect; one with `enabled` false lifts the restriction.
struct ClipRect {
    bool enabled = false;
    Vec2 min, max;  // logical pixels
};

using DrawCommand = std::variant<GeometryBatch, TextItem, ClipRect>;

struct DrawList {
    Color clear{0.1f, 0.1f, 0.15f, 1};
    std::vector<DrawCommand> commands;

    void Clear() { commands.clear(); }
};

}  // namespace bl
