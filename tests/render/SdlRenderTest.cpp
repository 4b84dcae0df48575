// The SDL backend's drawing and input, without a screen: offscreen software rendering and the
// dummy video driver (the test programs run with SDL_VIDEODRIVER=dummy).

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/base/Log.h"
#include "platform/render/Sprite.h"

namespace bl {
namespace {

// Red goes in the top byte and alpha in the lowest, the layout the tests compare Image::At
// against: Rgba(255, 128, 0) is 0xFF8000FF. Each channel is cast to unsigned before the shift,
// since 255 << 24 does not fit a signed int.
std::uint32_t Rgba(int r, int g, int b, int a = 255) {
    return (std::uint32_t(r) << 24) | (std::uint32_t(g) << 16) | (std::uint32_t(b) << 8) |
           std::uint32_t(a);
}
// Needs no mask, unlike green and blue: shifting a 32-bit value by 24 leaves just the top byte.
int Red(std::uint32_t p) {
    return int(p >> 24);
}
int Green(std::uint32_t p) {
    return int((p >> 16) & 0xFF);
}
int Blue(std::uint32_t p) {
    return int((p >> 8) & 0xFF);
}

TEST(Letterbox, FitsThePortraitScreenCentredBetweenBars) {
    struct Case {
        int w, h;
        float scale, offsetX, offsetY;
    };
    // The scale is the smaller of w / 540 and h / 960, and the space left over is split evenly.
    // For 1000x960 that is scale 1 and (1000 - 540) / 2 = 230 on each side; for 270x960 it is
    // scale 0.5, a picture 480 high, and (960 - 480) / 2 = 240 above and below.
    for (Case c : std::vector<Case>{{540, 960, 1, 0, 0},
                                    {1080, 1920, 2, 0, 0},
                                    {1000, 960, 1, 230, 0},
                                    {540, 1200, 1, 0, 120},
                                    {270, 960, 0.5f, 0, 240}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        Letterbox box = Letterbox::Fit(c.w, c.h);
        EXPECT_FLOAT_EQ(box.scale, c.scale);
        EXPECT_FLOAT_EQ(box.offsetX, c.offsetX);
        EXPECT_FLOAT_EQ(box.offsetY, c.offsetY);
        // The logical bottom-left corner is the bottom-left of the picture inside the bars.
        Vec2 corner = box.ToPixels({0, 0});
        EXPECT_FLOAT_EQ(corner.x, c.offsetX);
        // Logical y grows upwards and pixel y downwards, so logical 0 lies a full picture height
        // below the top bar: 120 + 960 = 1080 for 540x1200.
        EXPECT_FLOAT_EQ(corner.y, c.offsetY + 960 * c.scale);
        // Steps ten logical units right and twenty up, hence the minus on y. Multiplying by the
        // scale makes the expected answer (10, 20) at every window size.
        Vec2 back = box.ToLogical(corner.x + 10 * c.scale, corner.y - 20 * c.scale);
        EXPECT_NEAR(back.x, 10, 1e-3f);
        EXPECT_NEAR(back.y, 20, 1e-3f);
    }
}

// Corners run counter-clockwise from min with y up, and the two triangles share the diagonal from
// vertex 0 to vertex 2. Tests that damage a batch rely on this order: the valid indices are 0 to
// 3.
GeometryBatch Rect(Vec2 min, Vec2 max, Color color) {
    GeometryBatch b;
    b.vertices = {{min, color}, {{max.x, min.y}, color}, {max, color}, {{min.x, max.y}, color}};
    b.indices = {0, 1, 2, 0, 2, 3};
    return b;
}

TEST(RenderDrawList, DrawsUprightWithTrueColoursInsideBlackBars) {
    DrawList list;
    list.clear = Color{0, 0, 0.5f, 1};
    list.commands.push_back(Rect({0, 0}, {100, 100}, Color{1, 0, 0, 1}));      // bottom-left
    list.commands.push_back(Rect({440, 860}, {540, 960}, Color{0, 1, 0, 1}));  // top-right
    Image image;
    std::string error;
    // A 600 pixel wide image keeps scale 1 and leaves (600 - 540) / 2 = 30 pixels of bar on each
    // side, which is the 30 added to the sample positions below.
    ASSERT_TRUE(RenderDrawList(list, 600, 960, image, error)) << error;
    ASSERT_EQ(image.width, 600);
    // Pixel (80, 910) is logical (50, 50), the middle of the red square. A picture drawn upside
    // down would show the clear colour here.
    EXPECT_EQ(image.At(30 + 50, 960 - 50), Rgba(255, 0, 0));
    EXPECT_EQ(image.At(30 + 490, 50), Rgba(0, 255, 0));
    // The clear colour's blue of 0.5 is 127.5 of 255 and is expected to round up to 128.
    EXPECT_EQ(image.At(30 + 270, 480), Rgba(0, 0, 128));
    // The bars stay black although the list clears to blue, so the clear colour must be confined
    // to the picture.
    EXPECT_EQ(image.At(10, 480), Rgba(0, 0, 0));   // bar
    EXPECT_EQ(image.At(590, 480), Rgba(0, 0, 0));  // bar
}

TEST(RenderDrawList, CircleEdgesFadeAndTextIsDrawnAtItsAnchor) {
    DrawList list;
    list.clear = Color::Black();
    // The disc is white and gets its orange from the tint passed to AppendTo. Its centre at
    // logical y 700 lands on pixel row 960 - 700 = 260.
    GeometryBatch discs;
    Sprite::Circle(50, Color::White())
        .AppendTo(discs, SpriteTransform::TRS({270, 700}, 0, {1, 1}), Color{1, 0.5f, 0, 1});
    list.commands.push_back(discs);
    list.commands.push_back(TextItem{
        "Bloblands", {270, 300}, 40, Color::White(), TextAlign::Center, true, Color::Black()});
    list.commands.push_back(
        TextItem{"left", {20, 100}, 24, Color{1, 1, 0, 1}, TextAlign::Left, false, Color::Clear()});
    Image image;
    std::string error;
    ASSERT_TRUE(RenderDrawList(list, 540, 960, image, error)) << error;

    EXPECT_EQ(image.At(270, 260), Rgba(255, 128, 0));  // the tinted disc's middle
    // Along the disc's horizontal diameter, the edge passes through part-covered pixels.
    int partial = 0;
    // The disc's right edge is at x = 270 + 50 = 320, so this range runs from solid disc to plain
    // background. No partial pixel would mean a hard edge, more than three a blurred one.
    for (int x = 310; x < 330; ++x) {
        // Red serves as the measure of coverage because the tint leaves it at 255 inside the disc
        // while the background has 0.
        int r = Red(image.At(x, 260));
        if (r > 10 && r < 245)
            ++partial;
    }
    EXPECT_GE(partial, 1);
    EXPECT_LE(partial, 3);

    // Counts matching pixels in a half-open box: x1 and y1 are not looked at, so boxes that share
    // a border, as the two halves around x = 270 do, count no pixel twice.
    auto litPixels = [&](int x0, int y0, int x1, int y1, auto pred) {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x)
                n += pred(image.At(x, y)) ? 1 : 0;
        }
        return n;
    };
    auto white = [](std::uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) > 200; };
    // The low blue limit keeps the white title from being counted as yellow text.
    auto yellow = [](std::uint32_t p) { return Red(p) > 200 && Green(p) > 200 && Blue(p) < 60; };
    // Centred on x = 270 around y = 960 - 300: white glyphs on both halves, none far away.
    EXPECT_GT(litPixels(170, 640, 270, 680, white), 100);
    EXPECT_GT(litPixels(270, 640, 370, 680, white), 100);
    EXPECT_EQ(litPixels(0, 600, 60, 720, white), 0);
    // Left aligned: starts at x = 20, nothing left of it.
    EXPECT_GT(litPixels(20, 845, 80, 875, yellow), 20);
    // Stops at x = 18, two pixels short of the anchor, so a smoothed glyph edge does not fail the
    // check.
    EXPECT_EQ(litPixels(0, 840, 18, 880, yellow), 0);
}

