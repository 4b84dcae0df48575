/*
 * Draws one frame's list of commands into the canvas with WebGL 2. Draw fits the logical screen
 * into the canvas, clears, then walks the commands; geometry, sprites, texts and the still layer
 * each fill the shared vertex and index arrays, which Flush uploads and draws with one texture.
 * One shader serves them: plain shapes use a white texel, and pictures use white vertices. Text is
 * drawn by the browser's 2D canvas into a texture that is kept while the text stays in use. The
 * constructor leaves its program, vertex array and buffers bound, and the drawing relies on that,
 * so the WebGL context must be current before a painter is made.
 */
#include "platform/backend/web/WebPainter.h"

#include <GLES3/gl3.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/base/Log.h"
#include "platform/render/Sprite.h"

// Draws `text` with the browser's 2D canvas into the bound texture; its size in pixels goes to
// `size[0..1]`. A text wider than `fit` pixels (when above 0) is drawn smaller, down to `least`.
// An outline is drawn 8 % of the size wide around the glyphs, as the window draws it.
// clang-format off
EM_JS(void, bl_web_draw_text, (const char* utf8, int pixels, int fit, int least, int bold,
                               int color, int outline, int align, int* size), {
    const text = UTF8ToString(utf8);
    const page = Module.bloblandsPage || (Module.bloblandsPage = {});
    if (!page.textCanvas) {
        // One canvas, kept on the page object and not added to the document, serves each text in
        // turn; its pixels are copied into a texture before the next text overwrites them.
        page.textCanvas = document.createElement("canvas");
        page.textContext = page.textCanvas.getContext("2d", {willReadFrequently: false});
    }
    const canvas = page.textCanvas, ctx = page.textContext;
    const font = (px) => (bold ? "bold " : "") + px + "px BloblandsSans, DejaVuSans, sans-serif";
    const lines = text.split("\n");
    const widest = (px) => {
        ctx.font = font(px);
        let w = 0;
        for (const line of lines) w = Math.max(w, ctx.measureText(line).width);
        return w;
    };
    let px = pixels;
    if (fit > 0) {
        // Width does not shrink exactly with the font size, so it is measured again after each
        // step. At 40 px, 500 wide with a fit of 300, the next try is floor(40 * 300 / 500) = 24
        // px. The `px - 1` makes each step shrink even when rounding would not. After four tries,
        // or at `least`, the text may still be wider than `fit`.
        for (let tries = 0; tries < 4 && widest(px) > fit && px > least; ++tries)
            px = Math.max(least, Math.min(px - 1, Math.floor(px * fit / widest(px))));
    }
    const rgba = (c) => "rgba(" + ((c >>> 24) & 255) + "," + ((c >>> 16) & 255) + "," +
                        ((c >>> 8) & 255) + "," + ((c & 255) / 255) + ")";
    const edge = (outline & 255) > 0 ? Math.max(1, Math.round(px * 0.08)) : 0;
    const lineHeight = Math.ceil(px * 1.164);
    const w = Math.max(1, Math.ceil(widest(px)) + 2 * edge);
    const h = Math.max(1, lineHeight * lines.length + 2 * edge);
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    ctx.clearRect(0, 0, w, h);
    ctx.font = font(px);
    ctx.textBaseline = "alphabetic";
    ctx.lineJoin = "round";
    for (let i = 0; i < lines.length; ++i) {
        const lw = ctx.measureText(lines[i]).width;
        // Lines of a text block are aligned as the text is: left, centre or right of the widest.
        const x = edge + (align === 1 ? (w - 2 * edge - lw) / 2
                          : align === 2 ? w - 2 * edge - lw : 0);
        // The baseline of line i. At 100 px with an outline, edge is 8 and lineHeight 117, so the
        // second line's baseline lies at 8 + 117 + 93 = 218.
        const y = edge + i * lineHeight + Math.round(px * 0.928);
        // A stroke is centred on the glyph's contour, so a width of 2 * edge puts `edge` pixels
        // outside. The fill comes afterwards to cover the inner half.
        if (edge > 0) {
            ctx.strokeStyle = rgba(outline);
            ctx.lineWidth = 2 * edge;
            ctx.strokeText(lines[i], x, y);
        }
        ctx.fillStyle = rgba(color);
        ctx.fillText(lines[i], x, y);
    }
    GLctx.texImage2D(GLctx.TEXTURE_2D, 0, GLctx.RGBA, GLctx.RGBA, GLctx.UNSIGNED_BYTE, canvas);
    HEAP32[size >> 2] = w;
    HEAP32[(size >> 2) + 1] = h;
});

