/*
 * Turns the program's arguments and a few environment variables into one Options value, or into an
 * exit code when there is nothing to run. ParseOptions declares the options on a CLI11 parser that
 * writes straight into the Options fields, parses, then settles what depends on several inputs:
 * the log level, the optional counts and the data directory. Those last steps run in a fixed
 * order, because a replay swaps the data directory before the default is filled in. Exit codes are
 * 0 for help and version, 2 for bad usage or no data directory, and 1 when the replay folder
 * cannot be made.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <utility>

namespace app {

// A variable set to an empty text counts as unset. Otherwise an empty XDG_DATA_HOME would give
// "/bloblands", a folder at the root of the file system.
std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return std::string(xdg) + "/bloblands";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::string(home) + "/.local/share/bloblands";
    }
    return {};
}

namespace {
// A whole number within [low, high], with a message that says which rule a value broke.
CLI::Validator WholeNumber(long long low, long long high) {
    // CLI11 takes an empty string from a validator as acceptance and any other text as the reason
    // for refusal. Both bounds are inclusive.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            long long value = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
            // from_chars stops at the first character that does not fit, so "12x" yields 12 with
            // the end short of the text; comparing the end refuses it. Empty text, a leading space
            // or plus sign, and a number too large for long long end here too.
            if (ec != std::errc() || end != text.data() + text.size()) {
                return "'" + text + "' is not a whole number";
            }
            if (value < low || value > high) {
                return "'" + text + "' is outside " + std::to_string(low) + " … " +
                       std::to_string(high);
            }
            return {};
        },
        // No description: the help shows the type name alone ("--frames N", not "N:N").
        "");
}

// The level BLOBLANDS_LOG names; a value that names none is reported and the default kept.
bl::LogLevel EnvironmentLogLevel() {
    const char* text = std::getenv("BLOBLANDS_LOG");
    if (!text || !*text) {
        return bl::LogLevel::Warning;
    }
    if (auto level = bl::ParseLogLevel(text)) {
        return *level;
    }
    // A bad value in the environment does not stop the program, unlike a bad --log-level, which is
    // a parse error.
    std::cerr << "bloblands: BLOBLANDS_LOG='" << text
              << "' is not a log level (info, warning or error); warnings and errors are shown\n";
    return bl::LogLevel::Warning;
}
}  // namespace

ParseResult ParseOptions(int argc, const char* const* argv) {
    CLI::App cli{"Bloblands: send your blobs, take the map.", "bloblands"};
    Options o;
    // Plain ints take these two values, and are copied into the optional fields after parsing only
    // if the option was given. That keeps "--frames 0" distinct from no --frames at all.
    int frames = 0, autoplay = 0;
    cli.add_flag("--headless", o.headless, "Run without a window");
    auto* dataDir = cli.add_option("--data-dir", o.dataDir, "Where progress and logs are kept")
                        ->type_name("DIR");
    // The field is unsigned 64-bit, but WholeNumber compares in long long, so the largest seed
    // accepted is the largest long long. The returned pointer is kept to ask later whether the
    // option was given.
    auto* seed = cli.add_option("--seed", o.seed, "Seed of the shared random generator")
                     ->type_name("N")
                     ->check(WholeNumber(0, std::numeric_limits<long long>::max()));
    auto* framesOpt = cli.add_option("--frames", frames, "Run N frames, then exit")
                          ->type_name("N")
                          ->check(WholeNumber(0, 1000000000));
    auto* autoplayOpt = cli.add_option("--autoplay", autoplay, "Let the built-in bot play N stages")
                            ->type_name("N")
                            ->check(WholeNumber(1, 1000000));
    // The file must exist while the arguments are parsed, so a mistyped path ends with code 2
    // before anything starts. The blank description keeps the validator's own text out of the
    // help.
    cli.add_option("--script", o.script, "Run a scenario file")
        ->type_name("FILE")
        ->check(CLI::ExistingFile.description(""));
    cli.add_option("--replay", o.replay, "Play back a stage's replay file (same trace)")
        ->type_name("FILE")
        ->check(CLI::ExistingFile.description(""));
    cli.add_option("--trace", o.trace, "Write a JSON line per notable event")->type_name("FILE");
    cli.add_option("--screenshot", o.screenshot, "Write the last frame as PNG")->type_name("FILE");
    cli.add_flag("--dev", o.developer, "Developer mode: the console opens with the ` key");
    cli.add_flag("--demo", o.demo, "Show the engine's demo scene");
    cli.add_flag("--analytics-report", o.analyticsReport,
                 "Print what the analytics logs of the data directory hold, then exit");
    // The names must match exactly, capitals included: "menu" is refused.
    cli.add_option("--start", o.startScene,
                   "Start at this scene (Loading, Menu or Gameplay) instead of Loading")
        ->type_name("SCENE")
        ->check(CLI::IsMember({"Loading", "Menu", "Gameplay"}).description(""));
    std::string logLevel;
    auto* logLevelOpt =
        cli.add_option("--log-level", logLevel,
                       "Log lines on standard error: info, warning (default) or error")
            ->type_name("LEVEL")
            ->check(CLI::IsMember({"info", "warning", "error"}).description(""));
    cli.add_flag("--simulate", o.simulate,
                 "Play levels headless with several kinds of player; write a CSV, a chart and a "
                 "summary");
    // Levels, like the player kinds and the shard below, are kept as text here, and their form is
    // not checked at this point.
    cli.add_option("--levels", o.simLevels, "Levels to simulate: A-B, or a comma list of them")
        ->type_name("A-B");
    cli.add_option("--seeds", o.simSeeds, "Seeds per level and player kind")
        ->type_name("N")
        ->check(WholeNumber(1, 10000));
    cli.add_option("--players", o.simPlayers,
                   "Kinds of player: idle,slow,medium,fast,strong,career (career:medium),\n"
                   "career:slow, career:fast, career:strong")
        ->type_name("LIST");
    cli.add_option("--jobs", o.simJobs,
                   "Games played at once (default: one per core this may run on)")
        ->type_name("J")
        ->check(WholeNumber(1, 1024));
    cli.add_option("--out", o.simOut, "Where the simulator writes its files")->type_name("DIR");
    cli.add_option("--seed-base", o.simSeedBase, "The first seed (seeds N, N+1, …)")
        ->type_name("N")
        ->check(WholeNumber(0, 100000000));
    cli.add_option("--shard", o.simShard, "Play only the K-th of N shares of the games")
        ->type_name("K/N");
    // One folder or more: the option takes the words after it until the next option, so "--merge a
    // b --out c" joins a and b.
    cli.add_option("--merge", o.simMerge,
                   "Join the shards' folders into --out: the files of one whole run")
        ->type_name("DIR...")
        ->expected(1, -1);
    cli.add_option("--game-wall-limit", o.simGameWallLimit,
                   "Wall-clock seconds a simulated game may take before it is stopped")
        ->type_name("S")
        ->check(CLI::Range(1.0, 86400.0));
    // Games a worker process plays before the simulator replaces it (1: a process per game).
    cli.add_option("--games-per-process", o.simGamesPerProcess)
        ->group("")
        ->check(WholeNumber(0, 1000000));
    // One game of the simulator ("kind:level:seed"), or a worker that plays the jobs it reads.
    cli.add_option("--simulate-game", o.simulateGame)->group("");
    // An empty group leaves an option out of the help. StartWorker in the simulator launches this
    // program with this option and the worker's scratch folder, so the name must stay the same in
    // both places.
    cli.add_option("--simulate-worker", o.simulateWorker)->group("");
    cli.set_version_flag("--version", std::string("bloblands ") + BLOBLANDS_VERSION);

    try {
        // CLI11 reports help and version as exceptions derived from ParseError. Their handlers
        // must therefore come before the general one, or asking for help would be reported as an
        // error with code 2.
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        return {std::nullopt, cli.exit(e)};
    } catch (const CLI::CallForVersion& e) {
        return {std::nullopt, cli.exit(e)};
    } catch (const CLI::ParseError& e) {
        std::cerr << "bloblands: " << e.what() << "\nRun with --help for the options.\n";
        return {std::nullopt, 2};
    }
    o.seedGiven = seed->count() > 0;
    // The option wins over the environment, which is not even read when the option is given. The
    // dereference relies on ParseLogLevel knowing each name the option's check admits, so a name
    // added there must be known to it as well.
    o.logLevel = logLevelOpt->count() > 0 ? *bl::ParseLogLevel(logLevel) : EnvironmentLogLevel();
    if (framesOpt->count() > 0) {
        o.frames = frames;
    }
    if (autoplayOpt->count() > 0) {
        o.autoplay = autoplay;
    }
    // An empty --data-dir is a mistake (an unset variable in a script), not a wish for the
    // player's real profile.
    if (dataDir->count() > 0 && o.dataDir.empty()) {
        std::cerr << "bloblands: --data-dir is empty; give a directory\n";
        return {std::nullopt, 2};
    }
    // This stands between the check for an empty --data-dir and the filling in of the default.
    // Here dataDir is non-empty only if the user named a folder, so replayStoresFrom never becomes
    // the default profile.
    if (!o.replay.empty()) {
        // A replay always plays in a throwaway folder; with --data-dir it starts from a copy
        // of that folder's stores (the upgrades it was played with), which stay untouched.
        o.replayStoresFrom = std::exchange(o.dataDir, "");
        // mkdtemp overwrites the six X's in place with a unique ending and creates the folder, so
        // the pattern has to be a writable array and not a pointer to a literal.
        char pattern[] = "/tmp/bloblands-replay-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::cerr << "bloblands: cannot make a folder to play the replay in\n";
            return {std::nullopt, 1};
        }
        o.dataDir = pattern;
        o.replayScratchDir = true;
    }
    // Reached with an empty folder only when neither --data-dir nor --replay was given. Past this
    // block dataDir is never empty.
    if (o.dataDir.empty()) {
        o.dataDir = DefaultDataDir();
        if (o.dataDir.empty()) {
            std::cerr << "bloblands: no data directory: set HOME or XDG_DATA_HOME, or pass "
                         "--data-dir DIR\n";
            return {std::nullopt, 2};
        }
    }
    return {o, 0};
}

}  // namespace app