TEST(RenderDrawList, ABestFitTextShrinksIntoItsWidthAndOneThatFitsKeepsItsSize) {
    // Draws one text centred on (270, 480) and returns how many pixels are lit, with the outermost
    // lit columns in left and right. It checks with EXPECT because a fatal ASSERT returns no value
    // and would not compile in a lambda that returns int.
    auto lit = [](const std::string& text, float fitWidth, int& left, int& right) {
        DrawList list;
        list.clear = Color::Black();
        TextItem item{text, {270, 480},    24, Color::White(), TextAlign::Center,
                      true, Color::Clear()};
        item.fitWidth = fitWidth;
        item.minSize = 6;
        list.commands.push_back(item);
        Image image;
        std::string error;
        EXPECT_TRUE(RenderDrawList(list, 540, 960, image, error)) << error;
        // Starting values lie outside the picture on the wrong sides, so the first lit pixel
        // replaces both. If nothing is lit, right - left is -541 and the width checks fail.
        left = 540, right = -1;
        int n = 0;
        for (int y = 440; y < 520; ++y) {
            for (int x = 0; x < 540; ++x) {
                // The low threshold also takes in part-covered edge pixels, so the measured width
                // is close to the full extent of the glyphs.
                if (Red(image.At(x, y)) > 60) {
                    left = std::min(left, x), right = std::max(right, x), ++n;
                }
            }
        }
        return n;
    };
    int left, right;
    int free = lit("2147483647 Coins/lvl", 0, left, right);
    EXPECT_GT(right - left, 200) << "drawn at its size, the label is wide";
    // Just the extent matters here. A width of 100 centred on 270 allows columns 220 to 320.
    lit("2147483647 Coins/lvl", 100, left, right);
    EXPECT_GE(left, 270 - 50);
    EXPECT_LE(right, 270 + 50);
    EXPECT_GT(right - left, 80) << "shrunk only as far as it must";
    // Equal lit counts with and without a fit width stand for an unchanged size, since shrinking
    // the glyphs would light fewer pixels.
    int small = lit("AD", 100, left, right);
    EXPECT_EQ(small, lit("AD", 0, left, right)) << "a text that fits is not touched";
    EXPECT_GT(free, 0);
}