// clang-format on

namespace bl {

namespace {

// Glyph runs unused for this many frames are dropped, and at most this many are kept.
constexpr std::uint64_t c_text_unused_frames = 120;
constexpr std::size_t c_max_texts = 512;

// Turns canvas pixels with y down into clip space with y up: on an 800 x 600 canvas (0, 0) becomes
// (-1, 1) and (800, 600) becomes (1, -1).
constexpr const char* c_vertex_shader = R"(#version 300 es
uniform vec2 size;
in vec2 position;
in vec4 color;
in vec2 uv;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = color;
    vUv = uv;
    gl_Position = vec4(position.x / size.x * 2.0 - 1.0, 1.0 - position.y / size.y * 2.0, 0, 1);
}
)";

constexpr const char* c_fragment_shader = R"(#version 300 es
precision mediump float;
uniform sampler2D picture;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(picture, vUv);
}
)";

// Clamps to 0..255 and rounds: 0.5 gives 128. The negated test also turns NaN into 0, which a
// plain `channel <= 0` would let through.
std::uint8_t Byte(float channel) {
    if (!(channel > 0))
        return 0;
    return channel >= 1 ? 255 : static_cast<std::uint8_t>(std::lround(channel * 255));
}

// Red goes in the highest byte and alpha in the lowest, the order in which the page's text drawing
// takes it apart: opaque red is 0xff0000ff.
std::uint32_t Packed(Color c) {
    return static_cast<std::uint32_t>(Byte(c.r)) << 24 |
           static_cast<std::uint32_t>(Byte(c.g)) << 16 |
           static_cast<std::uint32_t>(Byte(c.b)) << 8 | Byte(c.a);
}

GLuint Compile(GLenum kind, const char* source, Log& log) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char text[512] = {};
        glGetShaderInfoLog(shader, sizeof text, nullptr, text);
        log.Error(std::string("the page's shader does not compile: ") + text);
    }
    return shader;
}

// glClear obeys the scissor test, so callers turn that off first to reach the whole target. Alpha
// is set to 1 whatever the colour says.
void ClearTo(Color c) {
    glClearColor(c.r, c.g, c.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

}  // namespace

WebPainter::WebPainter(Log& log) : _log(log) {
    _program = glCreateProgram();
    GLuint vertex = Compile(GL_VERTEX_SHADER, c_vertex_shader, log);
    GLuint fragment = Compile(GL_FRAGMENT_SHADER, c_fragment_shader, log);
    glAttachShader(_program, vertex);
    glAttachShader(_program, fragment);
    // Locations take effect at linking, so they are bound before it; they must match the attribute
    // numbers 0, 1 and 2 set up below.
    glBindAttribLocation(_program, 0, "position");
    glBindAttribLocation(_program, 1, "color");
    glBindAttribLocation(_program, 2, "uv");
    glLinkProgram(_program);
    // An attached shader is only marked for deletion here; it goes when the program does.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    glUseProgram(_program);
    _sizeUniform = glGetUniformLocation(_program, "size");
    glUniform1i(glGetUniformLocation(_program, "picture"), 0);

    glGenVertexArrays(1, &_vertexArray);
    // Bound before the buffers because the vertex array records the index buffer and the attribute
    // layout. Draws then need no setup of their own.
    glBindVertexArray(_vertexArray);
    glGenBuffers(1, &_buffer);
    glGenBuffers(1, &_indexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, _buffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                          reinterpret_cast<const void*>(offsetof(GlVertex, x)));
    // Four consecutive bytes starting at `r`, normalised so that 255 reaches the shader as 1.0.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(GlVertex),
                          reinterpret_cast<const void*>(offsetof(GlVertex, r)));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(GlVertex),
                          reinterpret_cast<const void*>(offsetof(GlVertex, u)));

    const std::uint32_t white = 0xffffffff;
    glGenTextures(1, &_white);
    glBindTexture(GL_TEXTURE_2D, _white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_BLEND);
    // Expects colours not multiplied by their alpha, which is also how WebGL uploads a 2D canvas
    // by default.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

