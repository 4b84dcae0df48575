/*
 * Turns a frame's list of drawing commands into SDL renderer calls. Draw measures the output, fits
 * the letterbox and paints the background, then DrawCommands hands out the commands in list order
 * to geometry, text, sprites, the still layer or a clip change. These steps share the letterbox in
 * _box, so it must be set before any of them runs. Text becomes textures kept between frames and
 * stamped with the frame counter, by which EvictUnused drops old ones at the end. The still layer
 * is kept in a texture of its own and redrawn when its version or the output size changes.
 */
#include "platform/backend/sdl/SdlPainter.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/base/Log.h"

namespace bl {

namespace {

// A glyph run unused for this many frames is dropped; the cache never holds more than
// c_max_texts runs (the least recently used go first).
constexpr std::uint64_t c_text_unused_frames = 120;
// The limit is applied once a frame, after drawing, so a frame with more runs than this can go
// over it until it ends.
constexpr size_t c_max_texts = 512;

// Tried in this order; just the folder itself is looked at, not its subfolders.
constexpr const char* c_font_folders[] = {"/usr/share/fonts/truetype/dejavu",
                                          "/usr/share/fonts/dejavu", "/usr/share/fonts/TTF",
                                          "/usr/local/share/fonts", "/usr/share/fonts/truetype"};

// NaN reads as 0.
std::uint8_t Byte(float v) {
    // Clamps to 0..1, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128, and 1 gives 255.
    return static_cast<std::uint8_t>((v > 0 ? (v < 1 ? v : 1.0f) : 0.0f) * 255 + 0.5f);
}

// Far outside any window, yet safe for the rasterisers' integer conversions (NaN reads as 0).
float PixelCoordinate(float v) {
    constexpr float c_limit = 1e6f;
    // NaN fails both comparisons with -c_limit and so falls through to the final 0.
    return v > -c_limit ? (v < c_limit ? v : c_limit) : (v <= -c_limit ? -c_limit : 0.0f);
}

SDL_Color ToSdl(Color c) {
    return {Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a)};
}

// Red ends up in the highest byte: (1, 0.5, 0, 1) gives 0xFF8000FF. Used in text cache keys, so
// colours that round to the same bytes share one texture.
std::uint32_t Packed(Color c) {
    SDL_Color s = ToSdl(c);
    return (std::uint32_t{s.r} << 24) | (std::uint32_t{s.g} << 16) | (std::uint32_t{s.b} << 8) |
           s.a;
}

}  // namespace

// Takes the first folder that holds the regular face. `error` is written only when no folder has
// it, and the result is then empty.
FontFiles FontFiles::Find(std::string& error) {
    for (const char* folder : c_font_folders) {
        std::filesystem::path regular = std::filesystem::path(folder) / "DejaVuSans.ttf";
        std::filesystem::path bold = std::filesystem::path(folder) / "DejaVuSans-Bold.ttf";
        // With an error code the check does not throw: a folder that cannot be read counts as one
        // without the font.
        std::error_code ec;
        if (std::filesystem::is_regular_file(regular, ec)) {
            // The regular face stands in for bold, so a missing bold file does not make the search
            // fail.
            FontFiles found{regular.string(), regular.string()};
            if (std::filesystem::is_regular_file(bold, ec))
                found.bold = bold.string();
            return found;
        }
    }
    error = "the font DejaVuSans.ttf was not found in";
    for (const char* folder : c_font_folders)
        error += std::string(" ") + folder;
    error += " (install the Debian package fonts-dejavu-core)";
    return {};
}

// No font is opened here: Font() opens them when a text first needs them.
SdlPainter::SdlPainter(SDL_Renderer* renderer, FontFiles fonts, Log& log,
                       SdlSpriteAtlas::Renderers atlasOn)
    : _renderer(renderer), _fonts(std::move(fonts)), _log(log), _atlas(renderer, atlasOn) {}

// Must run while the renderer and SDL_ttf are still up, since the textures belong to the one and
// the fonts to the other.
SdlPainter::~SdlPainter() {
    if (_still)
        SDL_DestroyTexture(_still);
    for (auto& [key, entry] : _texts)
        SDL_DestroyTexture(entry.texture);
    for (auto& [key, font] : _fontCache)
        TTF_CloseFont(font);
}

