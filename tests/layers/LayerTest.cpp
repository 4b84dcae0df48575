// The layers hold by a check, not by habit: every #include of the source tree is read and an
// include that points the wrong way, or a new cycle between the game's subsystems, fails here.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tests/layers/IncludeGraph.h"

namespace bl::test {
namespace {

// Subsystems allowed to include each other: none. What several of them need sits in model/, so
// the subsystems' includes form a one-way graph; a pair that includes each other, or a longer
// cycle, fails the check.
const std::set<SubsystemPair> c_known_two_way = {};

// Puts each entry on its own line, indented by two spaces, and starts with the line break, so the
// result can follow a message directly. An empty list gives an empty string and adds nothing to
// the message.
std::string Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) {
        text += "\n  " + line;
    }
    return text;
}

TEST(Layers, TheSourceTreeKeepsItsLayers) {
    // The source root is the parent of the data directory. The macro's path has to end without a
    // slash, because parent_path() of "x/data/" is "x/data" and the root would then be the data
    // directory itself.
    const std::filesystem::path root = std::filesystem::path(BLOBLANDS_DATA).parent_path();
    auto files = ReadSourceTree(root);
    // A wrong root would yield no files, hence no violations, and the test would pass without
    // having looked at anything. Requiring more than 100 files rules that out.
    ASSERT_GT(files.size(), 100u) << "the source tree was not found under " << root;
    auto violations = LayerViolations(files, c_known_two_way);
    EXPECT_TRUE(violations.empty())
        << violations.size() << " include(s) break the layers:" << Lines(violations);
    // A stale entry in the known list is printed as a note and does not fail the test, since the
    // layers themselves still hold.
    for (const auto& [a, b] : UnusedKnownPairs(files, c_known_two_way)) {
        std::cout << "note: " << a << " and " << b
                  << " no longer include each other; drop the pair from the known list\n";
    }
}

// Checks the rules one include at a time. Several includes appear more than once with different
// outcomes: box2d/box2d.h passes from platform/physics but is refused from battle, model and
// platform/render, with a text that depends on who includes it.
TEST(Layers, AnIncludeThatPointsTheWrongWayIsReported) {
    struct Case {
        std::string file;
        std::string include;
        std::string rule;  // empty: allowed
    };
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
        {"platform/services/Log.cpp", "app/Options.h", "the engine layer must not know the game"},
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
    };
    for (const auto& c : cases) {
        // Each case is a tree of one file with one include. A cycle needs a way back, so none can
        // arise here and only the direction rules can speak.
        auto violations = LayerViolations({{c.file, {c.include}}}, {});
        if (c.rule.empty()) {
            EXPECT_TRUE(violations.empty()) << c.file << " -> " << c.include << Lines(violations);
        } else {
            // Exactly one message is wanted even where two rules could apply, as for a model/ file
            // that includes a backend. It is an ASSERT because the next line indexes the first
            // element, which an empty result does not have.
            ASSERT_EQ(violations.size(), 1u) << c.file << " -> " << c.include;
            EXPECT_EQ(violations[0], c.file + " includes " + c.include + ": " + c.rule);
        }
    }
}

TEST(Layers, OnlyKnownCyclesBetweenSubsystemsPass) {
    // battle and economy include each other (known); skins only looks at battle.
    const std::vector<SourceFile> today = {
        {"battle/Node.cpp", {"economy/Upgrades.h"}},
        {"economy/Level.cpp", {"battle/Level.h"}},
        {"skins/Outfit.cpp", {"battle/INode.h"}},
    };
    // Written with economy first, although the result checked at the end names battle first: the
    // order inside a known pair must not matter.
    const std::set<SubsystemPair> known = {{"economy", "battle"}};
    EXPECT_TRUE(LayerViolations(today, known).empty()) << Lines(LayerViolations(today, known));

    struct Case {
        const char* what;
        SourceFile added;
        std::string want;
    };
    // The first case adds battle to skins, which closes a pair with the existing skins to battle.
    // The second adds economy to skins and so makes the loop economy, skins, battle, economy; no
    // new pair includes each other directly, and the known pair must not excuse the longer loop.
    const std::vector<Case> cases = {
        {"a new two-way pair",
         {"battle/Paint.cpp", {"skins/Outfit.h"}},
         "battle and skins include each other: a new two-way dependency"},
        {"a longer cycle through a known pair",
         {"economy/Look.cpp", {"skins/Outfit.h"}},
         "a new cycle between subsystems: battle, economy, skins reach each other through their "
         "includes"},
    };
    for (const auto& c : cases) {
        // Works on a copy, so the include added by one case does not leak into the next.
        auto files = today;
        files.push_back(c.added);
        auto violations = LayerViolations(files, known);
        // Searches for the wanted message instead of comparing the whole list, so further messages
        // about the same include do not fail the case.
        EXPECT_NE(std::find(violations.begin(), violations.end(), c.want), violations.end())
            << c.what << Lines(violations);
    }

    // Once the code no longer needs a known pair, the check says so.
    auto unused = UnusedKnownPairs({today[0]}, known);
    // With only the first file left, battle still includes economy but nothing includes battle
    // back, so the pair is reported as no longer needed.
    EXPECT_EQ(unused, (std::vector<SubsystemPair>{{"battle", "economy"}}));
}

}  // namespace
}  // namespace bl::test
