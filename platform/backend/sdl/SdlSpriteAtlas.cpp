/*
 * Draws sprites as textured quads from pictures kept in one shared texture, so that many sprites
 * go out in one call. For each sprite Draw works out a size step, Picture finds the matching
 * picture or has Rasterise draw it into a free slot, and a quad is queued. Sprites that get no
 * picture are queued as plain triangles instead. Each queue is sent before the other one grows,
 * which keeps the sprites in their order. When the texture is full, the queued quads are sent, the
 * texture is emptied and filling starts again.
 */
#include "platform/backend/sdl/SdlSpriteAtlas.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Sprite.h"

namespace bl {

namespace {

// Big enough for every unit and node picture of a stage (4 MiB at the logical size); a window
// drawn larger than 1.25 logical pixels a pixel gets four times the room.
constexpr int c_texture_size = 1024;
// Checked only when the texture is created; a later change of window size does not resize it.
constexpr float c_large_window_scale = 1.25f;
// Neighbouring steps differ by a factor of 2^(1/32), about 2.2%, so a picture is stretched or
// shrunk by roughly 1.1% at most. More steps would mean closer sizes but more pictures to store.
constexpr int c_steps_per_octave = 32;

std::uint8_t Byte(float v) {
    return static_cast<std::uint8_t>((v > 0 ? (v < 1 ? v : 1.0f) : 0.0f) * 255 + 0.5f);
}

std::uint32_t Packed(Color c) {
    return (std::uint32_t{Byte(c.r)} << 24) | (std::uint32_t{Byte(c.g)} << 16) |
           (std::uint32_t{Byte(c.b)} << 8) | Byte(c.a);
}

// Puts back the renderer's target, clip and draw state as they were.
class TargetKeeper {
public:
    // Pictures are drawn in the middle of a frame, so the caller's clip and blend mode have to
    // survive the switch to the atlas texture. The enabled flag is kept apart because the
    // rectangle alone does not tell whether clipping was on.
    explicit TargetKeeper(SDL_Renderer* renderer)
        : _renderer(renderer),
          _target(SDL_GetRenderTarget(renderer)),
          _clipped(SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) {
        SDL_RenderGetClipRect(renderer, &_clip);
        SDL_GetRenderDrawBlendMode(renderer, &_blend);
        SDL_GetRenderDrawColor(renderer, &_r, &_g, &_b, &_a);
    }
    ~TargetKeeper() {
        // The target goes first, as the clip set after it applies to the current target.
        SDL_SetRenderTarget(_renderer, _target);
        SDL_RenderSetClipRect(_renderer, _clipped ? &_clip : nullptr);
        SDL_SetRenderDrawBlendMode(_renderer, _blend);
        SDL_SetRenderDrawColor(_renderer, _r, _g, _b, _a);
    }
    TargetKeeper(const TargetKeeper&) = delete;
    TargetKeeper& operator=(const TargetKeeper&) = delete;

private:
    SDL_Renderer* _renderer;
    SDL_Texture* _target;
    bool _clipped;
    SDL_Rect _clip{};
    SDL_BlendMode _blend = SDL_BLENDMODE_BLEND;
    Uint8 _r = 0, _g = 0, _b = 0, _a = 0;
};

// Far outside any window, yet safe for the rasterisers' integer conversions.
float PixelCoordinate(float v) {
    constexpr float c_limit = 1e6f;
    return std::clamp(v, -c_limit, c_limit);
}

// A single NaN or infinity would spread into the quad's corners, so Draw skips such sprites.
bool Finite(const SpriteTransform& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.tx) && std::isfinite(t.ty);
}

}  // namespace

SdlSpriteAtlas::SdlSpriteAtlas(SDL_Renderer* renderer, Renderers use)
    : _renderer(renderer), _use(use) {}

SdlSpriteAtlas::~SdlSpriteAtlas() {
    if (_texture)
        SDL_DestroyTexture(_texture);
}

