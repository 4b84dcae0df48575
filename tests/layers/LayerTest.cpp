// The layers hold by a check as well as by the build: every #include of the source tree is read
// and an include that points the wrong way fails here with its file and line, headers included.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "tests/layers/IncludeGraph.h"

namespace bl::test {
namespace {

// Builds the tail of a failure message. Each entry starts with its own line break and indent, so
// the result can be streamed straight after a heading, and an empty list adds nothing to it.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += "\n  " + line;
    }
    return text;
}

TEST(Layers, TheSourceTreeKeepsItsLayers) {
    // The root is the directory that holds the data directory, so the path in the macro must have
    // no trailing slash: parent_path of "x/data" is "x", but of "x/data/" it is "x/data".
    const std::filesystem::path root = std::filesystem::path(BLOBLANDS_DATA).parent_path();
    auto files = ReadSourceTree(root);
    // A wrong root would give few files or none, and no files means no violations, so the check
    // below would pass without having looked at anything. The assertion ends the test before that
    // can happen.
    ASSERT_GT(files.size(), 100u) << "the source tree was not found under " << root;
    auto violations = LayerViolations(files);
    EXPECT_TRUE(violations.empty())
        << violations.size() << " include(s) break the layers:" << Lines(violations);
}

// Runs the rules on made-up files, one include at a time and without touching the disk. The rule
// texts are compared word for word, so rewording one in the checker means changing it here too.
TEST(Layers, AnIncludeThatPointsTheWrongWayIsReported) {
    struct Case {
        std::string file;
        std::string include;
        std::string rule;  // empty: allowed
    };
    // Only the path strings count; the files need not exist. Where an include breaks two rules,
    // the table fixes which one is named: model/Fraction.h reaching the SDL backend gets the
    // game's backend rule, not the one about the shared model. A folder without a place in the
    // order, such as platform/tools, is reported even when it includes platform/base, the lowest.
    const std::vector<Case> cases = {
        {"battle/Node.cpp", "platform/runtime/Component.h", ""},
        {"scenes/MenuScene.cpp", "economy/Money.h", ""},
        {"platform/physics/Physics2D.cpp", "box2d/box2d.h", ""},
        {"platform/backend/sdl/SdlBackend.cpp", "SDL.h", ""},
        {"platform/backend/sdl/SdlBackend.cpp", "platform/render/DrawList.h", ""},
        {"app/Application.cpp", "platform/backend/sdl/SdlBackend.h", ""},
        {"battle/Node.cpp", "platform/backend/sdl/SdlBackend.h",
         "game code must not reach a backend"},
        {"ads/AdsWork.h", "platform/backend/headless/HeadlessBackend.h",
         "game code must not reach a backend"},
        {"battle/Unit.cpp", "box2d/box2d.h", "game code must not see SDL or Box2D"},
        {"skins/SkinShop.cpp", "SDL2/SDL.h", "game code must not see SDL or Box2D"},
        {"economy/Money.cpp", "app/Options.h", "game code must not reach into the program"},
        {"platform/ui/Button.cpp", "battle/Node.h", "the engine layer must not know the game"},
        {"platform/base/Log.cpp", "app/Options.h", "the engine layer must not know the game"},
        {"platform/runtime/Engine.cpp", "platform/backend/headless/HeadlessBackend.h",
         "the engine layer must not depend on a backend"},
        {"platform/render/Renderer.cpp", "SDL.h", "only the SDL backend sees SDL"},
        {"platform/render/Renderer.cpp", "box2d/box2d.h", "only platform/physics sees Box2D"},
        {"platform/backend/headless/HeadlessBackend.cpp", "platform/backend/sdl/SdlBackend.h",
         "a backend must not depend on another backend"},
        {"platform/backend/sdl/SdlBackend.cpp", "scenes/MenuScene.h",
         "a backend must not know the game"},
        {"battle/Node.h", "model/Fraction.h", ""},
        {"model/Keys.h", "platform/services/Services.h", ""},
        {"model/Level.cpp", "economy/Money.h", "the shared model must not know a subsystem"},
        {"model/Keys.cpp", "app/Options.h", "the shared model must not know a subsystem"},
        {"model/Fraction.h", "platform/backend/sdl/SdlBackend.h",
         "game code must not reach a backend"},
        {"model/SkinType.cpp", "box2d/box2d.h", "game code must not see SDL or Box2D"},
        {"platform/ui/Button.cpp", "model/Keys.h", "the engine layer must not know the game"},
        {"platform/backend/headless/HeadlessBackend.cpp", "model/Level.h",
         "a backend must not know the game"},
        {"platform/store/SaveFile.h", "platform/base/DateTime.h", ""},
        {"platform/ui/DebugConsoleWindow.h", "platform/services/DebugConsole.h", ""},
        {"platform/adnetwork/AdBannerView.cpp", "platform/ui/Canvas.h", ""},
        {"platform/services/analytics/AnalyticsClients.cpp", "platform/services/Services.h", ""},
        {"platform/runtime/Engine.cpp", "platform/physics/Physics2D.h", ""},
        {"platform/base/JsonText.cpp", "platform/store/AtomicFile.h",
         "platform/base sits below platform/store and must not include it"},
        {"platform/services/AdNetwork.cpp", "platform/ui/Canvas.h",
         "platform/services sits below platform/ui and must not include it"},
        {"platform/runtime/Scheduler.cpp", "platform/services/Log.h",
         "platform/runtime sits below platform/services and must not include it"},
        {"platform/render/Sprite.cpp", "platform/physics/Physics2D.h",
         "platform/render and platform/physics stand side by side"},
        {"platform/tools/Thing.cpp", "platform/base/Log.h",
         "platform/tools has no place in the engine's order"},
        {"skins/Outfit.cpp", "economy/Money.h", ""},
        {"analytics/AdEvents.cpp", "ads/AdRequest.h", ""},
        {"economy/Money.cpp", "skins/SkinData.h",
         "economy sits below skins and must not include it"},
        {"ads/AdsWork.h", "analytics/Event.h", "ads sits below analytics and must not include it"},
        {"battle/Node.cpp", "scenes/MenuScene.h",
         "battle sits below scenes and must not include it"},
    };
    for (const auto& c : cases) {
        // The third member, the line numbers, stays empty as nothing was read from a file. The
        // message then names the file without ":line", which is the form expected below.
        auto violations = LayerViolations({{c.file, {c.include}, {}}});
        if (c.rule.empty()) {
            EXPECT_TRUE(violations.empty()) << c.file << " -> " << c.include << Lines(violations);
        } else {
            // Exactly one entry is required, so an include that breaks several rules must still be
            // reported once. It has to be an assertion because the next line reads violations[0];
            // a failure here ends the test and leaves the later cases unrun.
            ASSERT_EQ(violations.size(), 1u) << c.file << " -> " << c.include;
            EXPECT_EQ(violations[0], c.file + " includes " + c.include + ": " + c.rule);
        }
    }
}

