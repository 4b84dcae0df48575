#pragma once
// The pictures of small sprites (units, node faces, marks) rasterised once into one texture at
// the size they are shown in the window, then drawn as two-triangle quads from it, all of one
// batch in a single SDL_RenderGeometry call. A sprite's picture is made from its own triangles,
// so it looks as the triangles drawn straight would; it is keyed by the sprite, the tint and
// its size on screen in steps of 1/32 of an octave, placed on whole pixels so its edges stay as
// sharp as the triangles'. When the texture is full it is emptied and refilled as sprites come.
// Used by SdlPainter. SDL's software renderer snaps textured and plain triangles to its pixels
// in different ways (a picture lands up to a pixel off) and cannot blend premultiplied colour;
// there the sprites are drawn as their triangles, as they always were, unless the atlas is made
// with Renderers::Any (the window on that renderer, and tests of the atlas itself): then each
// picture is turned back to plain colour, and lands within a pixel of its triangles.

#include <SDL.h>

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/render/DrawList.h"

namespace bl {

class SdlSpriteAtlas {
public:
    enum class Renderers { Blending, Any };
    // `renderer` must outlive the atlas.
    explicit SdlSpriteAtlas(SDL_Renderer* renderer, Renderers use = Renderers::Blending);
    ~SdlSpriteAtlas();
    SdlSpriteAtlas(const SdlSpriteAtlas&) = delete;
    SdlSpriteAtlas& operator=(const SdlSpriteAtlas&) = delete;

    // Draws the batch into the renderer's current target through `box`. A sprite that cannot
    // have a picture (larger than the texture, no target textures) goes to `drawTriangles`, in
    // its place in the order.
    void Draw(const SpriteBatch& batch, const Letterbox& box,
              const std::function<void(const GeometryBatch&)>& drawTriangles);

    // Drops every picture (the texture's contents were lost); they are made again as needed.
    void Forget();

    // Pictures held (for tests) and times the texture was emptied to make room.
    std::size_t Pictures() const { return _entries.size(); }
    int Refills() const { return _refills; }

private:
    struct Key {
        const Sprite* sprite;
        std::uint32_t tint;
        int scaleStep;
        auto operator<=>(const Key&) const = default;
    };
    struct Entry {
        std::shared_ptr<const Sprite> sprite;  // held, so that its address is not reused
        SDL_Rect slot;
        float originX, originY;  // where the sprite's origin is in the texture, whole pixels
        float scale;             // texture pixels per sprite unit
        // The part of the slot the picture covers (whole pixels): the quad is cut to it, so
        // that the renderer fills no more than the sprite's own pixels.
        SDL_Rect drawn;
    };

    // Makes the texture on first use, sized for the window's scale then.
    bool Ready(float boxScale);
    // The picture of `quad` at `scaleStep`; nullptr, with `full` set when the texture has no
    // room left for it (and unset when it could never hold it).
    const Entry* Picture(const SpriteQuad& quad, int scaleStep, float boxScale, bool& full);
    void Rasterise(Entry& entry, Color tint, float boxScale);
    void Empty();
    void Flush();
    void FlushTriangles(const std::function<void(const GeometryBatch&)>& draw);

    SDL_Renderer* _renderer;
    Renderers _use;
    SDL_Texture* _texture = nullptr;
    int _size = 0;
    bool _failed = false;
    bool _premultiplied = false;  // the texture holds premultiplied colour and blends so
    std::map<Key, Entry> _entries;
    int _shelfX = 0, _shelfY = 0, _shelfHeight = 0;
    int _refills = 0;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::vector<SDL_Vertex> _scratch;
    GeometryBatch _triangles;  // sprites waiting to be drawn as triangles
};

}  // namespace bl