// Creates the texture at first use and returns whether pictures can be used. A failure is
// remembered in `_failed`, so later calls return false at once and Draw stays with triangles.
bool SdlSpriteAtlas::Ready(float boxScale) {
    if (_texture || _failed)
        return _texture != nullptr;
    SDL_RendererInfo info;
    _size = boxScale > c_large_window_scale ? 2 * c_texture_size : c_texture_size;
    // A renderer with a smaller texture limit gets a smaller atlas; Picture measures against
    // `_size`, not the constant.
    if (SDL_GetRendererInfo(_renderer, &info) == 0 && info.max_texture_width > 0)
        _size = std::min({_size, info.max_texture_width, info.max_texture_height});
    if (SDL_RenderTargetSupported(_renderer))
        _texture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                     _size, _size);
    if (!_texture) {
        _failed = true;
        return false;
    }
    // Pictures drawn over a clear texture hold premultiplied colour; where the renderer cannot
    // blend that (SDL's software renderer), each picture is turned back to plain colour.
    SDL_BlendMode premultiplied = SDL_ComposeCustomBlendMode(
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
        SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    _premultiplied = SDL_SetTextureBlendMode(_texture, premultiplied) == 0;
    if (!_premultiplied && _use == Renderers::Blending) {
        SDL_DestroyTexture(_texture);
        _texture = nullptr;
        _failed = true;
        return false;
    }
    if (!_premultiplied)
        SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
    // Quads may be turned or slightly resized, so texels are interpolated.
    SDL_SetTextureScaleMode(_texture, SDL_ScaleModeLinear);
    Empty();
    return true;
}

void SdlSpriteAtlas::Forget() {
    if (_texture)
        Empty();
}

// Every entry and every queued quad refers to a place in the texture, so queued quads must be
// flushed before this is called in the middle of a batch. The clear is to full transparency
// because pictures are blended onto what is there.
void SdlSpriteAtlas::Empty() {
    {
        TargetKeeper keep(_renderer);
        SDL_SetRenderTarget(_renderer, _texture);
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
        SDL_RenderClear(_renderer);
    }
    _entries.clear();
    _shelfX = _shelfY = _shelfHeight = 0;
}

// A null result has two meanings. With `full` set there is no room left and emptying the texture
// helps; otherwise the picture is too large for any texture of this size and the sprite has to go
// out as triangles.
const SdlSpriteAtlas::Entry* SdlSpriteAtlas::Picture(const SpriteQuad& quad, int scaleStep,
                                                     float boxScale, bool& full) {
    // The sprite counts by address, not by shape. The tint is part of the key because it is drawn
    // into the picture.
    Key key{quad.sprite.get(), Packed(quad.tint), scaleStep};
    if (auto it = _entries.find(key); it != _entries.end())
        return &it->second;
    float scale = std::exp2(static_cast<float>(scaleStep) / c_steps_per_octave);
    SpriteBounds bounds = quad.sprite->Bounds();
    // Room for the fading edge, which may reach twice its width out at a sharp corner.
    float margin = std::ceil(2 * c_fringe_pixels * boxScale) + 2;
    // Distances from the sprite's origin to the four edges, each a whole number, so the origin
    // falls on a texel boundary. With a margin of 4, bounds of -10 to 10 at scale 1.5 give 19 on
    // both sides and w = 38.
    float left = std::ceil(-bounds.min.x * scale) + margin;
    float right = std::ceil(bounds.max.x * scale) + margin;
    float top = std::ceil(bounds.max.y * scale) + margin;
    float bottom = std::ceil(-bounds.min.y * scale) + margin;
    auto limit = static_cast<float>(_size);
    // Written as a negated condition so that NaN is refused too, before the conversion to int.
    if (!(left >= 0 && right >= 0 && top >= 0 && bottom >= 0 && left + right <= limit &&
          top + bottom <= limit))
        return nullptr;
    int w = static_cast<int>(left + right), h = static_cast<int>(top + bottom);
    // Slots are laid left to right on shelves. At `_shelfX` 1000 a picture 38 wide would end at
    // 1038, past 1024, so a new shelf starts below the tallest slot of the current one.
    if (_shelfX + w > _size) {
        _shelfY += _shelfHeight;
        _shelfX = 0;
        _shelfHeight = 0;
    }
    if (_shelfY + h > _size) {
        full = true;
        return nullptr;
    }
    SDL_Rect slot{_shelfX, _shelfY, w, h};
    Entry entry{
        quad.sprite, slot, static_cast<float>(_shelfX) + left, static_cast<float>(_shelfY) + top,
        scale,       slot};
    _shelfX += w;
    _shelfHeight = std::max(_shelfHeight, h);
    Rasterise(entry, quad.tint, boxScale);
    return &_entries.emplace(key, std::move(entry)).first->second;
}

