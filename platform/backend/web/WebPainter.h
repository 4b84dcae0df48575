#pragma once
// Puts a DrawList on the page's WebGL 2 canvas: the portrait logical screen scaled to fit,
// centred, the bars in the frame's clear colour so the page is filled. Geometry and sprites go
// out as vertex-coloured triangles; texts are drawn by the browser's 2D canvas (the packed
// DejaVu faces) into textures kept while they are used; the world's still layer is kept in a
// texture of the canvas's size and drawn again only when its version or the size changes.
// The WebGL context must be current when it is made and used.

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/render/DrawList.h"
#include "platform/render/Letterbox.h"

namespace bl {

class Log;

class WebPainter {
public:
    explicit WebPainter(Log& log);
    ~WebPainter();
    WebPainter(const WebPainter&) = delete;
    WebPainter& operator=(const WebPainter&) = delete;

    // Clears the canvas of `width` × `height` pixels and draws `frame` into its letterbox.
    void Draw(const DrawList& frame, int width, int height);
    Letterbox CurrentLetterbox() const { return _box; }

private:
    struct TextKey {
        std::string text;
        int pixelSize, fitPixels, leastPixels;
        bool bold;
        int align;
        std::uint32_t color, outline;
        // Spelled out: this libc++ has no three-way comparison of strings.
        bool operator<(const TextKey& o) const {
            return std::tie(text, pixelSize, fitPixels, leastPixels, bold, align, color, outline) <
                   std::tie(o.text, o.pixelSize, o.fitPixels, o.leastPixels, o.bold, o.align,
                            o.color, o.outline);
        }
    };
    struct TextEntry {
        unsigned texture = 0;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    struct Scissor {
        int x = 0, y = 0, width = 0, height = 0;  // canvas pixels, y down
    };
    // One vertex as the shader reads it: canvas pixels, colour bytes, texture position.
    struct GlVertex {
        float x, y;
        std::uint8_t r, g, b, a;
        float u, v;
    };

    void DrawCommands(const std::vector<DrawCommand>& commands, const Scissor& screen);
    void DrawStill(const StillLayer& layer, const Scissor& screen);
    void DrawBatch(const GeometryBatch& batch);
    void DrawText(const TextItem& item);
    void Flush(unsigned texture);
    void SetScissor(const Scissor& area);
    void EvictUnused();

    Log& _log;
    Letterbox _box;
    int _width = 1, _height = 1;
    unsigned _program = 0, _buffer = 0, _indexBuffer = 0, _vertexArray = 0;
    int _sizeUniform = -1;
    unsigned _white = 0;  // a 1 × 1 white texture for untextured triangles
    std::vector<GlVertex> _vertices;
    std::vector<std::uint32_t> _indices;
    std::map<TextKey, TextEntry> _texts;
    std::uint64_t _frame = 0;
    unsigned _still = 0, _stillFramebuffer = 0;
    int _stillWidth = 0, _stillHeight = 0;
    std::uint64_t _stillVersion = 0;
    bool _drawingStill = false;
    bool _reportedBadBatch = false;
};

}  // namespace bl