TEST(RenderDrawList, BatchWithIndexOutOfRangeIsSkippedAndReported) {
    DrawList list;
    GeometryBatch bad = Rect({0, 0}, {540, 960}, Color::White());
    // Adds a third triangle whose last index, 9, is past the batch's four vertices. The first two
    // triangles stay valid, so one bad index is enough to make the call return false.
    bad.indices.push_back(0);
    bad.indices.push_back(1);
    bad.indices.push_back(9);
    list.commands.push_back(bad);
    Image image;
    std::string error;
    EXPECT_FALSE(RenderDrawList(list, 54, 96, image, error));
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
    // An image without width is refused by the return value too.
    EXPECT_FALSE(RenderDrawList(list, 0, 96, image, error));
}

TEST(RenderDrawList, WritesAPng) {
    auto path = std::filesystem::temp_directory_path() / "bl_render_test.png";
    DrawList list;
    list.commands.push_back(Rect({0, 0}, {100, 100}, Color{1, 0, 0, 1}));
    std::string error;
    ASSERT_TRUE(RenderDrawListToPng(list, 270, 480, path.string(), error)) << error;
    std::ifstream file(path, std::ios::binary);
    // Zeroed first, so a file that is empty or too short compares unequal to the expected letters
    // instead of leaving stray bytes in the array.
    char signature[8] = {};
    file.read(signature, 8);
    // A PNG file starts with a byte that is not text, and the letters follow at offsets 1 to 3.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::filesystem::remove(path);
    // The folder does not exist, so writing has to fail, and the message must name the path that
    // could not be written.
    EXPECT_FALSE(RenderDrawListToPng(list, 270, 480, "/nonexistent/dir/x.png", error));
    EXPECT_NE(error.find("/nonexistent/dir/x.png"), std::string::npos);
}

// Gives each test its own backend and input. A test queues SDL events with Push and runs Frame to
// have them polled, then reads the result from input or backend.
class SdlBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        log.SetEcho(false);
        std::string error;
        SdlOptions options;
        options.audio = false;
        options.fitToDisplay = false;  // window pixels are logical pixels
        backend = SdlBackend::Create(options, log, error);
        // Skipping inside SetUp also keeps the test body from running, so the tests use backend
        // without checking it for null.
        if (!backend)
            GTEST_SKIP() << "no SDL video: " << error;
    }
    // The event is copied into SDL's queue, so a test may change and push the same struct again.
    // Nothing reaches input until the next Frame.
    void Push(SDL_Event e) { SDL_PushEvent(&e); }
    // Takes window pixels with y pointing down, as SDL reports them.
    SDL_Event Mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // SDL gives touch positions as fractions of the window from 0 to 1, not as pixels.
    SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    // BeginFrame comes before PollInput, so what the test reads afterwards is what this poll
    // delivered.
    void Frame() {
        input.BeginFrame();
        backend->PollInput(input);
    }
    // Members are destroyed in reverse order, so the backend goes before the log it was created
    // with.
    Log log;
    Input input;
    std::unique_ptr<SdlBackend> backend;
};