// Draws the sprite into its slot and narrows `drawn` to the part it covers, so that quads blend
// fewer empty pixels. The draw blend mode is the caller's, which SdlPainter sets to
// SDL_BLENDMODE_BLEND.
void SdlSpriteAtlas::Rasterise(Entry& entry, Color tint, float boxScale) {
    GeometryBatch triangles;
    // AppendTo works in logical units here, as it does for the triangles in Draw; the loop then
    // multiplies by boxScale. With scale 3 and boxScale 1.5, a point at 1 goes to 2 and then to
    // texel distance 3.
    float logical = entry.scale / boxScale;
    entry.sprite->AppendTo(triangles, SpriteTransform{logical, 0, 0, logical, 0, 0}, tint);
    _scratch.resize(triangles.vertices.size());
    for (std::size_t i = 0; i < triangles.vertices.size(); ++i) {
        const Vertex& v = triangles.vertices[i];
        _scratch[i] = {
            {entry.originX + v.position.x * boxScale, entry.originY - v.position.y * boxScale},
            {Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a)},
            {0, 0}};
    }
    if (!_scratch.empty()) {
        float x0 = _scratch[0].position.x, x1 = x0, y0 = _scratch[0].position.y, y1 = y0;
        for (const SDL_Vertex& v : _scratch) {
            x0 = std::min(x0, v.position.x);
            x1 = std::max(x1, v.position.x);
            y0 = std::min(y0, v.position.y);
            y1 = std::max(y1, v.position.y);
        }
        // A pixel the edge touches is drawn; one more keeps the filtering's reach.
        SDL_Rect covered{static_cast<int>(std::floor(x0)) - 1, static_cast<int>(std::floor(y0)) - 1,
                         0, 0};
        covered.w = static_cast<int>(std::ceil(x1)) + 1 - covered.x;
        covered.h = static_cast<int>(std::ceil(y1)) + 1 - covered.y;
        if (!SDL_IntersectRect(&covered, &entry.slot, &entry.drawn))
            entry.drawn = entry.slot;
    }
    std::vector<int> indices(triangles.indices.begin(), triangles.indices.end());
    std::vector<std::uint32_t> pixels;
    {
        TargetKeeper keep(_renderer);
        SDL_SetRenderTarget(_renderer, _texture);
        SDL_RenderSetClipRect(_renderer, &entry.slot);
        SDL_RenderGeometry(_renderer, nullptr, _scratch.data(), static_cast<int>(_scratch.size()),
                           indices.data(), static_cast<int>(indices.size()));
        if (!_premultiplied) {
            // Read while the atlas is still the target, since SDL reads from the current one. If
            // reading fails, the slot stays as it was drawn.
            pixels.resize(static_cast<std::size_t>(entry.slot.w) * entry.slot.h);
            if (SDL_RenderReadPixels(_renderer, &entry.slot, SDL_PIXELFORMAT_ARGB8888,
                                     pixels.data(), entry.slot.w * 4) != 0)
                pixels.clear();
        }
    }
    if (!pixels.empty()) {
        for (std::uint32_t& p : pixels) {
            std::uint32_t a = p >> 24;
            if (a == 0 || a == 255)
                continue;
            // Divides alpha back out with rounding: colour 64 at alpha 128 gives (16320 + 64) /
            // 128 = 128. Rounded input can have a colour above its alpha, hence the limit of 255.
            auto plain = [a](std::uint32_t c) {
                return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
            };
            p = (a << 24) | (plain((p >> 16) & 255) << 16) | (plain((p >> 8) & 255) << 8) |
                plain(p & 255);
        }
        SDL_UpdateTexture(_texture, &entry.slot, pixels.data(), entry.slot.w * 4);
    }
}