// Covers what the table leaves out: finding files on disk, picking out their includes and counting
// lines.
TEST(Layers, AWrongIncludeReadFromATreeNamesItsFileAndLine) {
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("bl_layers_" + std::to_string(::getpid()));
    // The process id in the name keeps test runs going on at the same time out of each other's
    // directory. Only battle/ is created, so reading the tree must also work when the other
    // layered directories are absent.
    std::filesystem::create_directories(root / "battle");
    {
        // The inner block closes the stream, which flushes the text to disk before ReadSourceTree
        // opens the file.
        std::ofstream out(root / "battle" / "Node.cpp");
        out << "#include \"battle/Node.h\"\n\n#include \"scenes/MenuScene.h\"\n";
    }
    auto violations = LayerViolations(ReadSourceTree(root));
    // Goes from the inside out, since remove deletes a directory only when it is empty. The
    // violations are already in memory, so the cleanup can come before the comparison and happens
    // whether or not that fails.
    std::filesystem::remove(root / "battle" / "Node.cpp");
    std::filesystem::remove(root / "battle");
    std::filesystem::remove(root);
    EXPECT_EQ(violations, (std::vector<std::string>{
                              "battle/Node.cpp:3 includes scenes/MenuScene.h: battle sits below "
                              "scenes and must not include it"}));
}

}  // namespace
}  // namespace bl::test
