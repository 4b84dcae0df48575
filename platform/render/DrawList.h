#pragma once
// What one frame draws, in the order it is drawn: batches of coloured triangles and texts.
// Coordinates are logical screen pixels of the 540 × 960 portrait screen, origin at the
// bottom-left corner, y up (the same convention as pointer positions). The engine builds
// the list from the scene's displays; a backend only has to put it on screen.

#include <cstdint>
#include <memory>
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

    // Whole triangles whose indices all name a vertex, and counts a painter's API can take
    // (SDL's are ints): a batch that is not is skipped, never drawn out of range.
    bool Drawable() const;
};

class Sprite;

// Sprite space to logical screen pixels: p' = (a·x + c·y + tx, b·x + d·y + ty).
struct SpriteTransform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // Scale (negative x mirrors), then rotate counter-clockwise by `degrees`, then move.
    static SpriteTransform TRS(Vec2 position, float degrees, Vec2 scale);
};

// A small picture drawn many times (a flying unit, a node's face): the backend rasterises
// each sprite once at its size on screen and draws it as a textured quad.
struct SpriteQuad {
    std::shared_ptr<const Sprite> sprite;
    SpriteTransform transform;
    Color tint;
};
struct SpriteBatch {
    std::vector<SpriteQuad> sprites;  // drawn in order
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
    // Above 0: the outline's width in logical pixels; otherwise it grows with the size.
    float outlineWidth = 0;
};

// Restricts the commands after it to a screen rectangle (a scrolling list's viewport), until
// the next ClipRect; one with `enabled` false lifts the restriction.
struct ClipRect {
    bool enabled = false;
    Vec2 min, max;  // logical pixels
};

struct DrawList;

// The bottom of the world that did not change since the frame before (sea, shores, regions
// between captures): its commands, drawn first over the clear colour. A backend may keep it as
// a picture and compose it as long as `version` stays the same; a new version (content, look
// or owner changed) must be drawn again. Versions are unique in the process.
struct StillLayer {
    std::uint64_t version = 0;
    std::shared_ptr<const DrawList> content;
};

using DrawCommand = std::variant<GeometryBatch, TextItem, ClipRect, SpriteBatch, StillLayer>;

struct DrawList {
    Color clear{0.1f, 0.1f, 0.15f, 1};
    std::vector<DrawCommand> commands;

    void Clear() { commands.clear(); }
};

// The same frame with every SpriteBatch and StillLayer spelled out as geometry batches (placed
// as Sprite::AppendTo places them): what the frame shows, for tests that read triangles.
DrawList AsGeometry(const DrawList& list);

}  // namespace bl