void SdlSpriteAtlas::Flush() {
    if (!_indices.empty())
        SDL_RenderGeometry(_renderer, _texture, _vertices.data(),
                           static_cast<int>(_vertices.size()), _indices.data(),
                           static_cast<int>(_indices.size()));
    _vertices.clear();
    _indices.clear();
}

// Sprites with a null pointer, no content, a non-finite transform or zero area are skipped.
// `drawTriangles` receives the sprites that have no picture, in runs between the quads.
void SdlSpriteAtlas::Draw(const SpriteBatch& batch, const Letterbox& box,
                          const std::function<void(const GeometryBatch&)>& drawTriangles) {
    auto inSteps = [&](float scale) {
        // The clamp to 16 octaves either way keeps the int conversion and the later exp2 in range.
        float steps = std::round(std::log2(scale) * c_steps_per_octave);
        return static_cast<int>(
            std::clamp(steps, -16.0f * c_steps_per_octave, 16.0f * c_steps_per_octave));
    };
    for (const SpriteQuad& quad : batch.sprites) {
        const SpriteTransform& t = quad.transform;
        if (!quad.sprite || quad.sprite->Empty() || !Finite(t))
            continue;
        // The root of the area factor, so mirrored or turned sprites share a picture and the
        // quad's corners carry the rest. A transform of scale 2 in a box of scale 1.5 gives 3,
        // step 51, and a picture at about 3.02.
        float scale = std::sqrt(std::abs(t.a * t.d - t.b * t.c)) * box.scale;
        if (!(scale > 0) || !std::isfinite(scale))
            continue;
        int step = inSteps(scale);
        const Entry* entry = nullptr;
        if (Ready(box.scale)) {
            bool full = false;
            entry = Picture(quad, step, box.scale, full);
            if (!entry && full) {
                // Queued quads still point at the old slots, so they must go out before the
                // texture is cleared. The second attempt then finds room, because Picture has
                // already checked the size against the whole texture.
                Flush();
                Empty();
                ++_refills;
                entry = Picture(quad, step, box.scale, full);
            }
        }
        if (!entry) {
            // Runs of sprites without a picture go out as one batch of triangles.
            Flush();
            quad.sprite->AppendTo(_triangles, t, quad.tint);
            continue;
        }
        FlushTriangles(drawTriangles);
        // Whole pixels: the picture's texels fall on the window's, as sharp as drawn.
        Vec2 origin = box.ToPixels({t.tx, t.ty});
        // One shift for all four corners moves the quad without bending it: an origin at 100.3
        // moves everything by -0.3.
        Vec2 shift{std::round(origin.x) - origin.x, std::round(origin.y) - origin.y};
        auto base = static_cast<int>(_vertices.size());
        const SDL_Rect& s = entry->drawn;
        const float xs[2] = {static_cast<float>(s.x), static_cast<float>(s.x + s.w)};
        const float ys[2] = {static_cast<float>(s.y), static_cast<float>(s.y + s.h)};
        const int corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        auto size = static_cast<float>(_size);
        for (const auto& corner : corners) {
            float x = xs[corner[0]], y = ys[corner[1]];
            // Takes a texel corner back to the sprite's own y-up coordinates, so that the
            // transform applies to it as it would to the shape. Vertices are white because the
            // tint is already in the picture.
            Vec2 local{(x - entry->originX) / entry->scale, (entry->originY - y) / entry->scale};
            Vec2 p = box.ToPixels(t.Apply(local)) + shift;
            _vertices.push_back({{PixelCoordinate(p.x), PixelCoordinate(p.y)},
                                 {255, 255, 255, 255},
                                 {x / size, y / size}});
        }
        _indices.insert(_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    // At most one of the two queues holds anything here, so the order of these calls does not
    // matter. Both are left empty for the next batch.
    Flush();
    FlushTriangles(drawTriangles);
}

void SdlSpriteAtlas::FlushTriangles(const std::function<void(const GeometryBatch&)>& draw) {
    if (!_triangles.indices.empty())
        draw(_triangles);
    _triangles.vertices.clear();
    _triangles.indices.clear();
}

}  // namespace bl
