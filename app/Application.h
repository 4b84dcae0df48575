#pragma once
// Application: what main() runs. Picks the backend, sets up the engine and the platform
// services, registers the scenes and drives the frames: a window until it is closed, a fixed
// number of frames, a scenario, or the autoplay bot.

#include <memory>
#include <optional>
#include <string>

#include "app/Options.h"
#include "app/Scenario.h"
#include "app/Simulation.h"
#include "platform/runtime/Engine.h"

namespace bl {
class ContentCache;
class DataDirLock;
class HeadlessBackend;
}  // namespace bl

namespace app {

// The exit code of a copy that finds the game already running on its data directory.
inline constexpr int c_exit_already_running = 3;

// Length of one headless frame: the game runs at 60 frames a second of its own clock.
inline constexpr double c_headless_frame = 1.0 / 60;

class Application {
public:
    explicit Application(Options options);
    ~Application();

    // Returns the process exit code.
    int Run();

    // For tests and the scenario verbs.
    bl::Engine& GetEngine() { return *_engine; }
    // The headless backend, or nullptr in a window.
    bl::HeadlessBackend* Headless() { return _headless; }
    // Runs `frames` frames (moving the headless clock by one frame before each).
    void Step(int frames);
    ScenarioRunner& Runner() { return _runner; }

private:
    bool Setup(std::string& error);
    void RegisterScenarioVerbs();
    int RunWindow();
    int RunHeadless();
    // --replay: the stage played back from its file.
    bool LoadReplay(std::string& error);
    int RunReplay();
    // The simulator's parent: plans the games and starts this program as its workers; or
    // joins shards (--merge).
    int RunSimulator();
    // A worker: plays the jobs read on standard input one after the other, each in a fresh
    // Application; prints their records and "done JOB" (or "failed JOB").
    int RunSimulationWorker();
    // One simulated game (or career) in this process; prints its CSV rows.
    int RunSimulatedGame();
    bool WriteScreenshot(std::string& error);
    // The game holds still while the window has lost focus.
    void PauseWhileUnfocused();
    // Stops every write of progress once the data folder's lock file is not ours any more.
    void GuardWritesWithTheLock();
    // Saves what the stores still hold unsaved; false when some of it could not be written.
    bool SaveProgress();

    Options _options;
    bl::Log _bootLog;  // for the backend, which exists before the engine
    int _setupFailureCode = 1;
    // Held until the stores have been saved for the last time (after _engine is gone).
    std::unique_ptr<bl::DataDirLock> _dataDirLock;
    std::unique_ptr<bl::Backend> _backend;
    bl::HeadlessBackend* _headless = nullptr;
    std::unique_ptr<bl::Engine> _engine;
    ScenarioRunner _runner;
    std::optional<SimJob> _simJob;
    std::shared_ptr<bl::ContentCache> _sharedCache;  // a worker's, across its games
    std::string _simGameFolder;  // a worker's throwaway save folder for the game
    bool _pausedForFocus = false;
    bool _progressLost = false;  // the lock file was replaced: nothing is written any more
    double _savedTimeScale = 1;
};

}  // namespace app
