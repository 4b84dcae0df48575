#pragma once
// Reads the #include lines of the source tree and checks them against the game's layers:
//
//   app/                                   the program: may include anything
//   battle/ economy/ skins/ scenes/ ads/ analytics/   the game, one subsystem a directory
//   model/                                 what every subsystem shares; knows no subsystem
//   platform/                              the engine layer; only platform/physics sees Box2D
//   platform/backend/headless, /sdl        the backends; only the SDL one sees SDL
//
// Includes point downwards only: the game never reaches a backend, SDL or Box2D, the shared
// model knows no subsystem, the engine layer never knows the game or a backend, and no backend
// knows another. Subsystems that include each other are allowed only where the caller lists
// them as known.

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace bl::test {

struct SourceFile {
    std::string path;                   // from the source root, e.g. "battle/Node.cpp"
    std::vector<std::string> includes;  // as written between the quotes or brackets
};

// Two subsystems that include each other, in alphabetical order.
using SubsystemPair = std::pair<std::string, std::string>;

// Every source file under the layered directories of `root`, with its includes.
std::vector<SourceFile> ReadSourceTree(const std::filesystem::path& root);

// One line per broken rule, naming the file, the include and the rule; empty when all hold.
// A pair of subsystems that include each other is allowed if it is in `knownTwoWay`; a cycle
// through several subsystems is allowed only among subsystems joined by known pairs.
std::vector<std::string> LayerViolations(const std::vector<SourceFile>& files,
                                         const std::set<SubsystemPair>& knownTwoWay);

// The known pairs that the files no longer need (the list can shrink).
std::vector<SubsystemPair> UnusedKnownPairs(const std::vector<SourceFile>& files,
                                            const std::set<SubsystemPair>& knownTwoWay);

}  // namespace bl::test