TEST_F(SdlBackendTest, MouseAndFirstFingerBecomeThePointerInLogicalCoordinates) {
    backend->Present(DrawList{});
    // With window pixels equal to logical pixels, row 900 from the top is logical y = 960 - 900 =
    // 60.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 900));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_NEAR(input.MousePosition().x, 100, 1);
    EXPECT_NEAR(input.MousePosition().y, 60, 1);
    Push(Mouse(SDL_MOUSEBUTTONUP, 100, 900));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));

    // 0.5 of 540 is x = 270; 0.25 of 960 is 240 pixels from the top, which is logical y = 720.
    Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));  // a second finger is ignored
    Frame();
    EXPECT_TRUE(input.GetMouseButtonDown(0));
    EXPECT_NEAR(input.MousePosition().x, 270, 1);
    EXPECT_NEAR(input.MousePosition().y, 720, 1);
    // Lifting the second finger must not release the pointer: the first finger still moves it in
    // the same frame and the button stays held.
    Push(Finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
    Push(Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
    Frame();
    EXPECT_TRUE(input.GetMouseButton(0));
    EXPECT_NEAR(input.MousePosition().y, 480, 1);
    Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    Frame();
    EXPECT_TRUE(input.GetMouseButtonUp(0));
    EXPECT_FALSE(input.GetMouseButton(0));
}

TEST_F(SdlBackendTest, KeysTextFocusAndQuitArrive) {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    Push(key);
    key.key.keysym.sym = SDLK_q;
    Push(key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL delivers typed text as UTF-8. These three bytes and their terminator fit the event's
    // fixed buffer.
    std::strcpy(text.text.text, "hé");
    Push(text);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    Frame();
    EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    EXPECT_TRUE(input.GetKey(Key::Q));
    EXPECT_EQ(input.TextEntered(), "hé");
    EXPECT_TRUE(backend->HasFocus()) << "a window that never had focus (Xvfb) does not pause";
    EXPECT_FALSE(backend->QuitRequested());

    // Both changes arrive in one poll and must be applied in order: focus is gained first, which
    // makes the loss after it count.
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(focus);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    Push(focus);
    Frame();
    EXPECT_FALSE(backend->HasFocus()) << "losing focus it had pauses";

    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    Push(focus);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frame();
    EXPECT_TRUE(backend->HasFocus());
    EXPECT_TRUE(backend->QuitRequested());
}

TEST_F(SdlBackendTest, GlyphRunsAreReusedAndUnusedOnesDropped) {
    DrawList list;
    auto text = [](std::string s) {
        return TextItem{std::move(s), {270, 480},    20, Color::White(), TextAlign::Center,
                        false,        Color::Clear()};
    };
    // Over the loop 401 different texts are drawn: "Score" and the numbers 0 to 399. The upper
    // limit of 200 can hold only if old ones are dropped, and the lower limit of 2 covers the pair
    // drawn in the last frame.
    for (int frame = 0; frame < 400; ++frame) {
        list.Clear();
        list.commands.emplace_back(text("Score"));                // the same every frame
        list.commands.emplace_back(text(std::to_string(frame)));  // new every frame
        backend->Present(list);
    }
    EXPECT_GE(backend->CachedTexts(), 2u);
    EXPECT_LE(backend->CachedTexts(), 200u);
    list.Clear();
    // Presenting is what ages the cache, so 200 frames without any text must empty it.
    for (int frame = 0; frame < 200; ++frame)
        backend->Present(list);
    EXPECT_EQ(backend->CachedTexts(), 0u);
}

TEST_F(SdlBackendTest, NonFiniteOrHugeCoordinatesAreDrawnSafely) {
    DrawList list;
    const float inf = std::numeric_limits<float>::infinity();
    GeometryBatch b = Rect({0, 0}, {540, 960}, Color::White());
    // Vertex 2 belongs to both triangles and vertex 1 to the first, so neither triangle is left
    // with only finite corners.
    b.vertices[1].position = {std::nanf(""), 3e30f};
    b.vertices[2].position = {inf, -inf};
    list.commands.push_back(b);
    list.commands.push_back(TextItem{"far",
                                     {-inf, std::nanf("")},
                                     20,
                                     Color::White(),
                                     TextAlign::Center,
                                     false,
                                     Color::Clear()});
    backend->Present(list);
    Image image;
    std::string error;
    // Unlike an index out of range, coordinates that cannot be drawn are not an error: the call
    // still returns true. The window path above has no result to check, so there the test only
    // requires that Present returns.
    EXPECT_TRUE(RenderDrawList(list, 54, 96, image, error)) << error;
}

TEST_F(SdlBackendTest, ScreenshotHoldsThePresentedFrame) {
    DrawList list;
    list.commands.push_back(Rect({0, 0}, {540, 480}, Color{1, 0, 0, 1}));
    backend->Present(list);
    auto path = std::filesystem::temp_directory_path() / "bl_backend_shot.png";
    std::string error;
    ASSERT_TRUE(backend->SaveScreenshot(path.string(), error)) << error;
    // Shows that a file with real content was written; the colours in it are not examined.
    EXPECT_GT(std::filesystem::file_size(path), 100u);
    std::filesystem::remove(path);
    // The fixture turns audio off, yet Audio() can still be called, and playing a null clip gives
    // a handle that does not count as playing.
    EXPECT_FALSE(backend->Audio().IsPlaying(backend->Audio().Play(nullptr, 1, false, 1)));
}

}  // namespace
}  // namespace bl
