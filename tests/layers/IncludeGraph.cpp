/*
 * Collects the includes of the C++ files under the scanned folders and reports those that go
 * against the order of the layers. ReadSourceTree turns the disk into a sorted list of files with
 * their include paths and line numbers; LayerViolations then works on that list alone, without
 * touching the disk. It sorts both ends of an include into a Place by the start of the path and
 * asks BrokenRule for the reason it is forbidden, where an empty string means allowed. Included
 * paths are judged as written, so one that does not start with a known folder or library passes
 * without complaint.
 */
#include "tests/layers/IncludeGraph.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace bl::test {

namespace {

// PlaceOf uses these names to tell game code, while the ranks come from c_layer_order, so a new
// subsystem belongs in both. One that is missing there would rank above the rest.
constexpr std::array<std::string_view, 6> c_subsystems = {"battle", "economy", "skins",
                                                          "scenes", "ads",     "analytics"};
// The game's subsystems from the lowest up: each may include only those below it (the build
// holds the same order, see the layers in CMakeLists.txt).
constexpr std::array<std::string_view, 6> c_layer_order = {"ads",   "analytics", "economy",
                                                           "skins", "battle",    "scenes"};
constexpr std::array<std::string_view, 9> c_scanned = {
    "app", "model", "battle", "economy", "skins", "scenes", "ads", "analytics", "platform"};

// The engine layer's folders from the lowest up (a folder's subfolders are part of it, as
// services/analytics): a folder includes only its own files and those of a lower rank; folders
// of one rank stand side by side and include neither the other.
struct EngineFolder {
    std::string_view name;
    int rank;
};
// Ranks are merely compared, and equal ones mark neighbours. A folder without an entry is reported
// as soon as it includes, or is included by, another engine folder.
constexpr std::array<EngineFolder, 10> c_engine_order = {{{"base", 0},
                                                          {"store", 1},
                                                          {"runtime", 2},
                                                          {"input", 3},
                                                          {"physics", 3},
                                                          {"render", 3},
                                                          {"services", 4},
                                                          {"audio", 5},
                                                          {"ui", 6},
                                                          {"adnetwork", 7}}};
// The engine itself (its loop, its backend interface, the scene loads) runs the parts built on
// the runtime: these files alone of runtime/ may include them.
constexpr std::array<std::string_view, 4> c_engine_loop = {
    "platform/runtime/Backend.h", "platform/runtime/Engine.h", "platform/runtime/Engine.cpp",
    "platform/runtime/SceneManager.cpp"};

// Other takes what no prefix matches, standard headers for instance; no rule forbids including it.
enum class Kind { Game, Model, Platform, Backend, App, Sdl, Box2d, Other };

// Where a file or an included path sits: its layer and, for the game and the backends, which
// subsystem or backend; for the engine layer, which of its folders.
struct Place {
    Kind kind = Kind::Other;
    std::string name;
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    // `substr` shortens the count to what is there, so a text shorter than the prefix simply
    // compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

std::string FirstPart(std::string_view path) {
    return std::string(path.substr(0, path.find('/')));
}

Place PlaceOf(std::string_view path) {
    // Tested before "platform/", which is a prefix of it too; the other way round a backend would
    // pass for an engine folder called "backend".
    if (StartsWith(path, "platform/backend/")) {
        return {Kind::Backend,
                FirstPart(path.substr(std::string_view("platform/backend/").size()))};
    }
    // The first part alone is kept: "platform/services/analytics/X.h" gives "services". For a file
    // directly in platform/ it is the file's own name, which has no rank.
    if (StartsWith(path, "platform/")) {
        return {Kind::Platform, FirstPart(path.substr(std::string_view("platform/").size()))};
    }
    if (StartsWith(path, "app/")) {
        return {Kind::App, "app"};
    }
    if (StartsWith(path, "model/")) {
        return {Kind::Model, "model"};
    }
    std::string top = FirstPart(path);
    if (std::find(c_subsystems.begin(), c_subsystems.end(), top) != c_subsystems.end()) {
        return {Kind::Game, top};
    }
    // No slash in the prefix, so "SDL.h" and "SDL3/SDL.h" both match.
    if (StartsWith(path, "SDL")) {
        return {Kind::Sdl, "SDL"};
    }
    if (StartsWith(path, "box2d/")) {
        return {Kind::Box2d, "Box2D"};
    }
    return {};
}

// An empty result keeps an unknown folder apart from rank 0, which is a real place.
std::optional<int> EngineRank(std::string_view folder) {
    for (const auto& entry : c_engine_order) {
        if (entry.name == folder) {
            return entry.rank;
        }
    }
    return std::nullopt;
}

// Why the engine file `from_path` in folder `from` may not include `to`, a file of the engine
// layer's folder `to`; empty when it may.
std::string EngineOrderBroken(std::string_view from_path, const std::string& from,
                              const std::string& to) {
    // Comes before the ranks are looked up, so a folder without a rank may still include its own
    // files.
    if (from == to) {
        return {};
    }
    const auto from_rank = EngineRank(from);
    const auto to_rank = EngineRank(to);
    if (!from_rank || !to_rank) {
        // Names the folder that lacks a rank, and the including one if both do.
        return "platform/" + (from_rank ? to : from) + " has no place in the engine's order";
    }
    if (*to_rank < *from_rank) {
        return {};
    }
    // Matched by the full path, so another file in runtime/ gets no such leave. Engine.cpp (rank
    // 2) may include audio (rank 5), while a new file beside it is told that runtime sits below
    // audio.
    if (from == "runtime" &&
        std::find(c_engine_loop.begin(), c_engine_loop.end(), from_path) != c_engine_loop.end()) {
        return {};
    }
    if (*to_rank == *from_rank) {
        return "platform/" + from + " and platform/" + to + " stand side by side";
    }
    return "platform/" + from + " sits below platform/" + to + " and must not include it";
}

// The position in the order is the rank; a name that is not found gets the array's size, 6.
std::size_t LayerRank(std::string_view subsystem) {
    return static_cast<std::size_t>(
        std::find(c_layer_order.begin(), c_layer_order.end(), subsystem) - c_layer_order.begin());
}

// Why `from` (the file `from_path`) may not include `to`; empty when it may.
std::string BrokenRule(std::string_view from_path, const Place& from, const Place& to) {
    switch (from.kind) {
        case Kind::Game:
            // Strictly greater, so a subsystem may include itself. Economy (2) including battle
            // (4) is refused, while battle including economy passes this test and the ones after
            // it.
            if (to.kind == Kind::Game && LayerRank(to.name) > LayerRank(from.name)) {
                return from.name + " sits below " + to.name + " and must not include it";
            }
            if (to.kind == Kind::Backend) {
                return "game code must not reach a backend";
            }
            if (to.kind == Kind::Sdl || to.kind == Kind::Box2d) {
                return "game code must not see SDL or Box2D";
            }
            if (to.kind == Kind::App) {
                return "game code must not reach into the program";
            }
            return {};
        // The model may include itself and the engine layer; the subsystems that share it stand
        // above it.
        case Kind::Model:
            if (to.kind == Kind::Game || to.kind == Kind::App) {
                return "the shared model must not know a subsystem";
            }
            if (to.kind == Kind::Backend) {
                return "game code must not reach a backend";
            }
            if (to.kind == Kind::Sdl || to.kind == Kind::Box2d) {
                return "game code must not see SDL or Box2D";
            }
            return {};
        case Kind::Platform:
            if (to.kind == Kind::Game || to.kind == Kind::Model || to.kind == Kind::App) {
                return "the engine layer must not know the game";
            }
            if (to.kind == Kind::Backend) {
                return "the engine layer must not depend on a backend";
            }
            if (to.kind == Kind::Sdl) {
                return "only the SDL backend sees SDL";
            }
            // An include of Box2D from physics fails this test, reaches the end of the case and is
            // allowed.
            if (to.kind == Kind::Box2d && from.name != "physics") {
                return "only platform/physics sees Box2D";
            }
            if (to.kind == Kind::Platform) {
                return EngineOrderBroken(from_path, from.name, to.name);
            }
            return {};
        // There is no test for the engine layer here, so a backend may include its folders
        // whatever their rank.
        case Kind::Backend:
            if (to.kind == Kind::Game || to.kind == Kind::Model || to.kind == Kind::App) {
                return "a backend must not know the game";
            }
            if (to.kind == Kind::Backend && to.name != from.name) {
                return "a backend must not depend on another backend";
            }
            if (to.kind == Kind::Sdl && from.name != "sdl") {
                return "only the SDL backend sees SDL";
            }
            if (to.kind == Kind::Box2d) {
                return "only platform/physics sees Box2D";
            }
            return {};
        // The program sits on top and ties the parts together, so nothing is closed to it.
        case Kind::App:
            return {};
        default:
            return {};
    }
}

// Reads one line by itself: `#  include "a/B.h" // x` gives a/B.h, while a line that starts with
// `//` or names a macro instead of a path gives nothing. Conditions around the line are not
// evaluated, so an include inside an `#if` counts on every platform.
std::optional<std::string> IncludedPath(std::string_view line) {
    auto skipSpace = [&line] {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
    };
    skipSpace();
    if (line.empty() || line.front() != '#') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    skipSpace();
    constexpr std::string_view c_directive = "include";
    if (!line.starts_with(c_directive)) {
        return std::nullopt;
    }
    line.remove_prefix(c_directive.size());
    skipSpace();
    if (line.empty() || (line.front() != '<' && line.front() != '"')) {
        return std::nullopt;
    }
    const char close = line.front() == '<' ? '>' : '"';
    line.remove_prefix(1);
    const auto end = line.find(close);
    if (end == std::string_view::npos || end == 0) {
        return std::nullopt;
    }
    // Copied into a string because the view points into the caller's line, which is overwritten by
    // the next read.
    return std::string(line.substr(0, end));
}

}  // namespace

std::vector<SourceFile> ReadSourceTree(const std::filesystem::path& root) {
    std::vector<SourceFile> files;
    for (std::string_view dir : c_scanned) {
        std::filesystem::path top = root / dir;
        // A missing folder is skipped, so a wrong root gives an empty list, and with it no
        // violations, rather than an error.
        if (!std::filesystem::is_directory(top)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
                continue;
            }
            // The generic form has forward slashes on Windows too, which the prefixes in PlaceOf
            // rely on.
            SourceFile file{std::filesystem::relative(entry.path(), root).generic_string(), {}, {}};
            std::ifstream in(entry.path());
            int number = 0;
            for (std::string line; std::getline(in, line);) {
                ++number;
                if (auto target = IncludedPath(line)) {
                    // The path and its line are added together, so the same index in both lists
                    // means the same include.
                    file.includes.push_back(std::move(*target));
                    file.lines.push_back(number);
                }
            }
            files.push_back(std::move(file));
        }
    }
    // The directory iterator promises no order; sorting keeps the report the same from one machine
    // to another.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

std::vector<std::string> LayerViolations(const std::vector<SourceFile>& files) {
    std::vector<std::string> found;
    for (const auto& file : files) {
        Place from = PlaceOf(file.path);
        for (std::size_t i = 0; i < file.includes.size(); ++i) {
            const std::string& include = file.includes[i];
            std::string rule = BrokenRule(file.path, from, PlaceOf(include));
            if (!rule.empty()) {
                std::string where = file.path;
                // A list built by hand may leave out the line numbers; the violation is then
                // reported with the file alone.
                if (i < file.lines.size()) {
                    where += ":" + std::to_string(file.lines[i]);
                }
                found.push_back(where + " includes " + include + ": " + rule);
            }
        }
    }
    return found;
}

}  // namespace bl::test
