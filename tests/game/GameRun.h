#pragma once
// Runs the game program itself, headless, with a scenario script, the way a player's session
// goes from start to exit, and reads what it left behind: the exit code, the log, the trace
// and the stores in its data folder.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace gametest {

// The script of a first start: the consent window, the menu's data consent, then the menu.
inline constexpr const char* c_first_start = R"(wait AcceptButton
press AcceptButton
wait GDRPAcceptButton
press GDRPAcceptButton
wait PlayButton
)";

struct GameRun {
    int Code = -1;
    std::string Log;                    // everything the game wrote to stderr
    std::string Output;                 // and to stdout
    std::vector<nlohmann::json> Trace;  // one object a line

    // The trace events of one name, in order.
    std::vector<nlohmann::json> Events(const std::string& name) const;
    // The scenes loaded, in order.
    std::vector<std::string> Scenes() const;
};

struct RunOptions {
    std::vector<std::string> Args;  // more command-line arguments (--dev)
    std::filesystem::path Content;  // another content folder; empty: the shipped one
    unsigned Seed = 3;
    std::filesystem::path Trace;  // where --trace writes; empty: trace.jsonl in the data folder
    // The run's BLOBLANDS_LOG: tests read the info lines too. Empty: unset, so the game's own
    // default (warnings and errors) holds.
    std::string LogLevel = "info";
    // Sends `Signal` to the run once its trace holds a line with `SignalOnTrace` (0: none).
    int Signal = 0;
    std::string SignalOnTrace;
    // Past this the run is killed and the test fails.
    std::chrono::milliseconds Limit = std::chrono::minutes(5);
};

// Runs `bloblands --headless --seed S --data-dir DIR --script (the script) --trace (a file)`
// and waits for it to exit. An empty script passes no --script (for --autoplay).
GameRun RunGame(const std::filesystem::path& dataDir, const std::string& script,
                const RunOptions& options = {});

// The records of an analytics log the run wrote ("appmetrica.jsonl" …), one object a line.
std::vector<nlohmann::json> LogRecords(const std::filesystem::path& dataDir,
                                       const std::string& file);

// A copy of the shipped content under `dir` whose data/ads.json is changed by `edit`.
std::filesystem::path ContentWithAds(const std::filesystem::path& dir,
                                     const std::function<void(nlohmann::json&)>& edit);

// A preferences value the run stored (an int), or `absent`.
int StoredInt(const std::filesystem::path& dataDir, const std::string& key, int absent);

// An int the run kept in its save file, or `absent`.
int SavedInt(const std::filesystem::path& dataDir, const std::string& key, int absent);

// A list the run kept in its save file, or empty.
std::vector<int> SavedInts(const std::filesystem::path& dataDir, const std::string& key);

// A copy of the shipped content under `dir` whose enemies are strong and fast enough to take
// an idle player's bases in a minute or two.
std::filesystem::path HardContent(const std::filesystem::path& dir);

// A fresh temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

}  // namespace gametest