void SdlPainter::Draw(const DrawList& frame) {
    // Counted up before drawing, so that runs used now carry this frame's number and have age 0 in
    // EvictUnused.
    ++_frame;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    _box = Letterbox::Fit(w, h);

    // Black goes over the whole output first, then the frame's clear colour over the logical
    // screen alone, which leaves the bars black. Blending is off so both simply replace the old
    // pixels.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
    SDL_RenderClear(_renderer);
    SDL_Color clear = ToSdl(frame.clear);
    SDL_SetRenderDrawColor(_renderer, clear.r, clear.g, clear.b, 255);
    SDL_FRect screen{_box.offsetX, _box.offsetY, c_screen_width * _box.scale,
                     c_screen_height * _box.scale};
    SDL_RenderFillRectF(_renderer, &screen);
    // Untextured geometry takes its blend mode from the renderer, so translucent vertices depend
    // on this.
    SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);

    // Bars stay black: nothing is drawn outside the logical screen.
    SDL_Rect clip{static_cast<int>(std::floor(screen.x)), static_cast<int>(std::floor(screen.y)),
                  static_cast<int>(std::ceil(screen.w)), static_cast<int>(std::ceil(screen.h))};
    SDL_RenderSetClipRect(_renderer, &clip);
    DrawCommands(frame.commands, clip);
    SDL_RenderSetClipRect(_renderer, nullptr);
    EvictUnused();
}

// `clip` is the outer bound in pixels for the whole list. Calls itself through DrawStill for a
// still layer's content.
void SdlPainter::DrawCommands(const std::vector<DrawCommand>& commands, const SDL_Rect& clip) {
    for (const DrawCommand& command : commands) {
        if (const auto* batch = std::get_if<GeometryBatch>(&command)) {
            DrawBatch(*batch);
        } else if (const auto* text = std::get_if<TextItem>(&command)) {
            DrawText(*text);
        } else if (const auto* sprites = std::get_if<SpriteBatch>(&command)) {
            // Geometry the atlas passes to the callback goes through DrawBatch and its index
            // check.
            _atlas.Draw(*sprites, _box, [this](const GeometryBatch& b) { DrawBatch(b); });
        } else if (const auto* layer = std::get_if<StillLayer>(&command)) {
            DrawStill(*layer, clip);
        } else if (const auto* area = std::get_if<ClipRect>(&command)) {
            // A clip command replaces the previous one rather than nesting in it; a disabled one
            // goes back to the full `clip`.
            SDL_Rect inner = clip;
            if (area->enabled) {
                // Logical y is up: the top edge in pixels comes from max.y. Round outward.
                Vec2 topLeft = _box.ToPixels({area->min.x, area->max.y});
                Vec2 bottomRight = _box.ToPixels({area->max.x, area->min.y});
                SDL_Rect wanted{static_cast<int>(std::floor(topLeft.x)),
                                static_cast<int>(std::floor(topLeft.y)), 0, 0};
                // The size comes from the rounded edges: a left edge at 10.4 and a right edge at
                // 20.2 give x = 10 and w = 21 - 10 = 11, so partly covered pixels are kept.
                wanted.w = static_cast<int>(std::ceil(bottomRight.x)) - wanted.x;
                wanted.h = static_cast<int>(std::ceil(bottomRight.y)) - wanted.y;
                if (!SDL_IntersectRect(&clip, &wanted, &inner)) {
                    inner = SDL_Rect{clip.x, clip.y, 1, 1};  // SDL reads an empty rect as no clip
                }
            }
            SDL_RenderSetClipRect(_renderer, &inner);
        }
    }
}

// Marks the still layer's content as stale but keeps its texture, which the next DrawStill fills
// again. Cached text is not touched.
void SdlPainter::ForgetKeptPictures() {
    _stillVersion = 0;
    _atlas.Forget();
}

void SdlPainter::DrawStill(const StillLayer& layer, const SDL_Rect& clip) {
    // The flag makes a still layer inside another's content do nothing, which also rules out
    // endless recursion.
    if (!layer.content || _drawingStill)
        return;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(_renderer, &w, &h);
    // The texture is as large as the output, so the content can be drawn with the same _box and
    // copied back pixel for pixel. Another output size needs a new texture.
    if (_still && (w != _stillWidth || h != _stillHeight)) {
        SDL_DestroyTexture(_still);
        _still = nullptr;
    }
    if (!_still && SDL_RenderTargetSupported(_renderer)) {
        _still =
            SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        _stillWidth = w;
        _stillHeight = h;
        // 0 stands for nothing drawn yet, so a layer needs a version other than 0 to be drawn into
        // the texture.
        _stillVersion = 0;
        if (_still)
            SDL_SetTextureBlendMode(_still, SDL_BLENDMODE_NONE);
    }
    _drawingStill = true;
    if (!_still) {
        // No target textures: the layer is drawn as it comes, every frame.
        DrawCommands(layer.content->commands, clip);
    } else if (_stillVersion != layer.version) {
        // Drawn over its own clear colour, opaque, as it lies at the bottom of the frame.
        SDL_SetRenderTarget(_renderer, _still);
        // The whole texture gets the layer's clear colour, bars included; the clip set before the
        // copy keeps that colour off the window's bars.
        SDL_RenderSetClipRect(_renderer, nullptr);
        SDL_Color c = ToSdl(layer.content->clear);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(_renderer, c.r, c.g, c.b, 255);
        SDL_RenderClear(_renderer);
        SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
        SDL_RenderSetClipRect(_renderer, &clip);
        DrawCommands(layer.content->commands, clip);
        SDL_SetRenderTarget(_renderer, nullptr);
        _stillVersion = layer.version;
        ++_stillRedraws;
    }
    _drawingStill = false;
    if (_still) {
        // The copy does not blend, so it replaces whatever the frame drew earlier inside `clip`.
        SDL_RenderSetClipRect(_renderer, &clip);
        SDL_RenderCopy(_renderer, _still, nullptr, nullptr);
    }
    // Clip commands in the content may have left a narrower area; the commands after the layer
    // start from the full `clip` again.
    SDL_RenderSetClipRect(_renderer, &clip);
}

