// A picture to look at: real skin sprites, shapes and texts presented in a window and saved as
// a screenshot. Runs only with a display (for example under
// `xvfb-run -a -s "-screen 0 540x960x24" build/release/tests/test_render
// --gtest_filter=Showcase*`); the picture goes to $BLOBLANDS_SHOWCASE or the temporary folder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/base/Log.h"
#include "platform/render/Sprite.h"

namespace bl {
namespace {

namespace fs = std::filesystem;

// Parses without exceptions, so a file that is missing or not valid JSON ends up discarded. That
// case and an absent key both give an empty sprite, and the picture is then drawn without that
// part.
Sprite SkinPicture(const std::string& file, const std::string& key, Log& log) {
    std::ifstream in(fs::path(BLOBLANDS_DATA) / "Resources/Skins" / file);
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains(key))
        return {};
    return Sprite::Parse(j[key], file, log);
}

// Directory order is unspecified, so the names are sorted to give the same picture on each run
// with the same files. The index wraps round: with three files, index 3 picks the first again.
std::string FirstFile(const std::string& folder, int index) {
    std::vector<std::string> names;
    for (const auto& e :
         fs::directory_iterator(fs::path(BLOBLANDS_DATA) / "Resources/Skins" / folder)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names.empty() ? "" : folder + "/" + names[static_cast<size_t>(index) % names.size()];
}

DrawList Showcase(Log& log) {
    DrawList list;
    list.clear = *Color::FromHex("#7EC8E3");
    GeometryBatch world;
    // Sea and an island with a concave state region and its border.
    std::vector<Vec2> island{{40, 260},  {500, 240}, {520, 520}, {380, 600},
                             {300, 430}, {200, 620}, {60, 560}};
    // The fill is white so that the tint passed to AppendTo becomes its colour. The outline is not
    // tinted and keeps its own translucent white.
    Sprite::Polygon(island, Color::White(), Color{1, 1, 1, 0.8f}, 4)
        .AppendTo(world, {}, *Color::FromHex("#A8D672"));
    // Colour swatches: red left, green middle, blue right, near the top.
    for (int i = 0; i < 3; ++i) {
        // Sets one channel per swatch: i = 0 gives (1, 0, 0), i = 1 gives (0, 1, 0) and i = 2
        // gives (0, 0, 1).
        Color c{i == 0 ? 1.0f : 0, i == 1 ? 1.0f : 0, i == 2 ? 1.0f : 0, 1};
        // The centres fall at x = 110, 270 and 430, the same points the "red", "green" and "blue"
        // labels use. Moving a swatch means moving its label.
        Sprite::RoundedRect({120, 50}, 12, c)
            .AppendTo(world, SpriteTransform::TRS({110 + 160.0f * i, 900}, 0, {1, 1}));
    }
    // Balls: body flag, face and hat, as skins stack them.
    for (int i = 0; i < 4; ++i) {
        Vec2 at{90 + 120.0f * i, 760};
        float scale = 9;
        // The last ball gets a negative x scale, which mirrors it and shows flipped sprites beside
        // normal ones.
        SpriteTransform t = SpriteTransform::TRS(at, 0, {i == 3 ? -scale : scale, scale});
        // Later triangles cover earlier ones, so the order of these calls is the stacking order:
        // body, eyes, mouth, hat. All four share one transform and so stay aligned.
        SkinPicture(FirstFile("Bodes", i), "Flag", log).AppendTo(world, t);
        SkinPicture(FirstFile("Faces", i), "Eye", log).AppendTo(world, t);
        SkinPicture(FirstFile("Faces", i), "Mouth", log).AppendTo(world, t);
        SkinPicture(FirstFile("Hats", i), "Hat", log).AppendTo(world, t);
    }
    // Small units, tinted.
    Sprite unit = Sprite::Circle(6, Color::White(), 16);
    for (int i = 0; i < 40; ++i) {
        Color team = i % 2 ? *Color::FromHex("#E84A5F") : *Color::FromHex("#2E86DE");
        // x runs from 80 to 80 + 9.5 * 39 = 450.5, while i % 3 spreads the units over rows at y =
        // 300, 340 and 380.
        unit.AppendTo(world,
                      SpriteTransform::TRS({80.0f + 9.5f * i, 300.0f + 40 * (i % 3)}, 0, {1, 1}),
                      team);
    }
    Log quiet;
    quiet.SetEcho(false);
    // Puts a stroke with sharp turns and an outlined ellipse with a gradient into one sprite, so a
    // single transform places both.
    Sprite stroke = Sprite::Parse(nlohmann::json::parse(R"({"shapes": [
        {"line": [[-60, 0], [-20, 30], [20, -30], [60, 0]], "width": 6, "color": "#2A363B"},
        {"ellipse": {"center": [0, -60], "radii": [60, 20]}, "fill": "#FFD166",
         "gradient": {"to": "#F4A259", "from_point": [0, -40], "to_point": [0, -80]},
         "outline": {"width": 2, "color": "#00000080"}}]})"),
                                  "showcase", quiet);
    // The shapes are written around the sprite's own origin, so the 10 degree turn is about that
    // point, which lands on (270, 180).
    stroke.AppendTo(world, SpriteTransform::TRS({270, 180}, 10, {1, 1}));
    // A button panel.
    Sprite::RoundedRect({300, 70}, 20, *Color::FromHex("#2A363B"))
        .AppendTo(world, SpriteTransform::TRS({270, 60}, 0, {1, 1}));
    // All shapes go in as the first command, so the texts added after it are drawn on top. world
    // is moved from here and must not be used again below.
    list.commands.push_back(std::move(world));