WebPainter::~WebPainter() {
    for (auto& [key, entry] : _texts)
        glDeleteTextures(1, &entry.texture);
    glDeleteTextures(1, &_white);
    // The texture and its framebuffer are made and deleted together, so `_still` alone tells
    // whether both exist.
    if (_still) {
        glDeleteTextures(1, &_still);
        glDeleteFramebuffers(1, &_stillFramebuffer);
    }
    glDeleteBuffers(1, &_buffer);
    glDeleteBuffers(1, &_indexBuffer);
    glDeleteVertexArrays(1, &_vertexArray);
    glDeleteProgram(_program);
}

void WebPainter::Draw(const DrawList& frame, int width, int height) {
    ++_frame;
    _width = std::max(width, 1);
    _height = std::max(height, 1);
    _box = Letterbox::Fit(_width, _height);
    glViewport(0, 0, _width, _height);
    glUniform2f(_sizeUniform, static_cast<float>(_width), static_cast<float>(_height));
    // The previous frame left the scissor test on; with it the clear would miss the bars.
    glDisable(GL_SCISSOR_TEST);
    // The bars take the screen's own colour, so a page of any shape looks filled.
    ClearTo(frame.clear);
    glEnable(GL_SCISSOR_TEST);
    const Scissor screen{static_cast<int>(std::floor(_box.offsetX)),
                         static_cast<int>(std::floor(_box.offsetY)),
                         static_cast<int>(std::ceil(c_screen_width * _box.scale)),
                         static_cast<int>(std::ceil(c_screen_height * _box.scale))};
    SetScissor(screen);
    DrawCommands(frame.commands, screen);
    EvictUnused();
}

// Takes an area with y down from the top, while GL counts from the bottom: on a canvas 600 high, y
// 50 with height 100 becomes 600 - 150 = 450. A negative size would be a GL error and leave the
// old scissor in force, hence the clamp to 0.
void WebPainter::SetScissor(const Scissor& area) {
    glScissor(area.x, _height - (area.y + area.height), std::max(area.width, 0),
              std::max(area.height, 0));
}

// Runs the commands in order, later ones on top. DrawStill calls it again for the layer's own
// content.
void WebPainter::DrawCommands(const std::vector<DrawCommand>& commands, const Scissor& screen) {
    for (const DrawCommand& command : commands) {
        if (const auto* batch = std::get_if<GeometryBatch>(&command)) {
            DrawBatch(*batch);
        } else if (const auto* text = std::get_if<TextItem>(&command)) {
            DrawText(*text);
        } else if (const auto* sprites = std::get_if<SpriteBatch>(&command)) {
            // The sprites are gathered into one batch, so they cost a single draw call.
            GeometryBatch spelled;
            for (const SpriteQuad& quad : sprites->sprites) {
                if (quad.sprite)
                    quad.sprite->AppendTo(spelled, quad.transform, quad.tint);
            }
            DrawBatch(spelled);
        } else if (const auto* layer = std::get_if<StillLayer>(&command)) {
            DrawStill(*layer, screen);
        } else if (const auto* area = std::get_if<ClipRect>(&command)) {
            // Each clip replaces the one before instead of narrowing it; a disabled one gives back
            // the whole screen.
            Scissor inner = screen;
            if (area->enabled) {
                // Logical y is up: the top edge in pixels comes from max.y. Round outward.
                const Vec2 topLeft = _box.ToPixels({area->min.x, area->max.y});
                const Vec2 bottomRight = _box.ToPixels({area->max.x, area->min.y});
                const int left = std::max(screen.x, static_cast<int>(std::floor(topLeft.x)));
                const int top = std::max(screen.y, static_cast<int>(std::floor(topLeft.y)));
                const int right =
                    std::min(screen.x + screen.width, static_cast<int>(std::ceil(bottomRight.x)));
                const int bottom =
                    std::min(screen.y + screen.height, static_cast<int>(std::ceil(bottomRight.y)));
                // A clip wholly outside the screen gets size 0 and hides what follows: with the
                // screen ending at 800 and a clip from 900 to 1000, the width is max(0, 800 - 900)
                // = 0.
                inner = {left, top, std::max(0, right - left), std::max(0, bottom - top)};
            }
            SetScissor(inner);
        }
    }
}

