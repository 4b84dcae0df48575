#pragma once
// The command line of bloblands.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Log.h"

namespace app {

struct Options {
    bool headless = false;
    std::string dataDir;  // stores and logs; default: the user's data directory
    std::uint64_t seed = 0;
    bool seedGiven = false;
    std::optional<int> frames;    // run this many frames, then exit
    std::optional<int> autoplay;  // stages for the built-in player bot
    std::string script;           // scenario file
    std::string replay;           // a stage's replay file to play back
    // The replay plays in a throwaway data directory: watching a replay never touches the
    // player's progress. With --data-dir the throwaway folder starts with a copy of its stores.
    bool replayScratchDir = false;
    std::string replayStoresFrom;
    std::string trace;             // JSON-lines trace output
    std::string screenshot;        // PNG of the last frame
    bool developer = false;        // developer mode (console)
    bool demo = false;             // the engine's demo scene instead of the game
    bool analyticsReport = false;  // print the data folder's analytics logs as a table, exit
    std::string startScene;        // "Loading", "Menu" or "Gameplay"; empty: the default
    // The least level of log line printed to standard error: --log-level, else BLOBLANDS_LOG,
    // else warnings and errors only.
    bl::LogLevel logLevel = bl::LogLevel::Warning;
    // The balance simulator: play the levels with each kind of player over the seeds.
    bool simulate = false;
    std::string simLevels = "1-200";
    int simSeeds = 8;
    std::string simPlayers = "idle,slow,medium,fast,strong,career,career:strong";
    int simJobs = 0;  // 0: one per core
    std::string simOut = "simulation";
    int simSeedBase = 0;                // the first seed
    std::string simShard;               // "K/N": only the K-th of N shares of the games
    std::vector<std::string> simMerge;  // shard folders to join into --out
    double simGameWallLimit = 120;      // wall seconds a game may take
    int simGamesPerProcess = 0;         // games a worker plays before it is replaced; 0: no limit
    std::string simulateGame;           // one simulated game "kind:level:seed"
    std::string simulateWorker;         // a simulator's worker: its scratch folder
};

// What parsing decided: run with the options, or exit at once with a code (help, version, or
// a bad argument, which has already been reported on standard error).
struct ParseResult {
    std::optional<Options> options;
    int exitCode = 0;
};

ParseResult ParseOptions(int argc, const char* const* argv);

// $XDG_DATA_HOME/bloblands, else ~/.local/share/bloblands; empty when neither can be found.
std::string DefaultDataDir();

}  // namespace app