void SdlPainter::DrawBatch(const GeometryBatch& batch) {
    if (batch.indices.empty())
        return;
    const size_t count = batch.vertices.size();
    // SDL gets bare pointers, so bad indices must be stopped here. The error is logged once per
    // painter, not every frame.
    if (!batch.Drawable()) {
        if (!_reportedBadBatch) {
            _log.Error("a geometry batch with indices out of range was skipped");
            _reportedBadBatch = true;
        }
        return;
    }
    // _vertices and _indices are members so that their memory is reused from batch to batch.
    _vertices.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const Vertex& v = batch.vertices[i];
        Vec2 p = _box.ToPixels(v.position);
        _vertices[i] = {{PixelCoordinate(p.x), PixelCoordinate(p.y)}, ToSdl(v.color), {0, 0}};
    }
    _indices.assign(batch.indices.begin(), batch.indices.end());
    SDL_RenderGeometry(_renderer, nullptr, _vertices.data(), static_cast<int>(count),
                       _indices.data(), static_cast<int>(_indices.size()));
}

// Returns an open font owned by the cache, or null. Fonts stay open until the destructor. A failed
// open is not remembered: it is tried again on the next call, but logged only once.
TTF_Font* SdlPainter::Font(int pixelSize, bool bold, int outline) {
    auto key = std::tuple{pixelSize, bold, outline};
    if (auto it = _fontCache.find(key); it != _fontCache.end())
        return it->second;
    TTF_Font* font = TTF_OpenFont((bold ? _fonts.bold : _fonts.regular).c_str(), pixelSize);
    if (!font) {
        if (!_reportedFont) {
            _log.Error(std::string("cannot open the font ") +
                       (bold ? _fonts.bold : _fonts.regular) + ": " + TTF_GetError());
            _reportedFont = true;
        }
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    // The outline is a setting of the font itself, hence its place in the key: plain and outlined
    // glyphs need separate fonts.
    if (outline > 0)
        TTF_SetFontOutline(font, outline);
    _fontCache[key] = font;
    return font;
}

// Returns the run's texture from the cache, making it on first use, or null if any needed step
// fails. The cache keeps ownership; entries are removed in EvictUnused, after the frame's drawing.
const SdlPainter::TextEntry* SdlPainter::Text(const TextItem& item, int pixelSize) {
    bool outlined = item.outline.a > 0;
    // Without a width of its own the outline is 8% of the glyph size, at least one pixel: 40 gives
    // 3.2, so 3, while 5 gives 0.4, raised to 1.
    int outlinePixels =
        !outlined ? 0
        : item.outlineWidth > 0
            ? std::max(1, static_cast<int>(std::lround(item.outlineWidth * _box.scale)))
            : std::max(1, static_cast<int>(std::lround(pixelSize * 0.08f)));
    // An invisible outline is stored as colour 0 and width 0, so texts that differ only in its
    // colour or width share an entry.
    TextKey key{
        item.text,    pixelSize, item.bold, Packed(item.color), outlined ? Packed(item.outline) : 0,
        outlinePixels};
    if (auto it = _texts.find(key); it != _texts.end()) {
        it->second.lastUsed = _frame;
        return &it->second;
    }
    TTF_Font* font = Font(pixelSize, item.bold, 0);
    if (!font)
        return nullptr;
    // Only the wrapped call breaks lines; its wrap width of 0 means at newlines alone.
    bool multiline = item.text.find('\n') != std::string::npos;
    int wrapAlign = item.align == TextAlign::Left     ? TTF_WRAPPED_ALIGN_LEFT
                    : item.align == TextAlign::Center ? TTF_WRAPPED_ALIGN_CENTER
                                                      : TTF_WRAPPED_ALIGN_RIGHT;
    auto render = [&](TTF_Font* f, Color c) -> SDL_Surface* {
        // Alignment is also kept in the font, which other texts share, so it is set before each
        // rendering.
        TTF_SetFontWrappedAlign(f, wrapAlign);
        return multiline ? TTF_RenderUTF8_Blended_Wrapped(f, item.text.c_str(), ToSdl(c), 0)
                         : TTF_RenderUTF8_Blended(f, item.text.c_str(), ToSdl(c));
    };
    SDL_Surface* surface = render(font, item.color);
    if (!surface)
        return nullptr;
    if (outlined) {
        int width = outlinePixels;
        TTF_Font* outlineFont = Font(pixelSize, item.bold, width);
        // If the outline cannot be made, the plain glyphs are used alone.
        SDL_Surface* back = outlineFont ? render(outlineFont, item.outline) : nullptr;
        if (back) {
            // The outlined run is `width` larger on every side: put the glyphs in its middle.
            SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
            // With a width of 3, a 50 × 20 run lies at (3, 3) in a 56 × 26 one. Blending lets the
            // outline show through around the glyphs.
            SDL_Rect at{width, width, surface->w, surface->h};
            SDL_BlitSurface(surface, nullptr, back, &at);
            SDL_FreeSurface(surface);
            surface = back;
        }
    }
    TextEntry entry;
    entry.texture = SDL_CreateTextureFromSurface(_renderer, surface);
    entry.width = surface->w;
    entry.height = surface->h;
    entry.lastUsed = _frame;
    SDL_FreeSurface(surface);
    if (!entry.texture)
        return nullptr;
    SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
    return &_texts.emplace(std::move(key), entry).first->second;
}

void SdlPainter::DrawText(const TextItem& item) {
    // Written as a negated test so that a NaN size is skipped too.
    if (item.text.empty() || !(item.size > 0))
        return;
    int pixelSize = std::clamp(static_cast<int>(std::lround(item.size * _box.scale)), 1, 1000);
    const TextEntry* entry = Text(item, pixelSize);
    if (entry && item.fitWidth > 0) {
        // Best fit: shrink in proportion to the overflow; hinting may leave it a pixel wide,
        // so measure again a few times.
        int limit = std::max(1, static_cast<int>(std::floor(item.fitWidth * _box.scale)));
        // Capped at the starting size, so a large minSize cannot make the text grow.
        int least =
            std::clamp(static_cast<int>(std::lround(item.minSize * _box.scale)), 1, pixelSize);
        for (int tries = 0; tries < 4 && entry && entry->width > limit && pixelSize > least;
             ++tries) {
            // At size 40, a run 130 wide with a limit of 100 gives 40 × 0.769 = 30.8, so 30 is
            // tried next. Taking at most pixelSize - 1 makes every try smaller. The text may still
            // be too wide once `least` or the fourth try is reached.
            float ratio = static_cast<float>(limit) / static_cast<float>(entry->width);
            int smaller = static_cast<int>(std::floor(static_cast<float>(pixelSize) * ratio));
            pixelSize = std::clamp(std::min(smaller, pixelSize - 1), least, pixelSize);
            entry = Text(item, pixelSize);
        }
    }
    if (!entry)
        return;
    // The position is the run's vertical middle; horizontally it is the left edge, centre or right
    // edge, depending on the alignment.
    Vec2 anchor = _box.ToPixels(item.position);
    anchor = {PixelCoordinate(anchor.x), PixelCoordinate(anchor.y)};
    float x = item.align == TextAlign::Left     ? anchor.x
              : item.align == TextAlign::Center ? anchor.x - entry->width / 2.0f
                                                : anchor.x - entry->width;
    // Whole pixels keep the glyphs as crisp as SDL_ttf drew them.
    SDL_Rect dst{static_cast<int>(std::lround(x)),
                 static_cast<int>(std::lround(anchor.y - entry->height / 2.0f)), entry->width,
                 entry->height};
    SDL_RenderCopy(_renderer, entry->texture, nullptr, &dst);
}

void SdlPainter::EvictUnused() {
    std::erase_if(_texts, [&](auto& pair) {
        // A run last used in frame 100 survives frame 220 and goes in frame 221. Entries do not
        // free their texture themselves, so it is destroyed before the erase.
        bool stale = _frame - pair.second.lastUsed > c_text_unused_frames;
        if (stale)
            SDL_DestroyTexture(pair.second.texture);
        return stale;
    });
    // Reached only when too many runs are still recent; each pass searches the whole cache for the
    // oldest.
    while (_texts.size() > c_max_texts) {
        auto oldest = std::min_element(_texts.begin(), _texts.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        SDL_DestroyTexture(oldest->second.texture);
        _texts.erase(oldest);
    }
}

}  // namespace bl
