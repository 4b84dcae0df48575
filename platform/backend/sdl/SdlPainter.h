#pragma once
// Puts a DrawList on an SDL renderer: the portrait logical screen scaled to fit the output,
// centred between black bars, y flipped to SDL's y-down. Geometry goes out as one
// SDL_RenderGeometry call per batch; texts are SDL2_ttf glyph runs cached as textures; small
// sprites are quads from SdlSpriteAtlas where it serves; the world's still layer is kept in a
// texture of the output's size, drawn again only when its version or the output's size changes.
// Used by the window and by the offscreen screenshot renderer.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/backend/sdl/SdlSpriteAtlas.h"
#include "platform/render/DrawList.h"

namespace bl {

class Log;

// The regular and bold DejaVu Sans faces, found among the usual system font folders.
struct FontFiles {
    std::string regular, bold;
    // Empty `regular` with a message naming the places searched when the fonts are missing.
    static FontFiles Find(std::string& error);
};

class SdlPainter {
public:
    // `renderer` must outlive the painter. TTF must be initialised by the caller.
    SdlPainter(SDL_Renderer* renderer, FontFiles fonts, Log& log,
               SdlSpriteAtlas::Renderers atlasOn = SdlSpriteAtlas::Renderers::Blending);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    // Clears the whole output and draws `frame` into its letterbox; does not present.
    void Draw(const DrawList& frame);
    Letterbox CurrentLetterbox() const { return _box; }
    // Cached glyph runs (for tests and the frame benchmark).
    size_t CachedTexts() const { return _texts.size(); }
    // Times the still layer was drawn into its texture (for tests and the frame benchmark).
    std::uint64_t StillRedraws() const { return _stillRedraws; }
    const SdlSpriteAtlas& Atlas() const { return _atlas; }
    // After the renderer lost its target textures' contents: the still layer and the sprite
    // pictures are drawn again when next needed.
    void ForgetKeptPictures();

private:
    struct TextKey {
        std::string text;
        int pixelSize;
        bool bold;
        std::uint32_t color, outline;
        int outlinePixels;
        auto operator<=>(const TextKey&) const = default;
    };
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };

    void DrawCommands(const std::vector<DrawCommand>& commands, const SDL_Rect& clip);
    void DrawStill(const StillLayer& layer, const SDL_Rect& clip);
    void DrawBatch(const GeometryBatch& batch);
    void DrawText(const TextItem& item);
    const TextEntry* Text(const TextItem& item, int pixelSize);
    TTF_Font* Font(int pixelSize, bool bold, int outline);
    void EvictUnused();

    SDL_Renderer* _renderer;
    FontFiles _fonts;
    Log& _log;
    Letterbox _box;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::map<std::tuple<int, bool, int>, TTF_Font*> _fontCache;
    std::map<TextKey, TextEntry> _texts;
    std::uint64_t _frame = 0;
    bool _reportedBadBatch = false, _reportedFont = false;
    SdlSpriteAtlas _atlas;
    SDL_Texture* _still = nullptr;
    int _stillWidth = 0, _stillHeight = 0;
    std::uint64_t _stillVersion = 0, _stillRedraws = 0;
    bool _drawingStill = false;
};

}  // namespace bl
