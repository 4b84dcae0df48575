/*
 * Turns the text of include lines into a list of broken dependency rules. ReadSourceTree gathers
 * each file's include targets as plain text; the other two entry points take that list and touch
 * no disk, so they work on hand-made lists as well. A path, whether of a file or of an include, is
 * reduced to a Place, and the rules compare two Places. Dependencies between subsystems are judged
 * apart from this, as a graph whose edges are first matched in pairs and then searched for longer
 * cycles. No state is kept between calls.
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

// A first path part listed here makes a path game code and a node of the subsystem graph. A new
// subsystem has to be added here and to c_scanned: without the first its files fall under Other
// and no rule applies to them, without the second they are not read at all.
constexpr std::array<std::string_view, 6> c_subsystems = {"battle", "economy", "skins",
                                                          "scenes", "ads",     "analytics"};
constexpr std::array<std::string_view, 9> c_scanned = {
    "app", "model", "battle", "economy", "skins", "scenes", "ads", "analytics", "platform"};

// Other is the kind without rules, on either side of an include; standard headers such as "vector"
// end up there.
enum class Kind { Game, Model, Platform, Backend, App, Sdl, Box2d, Other };

// Where a file or an included path sits: its layer and, for the game and the backends, which
// subsystem or backend; for the engine layer, which of its folders.
struct Place {
    Kind kind = Kind::Other;
    std::string name;
};

bool StartsWith(std::string_view text, std::string_view prefix) {
    // substr clamps the length, so a text shorter than the prefix just compares unequal.
    return text.substr(0, prefix.size()) == prefix;
}

// Without a slash, find gives npos and the whole path comes back: "battle/Node.cpp" gives
// "battle", "map" gives "map".
std::string FirstPart(std::string_view path) {
    return std::string(path.substr(0, path.find('/')));
}

// Works on paths written from the source root with forward slashes, for files and includes alike.
// For example, "platform/backend/sdl/X.h" becomes Backend "sdl" and "platform/audio/Synth.h"
// becomes Platform "audio".
Place PlaceOf(std::string_view path) {
    // Must come before the "platform/" test, which these paths would also pass; a backend would
    // then be held to the engine layer's rules.
    if (StartsWith(path, "platform/backend/")) {
        return {Kind::Backend,
                FirstPart(path.substr(std::string_view("platform/backend/").size()))};
    }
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
    // No slash in the prefix, so that both "SDL.h" and "SDL2/SDL.h" match.
    if (StartsWith(path, "SDL")) {
        return {Kind::Sdl, "SDL"};
    }
    if (StartsWith(path, "box2d/")) {
        return {Kind::Box2d, "Box2D"};
    }
    return {};
}

// Why `from` may not include `to`; empty when it may.
std::string BrokenRule(const Place& from, const Place& to) {
    switch (from.kind) {
        case Kind::Game:
            if (to.kind == Kind::Backend) {
                return "game code must not reach a backend";
            }
            if (to.kind == Kind::Sdl || to.kind == Kind::Box2d) {
                return "game code must not see SDL or Box2D";
            }
            if (to.kind == Kind::App) {
                return "game code must not reach into the program";
            }
            // An include of another subsystem passes here, because one direction alone is allowed;
            // LayerViolations looks at those through the graph.
            return {};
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
            // For an engine file the name is its folder under platform/, which is what lets the
            // physics folder through.
            if (to.kind == Kind::Box2d && from.name != "physics") {
                return "only platform/physics sees Box2D";
            }
            return {};
        case Kind::Backend:
            if (to.kind == Kind::Game || to.kind == Kind::Model || to.kind == Kind::App) {
                return "a backend must not know the game";
            }
            // Equal names mean a backend including its own headers, which is fine.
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
        case Kind::App:
            return {};
        default:
            return {};
    }
}

// Gives a pair one spelling, so that set lookups find it whichever way round it was named.
SubsystemPair Ordered(const std::string& a, const std::string& b) {
    return a < b ? SubsystemPair{a, b} : SubsystemPair{b, a};
}

// Which subsystem includes which (a -> b), each edge once.
std::set<std::pair<std::string, std::string>> SubsystemEdges(const std::vector<SourceFile>& files) {
    // Includes of a subsystem's own headers add no edge, and neither does a route through the
    // model or the engine layer: only direct includes between two subsystems count.
    std::set<std::pair<std::string, std::string>> edges;
    for (const auto& file : files) {
        Place from = PlaceOf(file.path);
        if (from.kind != Kind::Game) {
            continue;
        }
        for (const auto& include : file.includes) {
            Place to = PlaceOf(include);
            if (to.kind == Kind::Game && to.name != from.name) {
                edges.insert({from.name, to.name});
            }
        }
    }
    return edges;
}

std::set<SubsystemPair> TwoWayPairs(const std::set<std::pair<std::string, std::string>>& edges) {
    std::set<SubsystemPair> pairs;
    for (const auto& [a, b] : edges) {
        // Both directions of a pair get here, once from each edge; Ordered makes them equal and
        // the set keeps one.
        if (edges.count({b, a})) {
            pairs.insert(Ordered(a, b));
        }
    }
    return pairs;
}

// Groups of subsystems that reach each other through includes (strongly connected, with more
// than one member), each listed in alphabetical order.
std::vector<std::vector<std::string>> Cycles(
    const std::set<std::pair<std::string, std::string>>& edges) {
    std::vector<std::string> names(c_subsystems.begin(), c_subsystems.end());
    std::sort(names.begin(), names.end());
    const size_t n = names.size();
    std::vector<std::vector<bool>> reach(n, std::vector<bool>(n, false));
    // Expects a name from c_subsystems, which SubsystemEdges guarantees. An unknown name would
    // give n, past the end of the matrix.
    auto index = [&](const std::string& name) {
        return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    };
    for (const auto& [a, b] : edges) {
        reach[index(a)][index(b)] = true;
    }
    // Transitive closure (Warshall). The middle step k has to be the outermost loop, or longer
    // chains could be missed. With ads -> battle -> skins -> ads, k = battle adds ads -> skins,
    // and k = skins then adds battle -> ads, so all three reach each other.
    for (size_t k = 0; k < n; ++k) {
        for (size_t i = 0; i < n; ++i) {
            for (size_t j = 0; j < n; ++j) {
                if (reach[i][k] && reach[k][j]) {
                    reach[i][j] = true;
                }
            }
        }
    }
    std::vector<std::vector<std::string>> groups;
    std::vector<bool> placed(n, false);
    for (size_t i = 0; i < n; ++i) {
        if (placed[i]) {
            continue;
        }
        std::vector<std::string> group{names[i]};
        for (size_t j = i + 1; j < n; ++j) {
            // Reaching each other is an equivalence, so comparing with the first member is enough,
            // and a name placed in one group cannot belong to another.
            if (reach[i][j] && reach[j][i]) {
                group.push_back(names[j]);
                placed[j] = true;
            }
        }
        if (group.size() > 1) {
            groups.push_back(group);
        }
    }
    return groups;
}

// The subsystems joined to `name` by known pairs, directly or through others.
std::set<std::string> KnownGroupOf(const std::string& name, const std::set<SubsystemPair>& known) {
    std::set<std::string> group{name};
    // Repeats until a pass adds nothing, since a pair may connect only after a later one has. From
    // skins with known pairs (ads, battle) and (battle, skins), the first pass adds battle, the
    // second ads, and the third ends the loop.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [a, b] : known) {
            // True when exactly one of the two is in the group; inserting both then adds the
            // missing one.
            if (group.count(a) != group.count(b)) {
                grew |= group.insert(a).second;
                grew |= group.insert(b).second;
            }
        }
    }
    return group;
}

std::string Joined(const std::vector<std::string>& names, std::string_view separator) {
    std::string text;
    for (const auto& name : names) {
        text += (text.empty() ? "" : std::string(separator)) + name;
    }
    return text;
}

// Callers may list a known pair in either order, while the pairs found in the files are
// alphabetical; without this a pair given as (skins, battle) would not match.
std::set<SubsystemPair> Normalised(const std::set<SubsystemPair>& pairs) {
    std::set<SubsystemPair> ordered;
    for (const auto& [a, b] : pairs) {
        ordered.insert(Ordered(a, b));
    }
    return ordered;
}

// The path named by a line "#include <x>" or "#include "x"" (spaces allowed around the '#').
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
    // Also turns away longer directives that begin with "include", such as #include_next, as the
    // next character is then neither a bracket nor a quote.
    if (line.empty() || (line.front() != '<' && line.front() != '"')) {
        return std::nullopt;
    }
    const char close = line.front() == '<' ? '>' : '"';
    line.remove_prefix(1);
    const auto end = line.find(close);
    // A missing closing mark or an empty name is no include.
    if (end == std::string_view::npos || end == 0) {
        return std::nullopt;
    }
    return std::string(line.substr(0, end));
}

}  // namespace

std::vector<SourceFile> ReadSourceTree(const std::filesystem::path& root) {
    std::vector<SourceFile> files;
    for (std::string_view dir : c_scanned) {
        std::filesystem::path top = root / dir;
        // Iterating a directory that does not exist would throw; a tree with only some of the
        // layers is accepted.
        if (!std::filesystem::is_directory(top)) {
            continue;
        }
        for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) {
                continue;
            }
            // generic_string gives forward slashes on every platform, as PlaceOf expects.
            SourceFile file{std::filesystem::relative(entry.path(), root).generic_string(), {}};
            std::ifstream in(entry.path());
            for (std::string line; std::getline(in, line);) {
                if (auto target = IncludedPath(line)) {
                    file.includes.push_back(std::move(*target));
                }
            }
            files.push_back(std::move(file));
        }
    }
    // Directory iteration has no fixed order; sorting keeps the reports the same from run to run.
    std::sort(files.begin(), files.end(),
              [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

std::vector<std::string> LayerViolations(const std::vector<SourceFile>& files,
                                         const std::set<SubsystemPair>& knownPairs) {
    const std::set<SubsystemPair> knownTwoWay = Normalised(knownPairs);
    std::vector<std::string> found;
    for (const auto& file : files) {
        Place from = PlaceOf(file.path);
        for (const auto& include : file.includes) {
            std::string rule = BrokenRule(from, PlaceOf(include));
            if (!rule.empty()) {
                found.push_back(file.path + " includes " + include + ": " + rule);
            }
        }
    }
    // The graph spans all files: two subsystems can depend on each other through files that each
    // break no rule alone.
    auto edges = SubsystemEdges(files);
    for (const auto& [a, b] : TwoWayPairs(edges)) {
        if (!knownTwoWay.count({a, b})) {
            found.push_back(a + " and " + b + " include each other: a new two-way dependency");
        }
    }
    for (const auto& group : Cycles(edges)) {
        // Any member would do as the start, since the known group is the same from each of its
        // members. With ads-battle and battle-skins known, a cycle through ads, battle and skins
        // passes, but ads and skins including each other directly is still reported above as a new
        // pair. A new pair not joined by known ones is reported both there and here.
        std::set<std::string> known = KnownGroupOf(group.front(), knownTwoWay);
        if (!std::all_of(group.begin(), group.end(),
                         [&](const std::string& name) { return known.count(name) > 0; })) {
            found.push_back("a new cycle between subsystems: " + Joined(group, ", ") +
                            " reach each other through their includes");
        }
    }
    return found;
}

std::vector<SubsystemPair> UnusedKnownPairs(const std::vector<SourceFile>& files,
                                            const std::set<SubsystemPair>& knownPairs) {
    const std::set<SubsystemPair> knownTwoWay = Normalised(knownPairs);
    auto present = TwoWayPairs(SubsystemEdges(files));
    std::vector<SubsystemPair> unused;
    for (const auto& pair : knownTwoWay) {
        // A pair counts as needed only while both directions exist; once one side drops its last
        // include of the other, the pair is returned, in alphabetical order.
        if (!present.count(pair)) {
            unused.push_back(pair);
        }
    }
    return unused;
}

}  // namespace bl::test
