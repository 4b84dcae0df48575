// What the SDL painter keeps between frames: small sprites drawn as quads from pictures made
// once, and the world's still layer kept in a texture. Both must show what the plain triangles
// show, and the kept layer must never outlive its version or the window's size.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlPainter.h"
#include "platform/base/Log.h"
#include "platform/render/DrawList.h"
#include "platform/render/Sprite.h"
#include "tests/fixtures/PainterCanvas.h"

namespace bl {
namespace {

// Pixels are packed as RGBA from the top byte down: channel 0 shifts by 24 for red, 1 by 16, 2 by
// 8. In 0x00004DFF channel 2 is 0x4D, or 77.
int Channel(std::uint32_t p, int i) {
    return static_cast<int>((p >> (24 - 8 * i)) & 0xFF);
}
// The largest gap over red, green and blue; alpha, channel 3, is left out.
int Difference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int i = 0; i < 3; ++i)
        most = std::max(most, std::abs(Channel(a, i) - Channel(b, i)));
    return most;
}

// A ball as units and nodes wear them, tinted with an untinted rim, with a nose to the right so
// that a mirrored or turned picture shows it.
std::shared_ptr<const Sprite> Ball() {
    // Point 0 is the nose, at 1.7 instead of 1, so the loop starts at 1. The other 39 points lie
    // on the unit circle 9 degrees apart, and the last, at 351 degrees, does not repeat the first.
    std::vector<Vec2> rim{{1.7f, 0}};
    for (int i = 1; i < 40; ++i) {
        float t = 6.2831853f * static_cast<float>(i) / 40;
        rim.push_back({std::cos(t), std::sin(t)});
    }
    Sprite ball = Sprite::Polygon(rim, Color::White(), Color{0.1f, 0.1f, 0.2f, 1}, 0.15f);
    return std::make_shared<Sprite>(ball);
}

TEST(SdlPainterQuads, SmallSpritesDrawnAsQuadsLookLikeTheirTriangles) {
    struct Case {
        const char* name;
        int width, height;  // of the output
        float degrees, scaleX, scaleY;
    };
    for (const Case& c : std::vector<Case>{
             {"upright at the logical size", 540, 960, 0, 12, 12},
             {"upright at twice the size", 1080, 1920, 0, 12, 12},
             {"upright at half the size", 270, 480, 0, 12, 12},
             {"mirrored", 540, 960, 0, -12, 12},
             {"turned", 540, 960, 150, 12, 12},
             {"squashed", 540, 960, 0, 15, 9},
         }) {
        SCOPED_TRACE(c.name);
        DrawList quads;
        quads.clear = {0.2f, 0.5f, 0.8f, 1};
        SpriteBatch batch;
        std::shared_ptr<const Sprite> ball = Ball();
        // The third tint is translucent, so the blending with the clear colour is compared too.
        const Color tints[] = {{0.9f, 0.3f, 0.3f, 1}, {0.3f, 0.8f, 0.4f, 1}, {1, 1, 1, 0.6f}};
        // Seven to a row, 70 units apart and 90 between rows. At scale 12 the nose reaches 1.7 *
        // 12 = 20.4 units, so neighbours don't overlap and an error stays with its own sprite.
        for (int i = 0; i < 30; ++i) {
            Vec2 at{40.0f + 70.0f * static_cast<float>(i % 7),
                    80.0f + 90.0f * static_cast<float>(i / 7)};
            batch.sprites.push_back(
                {ball, SpriteTransform::TRS(at, c.degrees, {c.scaleX, c.scaleY}), tints[i % 3]});
        }
        quads.commands.emplace_back(std::move(batch));
        // Made from the finished list, after the batch has moved into it, so both canvases get the
        // same sprites in the same order.
        DrawList triangles = AsGeometry(quads);

        Canvas a(c.width, c.height), b(c.width, c.height);
        ASSERT_TRUE(a.painter && b.painter) << SDL_GetError();
        std::vector<std::uint32_t> fromQuads = a.Draw(quads), fromTriangles = b.Draw(triangles);
        // Without this the test could pass with no quad drawn, by comparing triangles with
        // triangles.
        EXPECT_GT(a.painter->Atlas().Pictures(), 0u);
        // Within a pixel of where the triangles put it (the software renderer lands textured
        // triangles up to a pixel off), each pixel has the triangles' colour.
        std::size_t wrong = 0;
        // The outermost pixels are left out so that the 3 by 3 search below stays inside the
        // image.
        for (int y = 1; y + 1 < c.height; ++y) {
            for (int x = 1; x + 1 < c.width; ++x) {
                int best = 255;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        best = std::min(
                            best, Difference(fromQuads[static_cast<std::size_t>(y * c.width + x)],
                                             fromTriangles[static_cast<std::size_t>(
                                                 (y + dy) * c.width + x + dx)]));
                // Adds one when even the closest of the nine neighbours is more than 40 of 255 off
                // in some channel.
                wrong += best > 40;
            }
        }
        // The allowance is for the whole image, 35 * 30 = 1050 pixels, not for a single sprite.
        EXPECT_LE(wrong, 35u * 30) << "pixels out of place, of 30 sprites";
    }
}

