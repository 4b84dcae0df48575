// The renderer a window on a software GL keeps: which GLs count as software, which timing wins,
// what renderer.json recalls (damaged, hostile and earlier builds' files recall nothing), and
// the frame both renderers are timed on going through the window's real drawing path.

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl/SdlPainter.h"
#include "platform/backend/sdl/SoftwareGlChoice.h"
#include "platform/base/Log.h"
#include "tests/fixtures/PainterCanvas.h"
#include "tests/store/StoreTestSupport.h"

namespace bl {
namespace {

constexpr const char* c_llvmpipe =
    "llvmpipe (LLVM 15.0.6, 256 bits) | 4.5 (Compatibility Profile) Mesa 22.3.6";

TEST(SoftwareGlChoice, OnlyAGlRasterisingOnTheCpuCountsAsSoftware) {
    struct Case {
        const char* renderer;
        bool software;
    };
    for (const Case& c : std::vector<Case>{
             {c_llvmpipe, true},
             {"softpipe | 3.3 (Core Profile) Mesa 22.3.6", true},
             {"Mesa X11 swrast", true},
             {"Software Rasterizer | 2.1 Mesa 10.1.3", true},
             {"Mesa Intel(R) UHD Graphics 620 (KBL GT2) | 4.6 (Compatibility Profile) Mesa 22.3.6",
              false},
             {"NVIDIA GeForce RTX 3060/PCIe/SSE2 | 4.6.0 NVIDIA 535.54.03", false},
             {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6) | 4.6 Mesa 22.3.6", false},
             {"", false},
         }) {
        EXPECT_EQ(IsSoftwareGl(c.renderer), c.software) << c.renderer;
    }
}

TEST(SoftwareGlChoice, SoftwareIsKeptOnlyWhenClearlyFasterOnTwoRealTimings) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double gl, software;
        Drawer kept;
    };
    for (const Case& c : std::vector<Case>{
             {"software five times faster", 0.010, 0.002, Drawer::Software},
             {"software a third faster", 0.012, 0.008, Drawer::Software},
             {"software a tenth faster: within the noise", 0.010, 0.009, Drawer::Gl},
             {"the same", 0.004, 0.004, Drawer::Gl},
             {"GL faster", 0.002, 0.010, Drawer::Gl},
             {"software did not draw", 0.010, 0, Drawer::Gl},
             {"GL did not draw", 0, 0.002, Drawer::Gl},
             {"neither drew", 0, 0, Drawer::Gl},
             {"a timing that is no figure", nan, 0.002, Drawer::Gl},
             {"an endless GL frame", inf, 0.002, Drawer::Gl},
             {"a negative timing", 0.010, -0.002, Drawer::Gl},
         }) {
        EXPECT_EQ(FasterDrawer(c.gl, c.software), c.kept) << c.name;
    }
}

std::string Remembered(Drawer drawer) {
    return RendererFile::Remember("", c_llvmpipe, drawer, 0.011, 0.002);
}

TEST(SoftwareGlChoice, TheKeptFileRecallsOnlyAValidChoiceOfTheSameDriver) {
    const std::string software = Remembered(Drawer::Software);
    std::string deep(100000, '[');
    struct Case {
        const char* name;
        std::string text;
        std::optional<Drawer> recalled;
    };
    for (const Case& c : std::vector<Case>{
             {"software kept", software, Drawer::Software},
             {"GL kept", Remembered(Drawer::Gl), Drawer::Gl},
             {"another driver's choice",
              RendererFile::Remember("", "softpipe | 3.3", Drawer::Software, 0.01, 0.001),
              std::nullopt},
             {"an earlier build's flat map", std::string("{\"") + c_llvmpipe + "\": \"software\"}",
              std::nullopt},
             {"no file", "", std::nullopt},
             {"cut short", software.substr(0, software.size() / 2), std::nullopt},
             {"random bytes", std::string("\x89PNG\r\n\x1a\n\xff\xfe", 10), std::nullopt},
             {"another version",
              std::string("{\"version\": 3, \"drivers\": {\"") + c_llvmpipe +
                  "\": {\"renderer\": \"software\"}}}",
              std::nullopt},
             {"an unknown renderer",
              std::string("{\"version\": 2, \"drivers\": {\"") + c_llvmpipe +
                  "\": {\"renderer\": \"vulkan\"}}}",
              std::nullopt},
             {"a renderer that is no string",
              std::string("{\"version\": 2, \"drivers\": {\"") + c_llvmpipe +
                  "\": {\"renderer\": 1}}}",
              std::nullopt},
             {"drivers as a list", "{\"version\": 2, \"drivers\": [\"software\"]}", std::nullopt},
             {"nested past the bound", deep, std::nullopt},
             {"larger than a kept choice can be",
              software + std::string(RendererFile::c_max_bytes, ' '), std::nullopt},
         }) {
        std::optional<Drawer> recalled = RendererFile::Recall(c.text, c_llvmpipe);
        EXPECT_EQ(recalled, c.recalled) << c.name;
    }
    EXPECT_EQ(RendererFile::Recall(software, ""), std::nullopt);
}

