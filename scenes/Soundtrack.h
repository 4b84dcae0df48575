#pragma once
// The game's music as data/music/soundtrack.json lists it: the menu's piece, and a battle piece
// for each themed set of stages (stage s plays the piece of set s / stagesPerSet, round the
// list). The scenes hand these to their MusicLoader.

#include <filesystem>
#include <vector>

namespace bl {
class Log;
}

struct Soundtrack {
    // How loud the music plays beside the game's sounds, in the menu and in battle alike.
    static constexpr float c_volume = 0.5f;

    std::filesystem::path Menu;
    std::vector<std::filesystem::path> Battle;
    int StagesPerSet = 20;

    // Reads `musicDir`/soundtrack.json; a missing or bad file leaves no music (reported).
    static Soundtrack Load(const std::filesystem::path& musicDir, bl::Log& log);
    // The piece of a battle on stage `stage` (0-based); empty when there is none.
    std::filesystem::path ForStage(int stage) const;
};