TEST(SdlPainterQuads, OnTheSoftwareRendererSpritesAreDrawnAsTheirTrianglesPixelForPixel) {
    DrawList quads;
    SpriteBatch batch;
    std::shared_ptr<const Sprite> ball = Ball();
    for (int i = 0; i < 40; ++i) {
        // Fractional positions and a new angle for each sprite bring out rounding differences. The
        // last centre, at x = 549.2, lies past the right edge of 540, so clipping is covered as
        // well.
        Vec2 at{30.5f + 13.3f * static_cast<float>(i), 100.25f + 19.7f * static_cast<float>(i)};
        batch.sprites.push_back({ball,
                                 SpriteTransform::TRS(at, 7.0f * static_cast<float>(i), {9, 9}),
                                 Color{0.2f + 0.02f * static_cast<float>(i), 0.6f, 0.3f, 1}});
    }
    quads.commands.emplace_back(std::move(batch));
    // With Blending the first canvas must make no pictures here, as the zero count below checks.
    // Both canvases then draw triangles, which is why exact equality can be asked for, unlike in
    // the test above.
    Canvas a(540, 960, SdlSpriteAtlas::Renderers::Blending), b(540, 960);
    ASSERT_TRUE(a.painter && b.painter) << SDL_GetError();
    EXPECT_EQ(a.Draw(quads), b.Draw(AsGeometry(quads)));
    EXPECT_EQ(a.painter->Atlas().Pictures(), 0u);
}

TEST(SdlPainterQuads, PicturesPastTheTextureRoomRefillItAndEveryQuadShowsItsOwnColour) {
    // 1080 × 1920: a disc of radius 35 is 70 pixels across, so about 170 fit into the texture.
    constexpr int c_cells_x = 7, c_cells_y = 13, c_quads = 260;
    std::shared_ptr<const Sprite> disc =
        std::make_shared<Sprite>(Sprite::Circle(1, Color::White()));
    DrawList quads;
    quads.clear = Color::Black();
    SpriteBatch batch;
    // 13 reds times 20 greens give 260 different colours, one for each quad, so no two can share a
    // tinted picture and the texture must run out of room.
    auto colourOf = [](int i) {
        return Color{static_cast<float>(i % 13) / 12, static_cast<float>((i / 13) % 20) / 19, 0.5f,
                     1};
    };
    // Centres are 75 and 72 units apart and the discs 70 across, so discs in different cells don't
    // touch.
    auto cell = [](int i) {
        int k = i % (c_cells_x * c_cells_y);
        return Vec2{40.0f + 75.0f * static_cast<float>(k % c_cells_x),
                    40.0f + 72.0f * static_cast<float>(k / c_cells_x)};
    };
    for (int i = 0; i < c_quads; ++i)
        batch.sprites.push_back({disc, SpriteTransform::TRS(cell(i), 0, {35, 35}), colourOf(i)});
    quads.commands.emplace_back(std::move(batch));

    Canvas canvas(1080, 1920);
    ASSERT_TRUE(canvas.painter) << SDL_GetError();
    std::vector<std::uint32_t> pixels = canvas.Draw(quads);
    // Shows that the texture did overflow; otherwise the colours below would prove nothing about
    // refilling.
    EXPECT_GE(canvas.painter->Atlas().Refills(), 1);
    // The last quad drawn on each cell is on top; its centre shows its own colour.
    for (int i = c_quads - c_cells_x * c_cells_y; i < c_quads; ++i) {
        // The last 91 quads, 169 to 259, cover each cell once, and nothing is drawn over them.
        Vec2 at = cell(i);
        // Logical y runs upwards and pixel rows downwards, at two pixels a unit: y = 40 is row
        // (960 - 40) * 2 = 1840.
        auto x = static_cast<std::size_t>(at.x * 2), y = static_cast<std::size_t>((960 - at.y) * 2);
        std::uint32_t p = pixels[y * 1080 + x];
        Color want = colourOf(i);
        SCOPED_TRACE(i);
        // Neighbouring reds are about 21 of 255 apart and greens about 13, so a tolerance of 2
        // still tells a quad's colour from another's.
        EXPECT_NEAR(Channel(p, 0), want.r * 255, 2);
        EXPECT_NEAR(Channel(p, 1), want.g * 255, 2);
        EXPECT_NEAR(Channel(p, 2), want.b * 255, 2);
    }
}