TEST(SoftwareGlChoice, RememberingKeepsOtherDriversAndStaysBoundedOverAnyOldText) {
    // Over a damaged file and over an earlier build's: a valid file holding the new choice.
    for (const std::string& old : {std::string("{\"drivers\": "), std::string("{\"x\": \"gl\"}")}) {
        std::string text = RendererFile::Remember(old, c_llvmpipe, Drawer::Software, 0.01, 0.002);
        EXPECT_EQ(RendererFile::Recall(text, c_llvmpipe), Drawer::Software) << old;
    }
    // Another driver's entry stays; the same driver's is replaced.
    std::string text = RendererFile::Remember("", "softpipe | 3.3", Drawer::Gl, 0.01, 0.02);
    text = RendererFile::Remember(text, c_llvmpipe, Drawer::Software, 0.01, 0.002);
    text = RendererFile::Remember(text, c_llvmpipe, Drawer::Gl, 0.002, 0.01);
    EXPECT_EQ(RendererFile::Recall(text, "softpipe | 3.3"), Drawer::Gl);
    EXPECT_EQ(RendererFile::Recall(text, c_llvmpipe), Drawer::Gl);
    // Many drivers over time: the file keeps a bounded number, the latest among them.
    for (int i = 0; i < 40; ++i)
        text = RendererFile::Remember(text, "driver " + std::to_string(i), Drawer::Software, 0.01,
                                      0.001);
    EXPECT_EQ(RendererFile::Recall(text, "driver 39"), Drawer::Software);
    int kept = 0;
    for (int i = 0; i < 40; ++i)
        kept += RendererFile::Recall(text, "driver " + std::to_string(i)).has_value();
    EXPECT_LE(kept, static_cast<int>(RendererFile::c_max_drivers));
    // Timings that are no figures, a name that is not UTF-8: still a file that reads back.
    const std::string odd = "llvmpipe \xff\xfe";
    text = RendererFile::Remember("", odd, Drawer::Gl, std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<double>::infinity());
    EXPECT_NE(text.find("\"version\": 2"), std::string::npos) << text;
    EXPECT_NE(text.find("\"glMs\": 0"), std::string::npos) << text;
}

TEST(SoftwareGlChoice, TheFileIsKeptOnlyOverARegularFileAndNothingElseIsTouched) {
    test::TempDir dir;
    const std::filesystem::path file = dir.Path() / "renderer.json";
    std::string error;
    // None yet, then another driver's beside it.
    EXPECT_EQ(RendererFile::Load(file, c_llvmpipe), std::nullopt);
    ASSERT_TRUE(RendererFile::Store(file, "softpipe | 3.3", Drawer::Gl, 0.01, 0.02, error))
        << error;
    ASSERT_TRUE(RendererFile::Store(file, c_llvmpipe, Drawer::Software, 0.01, 0.002, error))
        << error;
    EXPECT_EQ(RendererFile::Load(file, c_llvmpipe), Drawer::Software);
    EXPECT_EQ(RendererFile::Load(file, "softpipe | 3.3"), Drawer::Gl);

    // A link to a pipe (as it could be to a device) and a folder in the file's place: neither is
    // read nor replaced.
    const std::filesystem::path pipe = dir.Path() / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::filesystem::path linked = dir.Path() / "linked" / "renderer.json";
    std::filesystem::create_directories(linked.parent_path());
    std::filesystem::create_symlink(pipe, linked);
    const std::filesystem::path folder = dir.Path() / "folder" / "renderer.json";
    std::filesystem::create_directories(folder);
    for (const std::filesystem::path& path : {linked, folder}) {
        SCOPED_TRACE(path.string());
        EXPECT_EQ(RendererFile::Load(path, c_llvmpipe), std::nullopt);
        error.clear();
        EXPECT_FALSE(RendererFile::Store(path, c_llvmpipe, Drawer::Software, 0.01, 0.002, error));
        EXPECT_FALSE(error.empty());
    }
    EXPECT_TRUE(std::filesystem::is_fifo(pipe));
    EXPECT_TRUE(std::filesystem::is_symlink(linked));
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

int Difference(std::uint32_t a, std::uint32_t b) {
    int most = 0;
    for (int shift = 8; shift <= 24; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) -
                                       static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

TEST(SoftwareGlChoice, TheTimedFrameTakesTheWindowsPathAndShowsWhatItsTrianglesShow) {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    {
        constexpr int c_width = 540, c_height = 960;
        Canvas window(c_width, c_height, SdlSpriteAtlas::Renderers::Any);
        Canvas triangles(c_width, c_height, SdlSpriteAtlas::Renderers::Blending);
        ASSERT_TRUE(window.painter && triangles.painter) << SDL_GetError();
        LogCapture capture(window.log);
        const DrawList first = BusyBattleFrame(1500, 0), later = BusyBattleFrame(1500, 9);
        window.Draw(first);
        std::vector<std::uint32_t> a = window.Draw(later);
        std::vector<std::uint32_t> b = triangles.Draw(AsGeometry(later));
        // The sprites come from the atlas and the map is drawn into its layer once, as in a
        // battle; the counts are drawn without a word of trouble.
        EXPECT_GT(window.painter->Atlas().Pictures(), 0u);
        EXPECT_EQ(window.painter->StillRedraws(), 1u);
        EXPECT_EQ(capture.Count(LogLevel::Error), 0);
        EXPECT_GT(window.painter->CachedTexts(), 0u);
        // The units move between frames, and the picture is the triangles' (the atlas lands
        // its pictures within a pixel, so only edges may differ).
        EXPECT_NE(window.Draw(first), a);
        std::size_t far = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            far += Difference(a[i], b[i]) > 96;
        EXPECT_LT(static_cast<double>(far) / static_cast<double>(a.size()), 0.03) << far;
    }
    TTF_Quit();
}

}  // namespace
}  // namespace bl