// Keeps the layer's picture in a texture of the canvas's size and redraws it only when the version
// or the canvas size changes. A still layer inside another is skipped, since it would draw into
// the texture being filled.
void WebPainter::DrawStill(const StillLayer& layer, const Scissor& screen) {
    if (!layer.content || _drawingStill)
        return;
    if (_still && (_stillWidth != _width || _stillHeight != _height)) {
        glDeleteTextures(1, &_still);
        glDeleteFramebuffers(1, &_stillFramebuffer);
        _still = 0;
    }
    if (!_still) {
        glGenTextures(1, &_still);
        glBindTexture(GL_TEXTURE_2D, _still);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glGenFramebuffers(1, &_stillFramebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, _stillFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _still, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _stillWidth = _width;
        _stillHeight = _height;
        // The new texture has no picture yet; resetting the version makes the comparison below
        // draw one for a layer whose version is not 0.
        _stillVersion = 0;
    }
    _drawingStill = true;
    if (_stillVersion != layer.version) {
        // Drawn over its own clear colour, opaque, as it lies at the bottom of the frame.
        glBindFramebuffer(GL_FRAMEBUFFER, _stillFramebuffer);
        glDisable(GL_SCISSOR_TEST);
        ClearTo(layer.content->clear);
        glEnable(GL_SCISSOR_TEST);
        SetScissor(screen);
        DrawCommands(layer.content->commands, screen);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        _stillVersion = layer.version;
    }
    _drawingStill = false;
    // The layer's content, or a command before it, may have left a smaller clip. Commands after
    // the layer start from the whole screen.
    SetScissor(screen);
    const float w = static_cast<float>(_width), h = static_cast<float>(_height);
    // The texture's first row is the canvas's bottom one.
    _vertices = {{0, 0, 255, 255, 255, 255, 0, 1},
                 {w, 0, 255, 255, 255, 255, 1, 1},
                 {w, h, 255, 255, 255, 255, 1, 0},
                 {0, h, 255, 255, 255, 255, 0, 0}};
    _indices = {0, 1, 2, 0, 2, 3};
    // The texture is copied without blending because its alpha need not be 1: a half-transparent
    // shape over the opaque clear leaves 0.5 * 0.5 + 1 * 0.5 = 0.75, and blending would mix in the
    // canvas colour behind it.
    glDisable(GL_BLEND);
    Flush(_still);
    glEnable(GL_BLEND);
}

void WebPainter::DrawBatch(const GeometryBatch& batch) {
    if (batch.indices.empty())
        return;
    const std::size_t count = batch.vertices.size();
    if (!batch.Drawable()) {
        // Logged once per painter, as the same batch may come back every frame.
        if (!_reportedBadBatch) {
            _log.Error("a geometry batch with indices out of range was skipped");
            _reportedBadBatch = true;
        }
        return;
    }
    _vertices.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        const Vertex& v = batch.vertices[i];
        const Vec2 p = _box.ToPixels(v.position);
        _vertices[i] = {
            p.x, p.y, Byte(v.color.r), Byte(v.color.g), Byte(v.color.b), Byte(v.color.a), 0, 0};
    }
    _indices.assign(batch.indices.begin(), batch.indices.end());
    Flush(_white);
}