DrawList WithStill(std::uint64_t version, Color fill) {
    // The content is a new object on each call, even for the same version. A painter that told
    // layers apart by pointer would redraw for it; the version alone has to say that nothing
    // changed.
    auto content = std::make_shared<DrawList>();
    content->clear = {0, 0, 0.3f, 1};
    GeometryBatch square;
    Color c = fill;
    square.vertices = {{{100, 100}, c}, {{300, 100}, c}, {{300, 300}, c}, {{100, 300}, c}};
    // Two triangles that share the diagonal from corner 0 to corner 2.
    square.indices = {0, 1, 2, 0, 2, 3};
    content->commands.emplace_back(std::move(square));
    DrawList frame;
    frame.clear = content->clear;
    frame.commands.emplace_back(StillLayer{version, content});
    return frame;
}

// One painter lives through all the steps, so each depends on what the step before left in the
// kept texture; the order of the table matters.
TEST(SdlPainterStill, TheKeptLayerIsRedrawnForANewVersionOrWindowSizeAndNeverShownStale) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    SDL_Window* window =
        SDL_CreateWindow("still", 0, 0, 540, 960, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!window)
        GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    {
        Log log;
        log.SetEcho(false);
        std::string error;
        // The painter lives in this inner block so that it is gone before SDL_DestroyRenderer,
        // which frees the renderer's textures.
        SdlPainter painter(renderer, FontFiles::Find(error), log);
        // Takes logical coordinates and fits them to the current output size, so the same two
        // points can be checked at any window width.
        auto centre = [&](float lx, float ly) {
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(renderer, &w, &h);
            Vec2 p = Letterbox::Fit(w, h).ToPixels({lx, ly});
            SDL_Rect one{static_cast<int>(p.x), static_cast<int>(p.y), 1, 1};
            std::uint32_t pixel = 0;
            SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_RGBA8888, &pixel, 4);
            return pixel;
        };
        // Packed as RGBA to match the format read back. The sea is the layer's clear colour: 0.3 *
        // 255 = 76.5, rounded to 77, is 0x4D.
        const std::uint32_t red = 0xFF0000FFu, green = 0x00FF00FFu, sea = 0x00004DFFu;
        struct Step {
            const char* what;
            std::uint64_t version;
            Color fill;
            int windowWidth;  // 0: unchanged
            // A running total since the painter was made, not the redraws of this step: an
            // unchanged number means the kept texture was used.
            std::uint64_t wantRedraws;
            std::uint32_t wantInside;
            bool texturesLost = false;
        };
        for (const Step& s : std::vector<Step>{
                 {"first frame", 1001, {1, 0, 0, 1}, 0, 1, red},
                 {"same version", 1001, {1, 0, 0, 1}, 0, 1, red},
                 {"a region changed owner", 1002, {0, 1, 0, 1}, 0, 2, green},
                 {"same again", 1002, {0, 1, 0, 1}, 0, 2, green},
                 {"the window grew", 1002, {0, 1, 0, 1}, 1080, 3, green},
                 {"the window shrank", 1002, {0, 1, 0, 1}, 270, 4, green},
                 {"still the same", 1002, {0, 1, 0, 1}, 0, 4, green},
                 {"the renderer lost its textures", 1002, {0, 1, 0, 1}, 0, 5, green, true},
             }) {
            SCOPED_TRACE(s.what);
            if (s.windowWidth > 0) {
                // The height follows at 16:9, 1080 by 1920 or 270 by 480, so the shape of the
                // picture stays the same and only its size changes.
                SDL_SetWindowSize(window, s.windowWidth, s.windowWidth * 16 / 9);
                // Lets SDL work through the events of the resize before the next draw.
                SDL_PumpEvents();
            }
            // Version and size are the same as in the step before, so the rise from 4 to 5 redraws
            // can come only from this call.
            if (s.texturesLost)
                painter.ForgetKeptPictures();
            painter.Draw(WithStill(s.version, s.fill));
            EXPECT_EQ(painter.StillRedraws(), s.wantRedraws);
            EXPECT_EQ(centre(200, 200), s.wantInside);
            // This point is outside the square, so it shows the background and not the fill.
            EXPECT_EQ(centre(400, 600), sea);
        }
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace bl
