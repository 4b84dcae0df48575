/*
 * Starts the game binary as a child process and turns what it leaves in its data folder into
 * values a test can check. RunGame writes the script, waits for the child to end and gathers its
 * exit code, output and parsed trace, which Events and Scenes then filter. The data folder is the
 * state shared between calls: a later run on it meets the stores of the earlier one, and the store
 * readers open those same files, so call them between runs. The content builders return folders
 * meant for RunOptions::Content.
 */
#include "tests/game/GameRun.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "platform/base/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"
#include "tests/fixtures/ChildProcess.h"

namespace gametest {

namespace fs = std::filesystem;

std::vector<nlohmann::json> GameRun::Events(const std::string& name) const {
    std::vector<nlohmann::json> found;
    for (const auto& line : Trace) {
        // A line without "event" counts as an empty name; a line that is JSON but no object makes
        // value() throw.
        if (line.value("event", "") == name) {
            found.push_back(line);
        }
    }
    return found;
}

std::vector<std::string> GameRun::Scenes() const {
    std::vector<std::string> scenes;
    for (const auto& line : Events("scene_loaded")) {
        // The const operator[] does not check for the key, so a scene_loaded event has to carry
        // "scene".
        scenes.push_back(line["scene"].get<std::string>());
    }
    return scenes;
}

GameRun RunGame(const fs::path& dataDir, const std::string& script, const RunOptions& options) {
    fs::create_directories(dataDir);
    const fs::path scriptFile = dataDir / "scenario.txt";
    const fs::path traceFile = options.Trace.empty() ? dataDir / "trace.jsonl" : options.Trace;
    // The temporary stream closes at the end of this statement, so the script is whole on disk
    // before the child starts.
    std::ofstream(scriptFile) << script;
    // A trace left by an earlier run in this folder could trigger the signal too early. A path the
    // caller chose is not removed, as it may be a device.
    if (options.Trace.empty()) {
        fs::remove(traceFile);
    }

    bl::test::ChildOptions child;
    child.Args = {BLOBLANDS_BINARY, "--headless",     "--seed",  std::to_string(options.Seed),
                  "--data-dir",     dataDir.string(), "--trace", traceFile.string()};
    if (!script.empty()) {
        child.Args.insert(child.Args.end(), {"--script", scriptFile.string()});
    }
    child.Args.insert(child.Args.end(), options.Args.begin(), options.Args.end());
    // The environment as it is, with the content folder and the log level replaced when asked.
    child.Unset = {"BLOBLANDS_CONTENT", "BLOBLANDS_LOG"};
    if (!options.Content.empty()) {
        child.Set["BLOBLANDS_CONTENT"] = options.Content.string();
    }
    if (!options.LogLevel.empty()) {
        child.Set["BLOBLANDS_LOG"] = options.LogLevel;
    }
    child.OutFile = dataDir / "stdout.txt";
    child.ErrFile = dataDir / "stderr.txt";
    child.Limit = options.Limit;

    bl::test::ChildProcess game(std::move(child));
    if (options.Signal != 0) {
        // Polls the trace until the awaited line shows (or the run ends), then signals.
        auto traced = [&] {
            // Reopened and read from the start at each poll; a file not there yet simply has no
            // lines.
            std::ifstream in(traceFile);
            for (std::string line; std::getline(in, line);) {
                // An empty SignalOnTrace matches the first line of any kind.
                if (line.find(options.SignalOnTrace) != std::string::npos) {
                    return true;
                }
            }
            return false;
        };
        // If the run ends before the line is seen, no signal is sent.
        while (!game.Poll()) {
            if (traced()) {
                game.Send(options.Signal);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    const bl::test::ChildResult ended = game.Wait();
    GameRun run;
    run.Code = ended.Code;
    run.Log = ended.Errors;
    run.Output = ended.Output;
    // Only a plain file is read back: a device given as the trace (/dev/full) reads for ever.
    std::ifstream trace;
    if (fs::is_regular_file(traceFile)) {
        trace.open(traceFile);
    }
    for (std::string line; std::getline(trace, line);) {
        // With exceptions off, a line cut short by a kill is dropped instead of failing the read.
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_discarded()) {
            run.Trace.push_back(std::move(json));
        }
    }
    return run;
}

std::vector<nlohmann::json> LogRecords(const fs::path& dataDir, const std::string& file) {
    std::vector<nlohmann::json> records;
    std::ifstream in(dataDir / file);
    for (std::string line; std::getline(in, line);) {
        auto json = nlohmann::json::parse(line, nullptr, false);
        if (!json.is_discarded()) {
            records.push_back(std::move(json));
        }
    }
    return records;
}

fs::path ContentWithAds(const fs::path& dir, const std::function<void(nlohmann::json&)>& edit) {
    fs::path content = dir / "ads_content";
    // Without an overwrite option the copy throws when the files exist, so use a fresh `dir` for
    // each call.
    fs::copy(BLOBLANDS_DATA, content, fs::copy_options::recursive);
    std::ifstream in(content / "ads.json");
    nlohmann::json ads = nlohmann::json::parse(in);
    edit(ads);
    std::ofstream(content / "ads.json") << ads.dump(1);
    return content;
}

int StoredInt(const fs::path& dataDir, const std::string& key, int absent) {
    bl::Log log;
    // This opens the real store, not a plain read of the file. With `absent` 100, a stored 100 and
    // a missing key look alike; -1 tells them apart where it is never stored.
    bl::PlayerPrefs prefs(dataDir, log);
    return prefs.GetInt(key, absent);
}

int SavedInt(const fs::path& dataDir, const std::string& key, int absent) {
    bl::Log log;
    bl::SaveFile save(dataDir, log);
    return save.Get<int>(key, absent);
}

std::vector<int> SavedInts(const fs::path& dataDir, const std::string& key) {
    bl::Log log;
    bl::SaveFile save(dataDir, log);
    return save.Get<std::vector<int>>(key, {});
}

fs::path HardContent(const fs::path& dir) {
    fs::path content = dir / "hard_content";
    fs::copy(BLOBLANDS_DATA, content, fs::copy_options::recursive);
    std::ifstream in(content / "balance.json");
    nlohmann::json balance = nlohmann::json::parse(in);
    for (auto& row : balance["Levels"]) {
        // Assignment adds a key that is missing, so a renamed balance field would go unnoticed
        // here.
        row["EnemyAgression"] = 1.0;
        row["EnemyToPlayerAgression"] = 1.0;
        row["EnemyReaction"] = 0.5;
        row["EnemyStartUnits"] = 40;
        row["EnemyGrowLevel"] = 5;
        row["CanKillPlayer"] = true;
    }
    std::ofstream(content / "balance.json") << balance.dump(1);
    return content;
}

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device seed;
    // The counter separates folders within a process, the pid those of parallel processes, and the
    // random part those left under a reused pid.
    _path = fs::temp_directory_path() / ("bloblands-game-" + std::to_string(getpid()) + "-" +
                                         std::to_string(counter++) + "-" + std::to_string(seed()));
    fs::create_directories(_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form keeps a failed removal from throwing out of the destructor, which would
    // end the test program.
    fs::remove_all(_path, ec);
}

}  // namespace gametest