    list.commands.push_back(
        TextItem{"red", {110, 900}, 22, Color::White(), TextAlign::Center, true, Color::Clear()});
    list.commands.push_back(
        TextItem{"green", {270, 900}, 22, Color::Black(), TextAlign::Center, true, Color::Clear()});
    list.commands.push_back(
        TextItem{"blue", {430, 900}, 22, Color::White(), TextAlign::Center, true, Color::Clear()});
    list.commands.push_back(TextItem{"Bloblands",
                                     {270, 830},
                                     44,
                                     Color::White(),
                                     TextAlign::Center,
                                     true,
                                     *Color::FromHex("#2A363B")});
    list.commands.push_back(TextItem{
        "left 18 px", {10, 680}, 18, Color::Black(), TextAlign::Left, false, Color::Clear()});
    list.commands.push_back(TextItem{
        "right 14 px", {530, 680}, 14, Color::Black(), TextAlign::Right, false, Color::Clear()});
    list.commands.push_back(
        TextItem{"+12", {150, 450}, 28, Color::White(), TextAlign::Center, true, Color::Black()});
    // Uses the centre of the button panel, (270, 60), so the caption sits in the middle of it.
    list.commands.push_back(
        TextItem{"PLAY", {270, 60}, 32, Color::White(), TextAlign::Center, true, Color::Clear()});
    return list;
}

TEST(Showcase, PresentsSpritesAndTextsAndSavesAScreenshot) {
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "no display";
    Log log;
    std::string error;
    SdlOptions options;
    options.audio = false;
    // A display is known to exist at this point, so a backend that cannot be created fails the
    // test instead of skipping it.
    auto backend = SdlBackend::Create(options, log, error);
    ASSERT_TRUE(backend) << error;
    DrawList frame = Showcase(log);
    for (int i = 0; i < 3; ++i) {
        backend->Present(frame);
        backend->WaitForNextFrame();
    }
    const char* dir = std::getenv("BLOBLANDS_SHOWCASE");
    // The environment variable wins when it is set; otherwise both pictures go to the temporary
    // folder.
    fs::path folder = dir ? fs::path(dir) : fs::temp_directory_path();
    fs::path shot = folder / "showcase_window.png";
    ASSERT_TRUE(backend->SaveScreenshot(shot.string(), error)) << error;
    // Renders the same list again offscreen at twice the logical size. 1080x1920 has the shape of
    // the 540x960 screen, so this picture has no bars.
    ASSERT_TRUE(
        RenderDrawListToPng(frame, 1080, 1920, (folder / "showcase_2x.png").string(), error))
        << error;
    std::printf("renderer %s; screenshots in %s\n", backend->RendererName().c_str(),
                folder.string().c_str());
}

}  // namespace
}  // namespace bl
