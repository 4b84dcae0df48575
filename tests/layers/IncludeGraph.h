#pragma once
// Reads the #include lines of the source tree and checks them against the game's layers:
//
//   app/                                   the program: may include anything
//   scenes/ battle/ skins/ economy/ analytics/ ads/   the game, one subsystem a directory,
//                                          highest first: each includes only those below it
//   model/                                 what every subsystem shares; knows no subsystem
//   platform/                              the engine layer; only platform/physics sees Box2D;
//                                          its folders ordered base, store, runtime, then
//                                          input/physics/render, services, audio, ui, adnetwork
//   platform/backend/headless, /sdl        the backends; only the SDL one sees SDL
//
// Includes point downwards only: the game never reaches a backend, SDL or Box2D, the shared
// model knows no subsystem, the engine layer never knows the game or a backend, and no backend
// knows another; inside the engine layer a folder includes none above it (the engine's loop in
// runtime/ excepted, which runs the parts built on it). The build holds the same layers (each library sees only its own folder and
// those below it); this check names every wrong include, headers included, at once.

#include <filesystem>
#include <string>
#include <vector>

namespace bl::test {

struct SourceFile {
    std::string path;                   // from the source root, e.g. "battle/Node.cpp"
    std::vector<std::string> includes;  // as written between the quotes or brackets
    std::vector<int> lines;             // the line of each include, where read from a file
};

// Every source file under the layered directories of `root`, with its includes.
std::vector<SourceFile> ReadSourceTree(const std::filesystem::path& root);

// One line per broken include, "file:line includes path: rule" (the line where read from a
// file); empty when all hold. The game's subsystems are ordered, so a cycle between them needs
// an include that reaches up, and that include is named.
std::vector<std::string> LayerViolations(const std::vector<SourceFile>& files);

}  // namespace bl::test
