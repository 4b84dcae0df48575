#pragma once
// A vector picture turned into coloured triangles once, when it is built (docs/sprites.md).
// A Sprite is immutable; displays share one and append it to the frame's geometry with
// their own placement and tint. Every filled edge carries a thin fringe that fades to
// transparent over c_fringe_pixels on screen, so shapes look anti-aliased without any
// multisampling; the fringe has no area in sprite space.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/Vector.h"

namespace bl {

class Log;

// Below this size on screen (logical pixels across) a sprite with a Small() version draws that.
inline constexpr float c_small_sprite_pixels = 26.0f;

// Width of the fading edge in logical screen pixels.
inline constexpr float c_fringe_pixels = 1.0f;

struct SpriteVertex {
    Vec2 position;  // sprite units, y up
    // For a fringe vertex, the outward normals (sprite space) of the two edges meeting at it:
    // placed, it is pushed c_fringe_pixels off both. Zero for a body vertex.
    Vec2 fringeIn, fringeOut;
    Color color;
    bool tinted = true;  // the display's colour multiplies this vertex

    bool IsFringe() const { return fringeOut != Vec2{}; }
};

struct SpriteBounds {
    Vec2 min, max;
    Vec2 Size() const { return max - min; }
};

class Sprite {
public:
    // The empty picture: draws nothing.
    Sprite() = default;

    // Builds a sprite from its JSON description. A bad description is reported on `log` as
    // "<source>: shape <index>: <field>: <problem>" and gives the empty sprite.
    static Sprite Parse(const nlohmann::json& json, std::string_view source, Log& log);
    // Reads and parses a sprite file; an unreadable file or bad JSON is reported, giving the empty
    // sprite.
    static Sprite Load(const std::filesystem::path& path, Log& log);

    // A filled simple polygon (either winding) with an optional outline centred on its edge
    // (none when `outlineWidth` ≤ 0). The fill is tinted, the outline is not. Empty when the
    // points do not make a simple polygon.
    static Sprite Polygon(std::span<const Vec2> points, Color fill, Color outline = Color::Clear(),
                          float outlineWidth = 0);
    // A tinted disc centred on the origin.
    static Sprite Circle(float radius, Color color, int segments = 0);
    // A tinted rectangle of `size` centred on the origin with corners of `radius`.
    static Sprite RoundedRect(Vec2 size, float radius, Color color);

    const std::vector<SpriteVertex>& Vertices() const { return _vertices; }
    // Three indices a triangle, into Vertices().
    const std::vector<std::uint32_t>& Indices() const { return _indices; }
    // Box around the body (fringes excluded); zero for the empty sprite.
    SpriteBounds Bounds() const { return _bounds; }
    bool Empty() const { return _indices.empty(); }

    // A simpler picture drawn in this one's place while it covers fewer than
    // c_small_sprite_pixels on screen (a flag on a flying unit is a plain ball). Set once, when
    // the sprite is built, before it is shared.
    const std::shared_ptr<const Sprite>& Small() const { return _small; }
    void SetSmall(std::shared_ptr<const Sprite> small) { _small = std::move(small); }

    // A copy in which every vertex of colour `from` (within half a step of 8 bits a channel,
    // alpha aside) has colour `to`, keeping its alpha; its Small() version is recoloured too.
    Sprite Recoloured(Color from, Color to) const;

    // Appends the triangles placed by `transform` (any affine map; mirroring is fine, as
    // triangles are drawn whatever their winding) with tintable vertices multiplied by `tint`.
    void AppendTo(GeometryBatch& batch, const SpriteTransform& transform,
                  Color tint = Color::White()) const;

    class Builder;

private:
    std::vector<SpriteVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    SpriteBounds _bounds;
    std::shared_ptr<const Sprite> _small;
};

}  // namespace bl