// Draws what `_vertices` and `_indices` hold now, so callers fill both just before. The index type
// given to glDrawElements must match their 32-bit elements.
void WebPainter::Flush(unsigned texture) {
    if (_indices.empty())
        return;
    glBindTexture(GL_TEXTURE_2D, texture);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(GlVertex)),
                 _vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(_indices.size() * sizeof(std::uint32_t)), _indices.data(),
                 GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(_indices.size()), GL_UNSIGNED_INT, nullptr);
}

void WebPainter::DrawText(const TextItem& item) {
    if (item.text.empty() || !(item.size > 0))
        return;
    const int pixelSize =
        std::clamp(static_cast<int>(std::lround(item.size * _box.scale)), 1, 1000);
    int fit = 0, least = pixelSize;
    if (item.fitWidth > 0) {
        fit = std::max(1, static_cast<int>(std::floor(item.fitWidth * _box.scale)));
        // Capped at pixelSize, so a minimum above the wanted size does not enlarge the text.
        least = std::clamp(static_cast<int>(std::lround(item.minSize * _box.scale)), 1, pixelSize);
    }
    const bool outlined = item.outline.a > 0;
    // Holds what affects the pixels, but not the position: a moving text reuses its texture, while
    // a new colour or scale makes another.
    TextKey key{item.text,
                pixelSize,
                fit,
                least,
                item.bold,
                static_cast<int>(item.align),
                Packed(item.color),
                outlined ? Packed(item.outline) : 0};
    auto found = _texts.find(key);
    if (found == _texts.end()) {
        TextEntry entry;
        glGenTextures(1, &entry.texture);
        // Must be bound before bl_web_draw_text, which uploads into the bound texture.
        glBindTexture(GL_TEXTURE_2D, entry.texture);
        // Only one level is uploaded, and the default filter would ask for mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        int size[2] = {1, 1};
        bl_web_draw_text(item.text.c_str(), pixelSize, fit, least, item.bold ? 1 : 0,
                         static_cast<int>(Packed(item.color)),
                         static_cast<int>(outlined ? Packed(item.outline) : 0),
                         static_cast<int>(item.align), size);
        entry.width = size[0];
        entry.height = size[1];
        found = _texts.emplace(std::move(key), entry).first;
    }
    TextEntry& entry = found->second;
    entry.lastUsed = _frame;
    // The position marks the text's vertical middle and its left edge, centre or right edge. The
    // entry's width includes the outline's margin.
    const Vec2 anchor = _box.ToPixels(item.position);
    const float x = item.align == TextAlign::Left     ? anchor.x
                    : item.align == TextAlign::Center ? anchor.x - entry.width / 2.0f
                                                      : anchor.x - entry.width;
    // Whole pixels keep the glyphs as crisp as the browser drew them.
    const float left = std::round(x), top = std::round(anchor.y - entry.height / 2.0f);
    const float right = left + entry.width, bottom = top + entry.height;
    _vertices = {{left, top, 255, 255, 255, 255, 0, 0},
                 {right, top, 255, 255, 255, 255, 1, 0},
                 {right, bottom, 255, 255, 255, 255, 1, 1},
                 {left, bottom, 255, 255, 255, 255, 0, 1}};
    _indices = {0, 1, 2, 0, 2, 3};
    Flush(entry.texture);
}

// Runs after the drawing, so this frame's texts have an age of 0. A text last used in frame 10 is
// kept in frame 130 and dropped in 131.
void WebPainter::EvictUnused() {
    std::erase_if(_texts, [&](auto& pair) {
        const bool stale = _frame - pair.second.lastUsed > c_text_unused_frames;
        if (stale)
            glDeleteTextures(1, &pair.second.texture);
        return stale;
    });
    // The cap holds between frames only: a frame with 600 texts keeps them until here, then loses
    // the 88 least recently used.
    while (_texts.size() > c_max_texts) {
        auto oldest = std::min_element(_texts.begin(), _texts.end(), [](auto& a, auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        glDeleteTextures(1, &oldest->second.texture);
        _texts.erase(oldest);
    }
}

}  // namespace bl
