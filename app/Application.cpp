#include "app/Application.h"
#include "app/ClassWideState.h"

#ifdef __linux__
#include <sched.h>
#endif

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "analytics/AnalyticsStartup.h"
#include "app/AdScenario.h"
#include "app/AnalyticsScenario.h"
#include "app/Autoplay.h"
#include "app/DemoScene.h"
#include "battle/BattleRecorder.h"
#include "battle/GameManager.h"
#include "battle/GameSpeed.h"
#include "battle/PlayerBot.h"
#include "model/Level.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/base/AtomicFile.h"
#include "platform/services/DebugConsole.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/services/analytics/AnalyticsClients.h"
#include "platform/services/analytics/AnalyticsReport.h"
#include "platform/store/DataDirLock.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"
#include "platform/ui/DebugConsoleWindow.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiQuery.h"
#include "scenes/GameplayScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MenuScene.h"

namespace app {

namespace {

// The cores this process may run on (a `taskset` or a batch system's share), else all.
int UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) {
        return CPU_COUNT(&set);
    }
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

namespace {

// A headless run asked to stop (SIGTERM, SIGINT) ends its frames and leaves like a finished
// one, so what the analytics clients still buffer is written. The window's SDL does the same
// through its quit event.
volatile std::sig_atomic_t g_stopSignal = 0;

// A handler may interrupt the program anywhere, so it stores the number and nothing more. Step
// turns it into a quit request and RunHeadless into the exit code.
void OnStopSignal(int signal) {
    g_stopSignal = signal;
}

// Clears the number first, so a signal that ended an earlier run in the same process does not stop
// this one.
void CatchStopSignals() {
    g_stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// The comma-separated names of `list`, empty ones included ("a,,b" has three); none for an
// empty list. A plain loop: Clang 14 cannot compile the standard library's split view.
std::vector<std::string_view> CommaSeparated(std::string_view list) {
    // The names are views into the caller's text, which has to outlive them.
    std::vector<std::string_view> names;
    while (!list.empty()) {
        const auto comma = list.find(',');
        names.push_back(list.substr(0, comma));
        if (comma == std::string_view::npos) {
            break;
        }
        list.remove_prefix(comma + 1);
        // A comma at the very end leaves nothing for the loop to go round on, so the empty last
        // name is added here: "a," gives "a" and "".
        if (list.empty()) {
            names.emplace_back();
        }
    }
    return names;
}

// The player's stores, copied into the throwaway folder a replay plays in: the battle starts
// with the upgrades it was played with, and nothing the replay does reaches the player's own.
void CopyStoresForReplay(const std::filesystem::path& from, const std::filesystem::path& to,
                         bl::Log& log) {
    for (std::string_view name : {bl::PlayerPrefs::c_file_name, bl::SaveFile::c_file_name}) {
        bl::FileRead read = bl::ReadFile(from / name);
        if (read.Missing) {
            continue;
        }
        if (!read.Contents) {
            log.Warning((from / name).string() + ": " + (read.TooLarge ? "too large" : read.Error) +
                        "; the replay plays without it");
            continue;
        }
        bl::FileWrite written = bl::WriteFileAtomically(to / name, *read.Contents);
        if (!written) {
            log.Warning("the replay plays without " + std::string(name) + ": " + written.Error);
        }
    }
}

}  // namespace

// A run made inside another program (the tests make several) starts from the class-wide state
// of a fresh process and leaves none behind.
Application::Application(Options options) : _options(std::move(options)) {
    ResetClassWideState();
    _bootLog.SetEchoLevel(_options.logLevel);
}

Application::~Application() {
    // The engine was built on a reference to the backend, so it goes first. Its stores are saved
    // as it goes, which is why the scratch directory is removed last. The directory lock is a
    // member and is let go after this body.
    _engine.reset();
    _backend.reset();
    ResetClassWideState();
    if (_options.replayScratchDir) {
        std::error_code ignored;
        std::filesystem::remove_all(_options.dataDir, ignored);
    }
}

bool Application::Setup(std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(_options.dataDir, ec);
    if (ec) {
        error = "cannot create the data directory " + _options.dataDir + ": " + ec.message();
        return false;
    }
    std::string lockError;
    switch (bl::DataDirLock::Acquire(_options.dataDir, _dataDirLock, lockError)) {
        case bl::DataDirLock::Result::Locked:
            break;
        case bl::DataDirLock::Result::Busy:
            error = "the game already runs on the data directory " + _options.dataDir +
                    "; close the other copy first, or start this one with another --data-dir";
            _setupFailureCode = c_exit_already_running;
            return false;
        case bl::DataDirLock::Result::Failed:
            // Without the lock a second copy could start on the folder and write its stale
            // progress over this one's: the game does not start.
            error = lockError + "; the game does not start without its lock on the data " +
                    "directory (" + bl::DataDirLock::c_file_name +
                    " must be a plain file the game can open), or start it with another --data-dir";
            _setupFailureCode = c_exit_already_running;
            return false;
    }
    if (!_options.replayStoresFrom.empty()) {
        CopyStoresForReplay(_options.replayStoresFrom, _options.dataDir, _bootLog);
    }
    if (_options.headless) {
        auto headless = std::make_unique<bl::HeadlessBackend>();
        // Nobody looks at a headless run's frames: only a screenshot draws one.
        headless->SetWantsFrames(false);
        _headless = headless.get();
        _backend = std::move(headless);
    } else {
        _backend = bl::CreateWindowBackend(_options.dataDir, _bootLog, error);
        if (!_backend) {
            return false;
        }
    }
    bl::EngineConfig config;
    config.seed = _options.seedGiven ? _options.seed : std::random_device{}();
    _engine = std::make_unique<bl::Engine>(*_backend, config);
    _engine->Log().SetEchoLevel(_options.logLevel);
    if (_simJob) {
        // The simulator's children print their records; only real trouble goes to the log.
        _engine->Log().SetEchoLevel(bl::LogLevel::Error);
    }
    if (_sharedCache) {
        _engine->Services().ShareCache(_sharedCache);
    }
    _engine->Services().Open(_options.dataDir, ContentDirectory());
    GuardWritesWithTheLock();
    if (!_options.trace.empty()) {
        auto& trace = _engine->Services().GetTrace();
        if (!trace.Open(_options.trace)) {
            error = "cannot write the trace file " + _options.trace;
            return false;
        }
    }
    // The window game reaches the real network; a headless run answers web requests from the
    // device's reachability (a script's `network off|on`).
    _engine->Services().Web().UseNetwork(!_headless);
    if (auto opener = _backend->LinkOpener()) {
        _engine->Services().Device().SetOpener(std::move(opener));
    }
    if (_headless) {
        // A headless run replays the same frames for the same seed and input: the analytics
        // dependency check is waited for instead of being polled until its thread is done.
        bl::AnalyticsClients::Of(*_engine).Firebase().SetWaitForChecks(true);
        // A script plays a player's session: its waits are the player's time, so the periodic
        // saves follow its clock as they would follow the player's. A run without one (the bot,
        // the simulator) saves by the wall clock, whatever speed it plays at.
        if (!_options.script.empty()) {
            _engine->Services().SetWallClock([this] { return _backend->RealTime(); });
        }
        // Nobody is there to read a page a headless run opens: it is traced, not shown.
        _engine->Services().Device().SetOpener([this](const std::string& url) {
            _engine->Services().GetTrace().Write("url_opened", {{"url", url}});
            return true;
        });
    }
    _engine->Services().GetTrace().SetClock([this] {
        return std::pair{_engine->Time().FrameCount(), _engine->Time().TimeSinceStart()};
    });
    RegisterDemoScene(*_engine);
    GameplayOptions gameplay;
    // A headless run without a script has no player: the built-in bot plays the player's side.
    gameplay.PlayerBot =
        ((_headless && _options.script.empty()) || _options.autoplay.has_value()) &&
        _options.replay.empty();
    gameplay.WatchAtRecordedPace = !_headless;
    if (_simJob) {
        gameplay.PlayerBot = BotInterval(_simJob->Kind) > 0;
        gameplay.PlayerBotInterval = BotInterval(_simJob->Kind);
        gameplay.PlayerBotStrong = IsStrong(_simJob->Kind);
        gameplay.PlayerBotLooksAhead = IsStrong(_simJob->Kind);
    }
    RegisterGameplayScene(*_engine, gameplay);
    LoadingOptions loading;
    loading.ScriptedAds = _headless != nullptr;
    RegisterLoadingScene(*_engine, loading);
    RegisterMenuScene(*_engine);
    AnalyticsStartup::Install(*_engine);
    bl::DebugConsole::DeveloperMode = _options.developer;
    if (_options.developer) {
        bl::CreateDebugConsoleWindow(*_engine);
    }
    std::string start = _options.startScene.empty() ? c_loading_scene : _options.startScene;
    _engine->Scenes().LoadScene(_options.demo ? c_demo_scene : start);
    RegisterScenarioVerbs();
    return true;
}

bool Application::SaveProgress() {
    bl::Services& services = _engine->Services();
    if (services.Prefs().HasUnsavedChanges()) {
        services.Prefs().Save();
    }
    if (services.Save().HasUnsavedChanges()) {
        services.Save().Save();
    }
    return !_progressLost && !services.Prefs().HasUnsavedChanges() &&
           !services.Save().HasUnsavedChanges();
}

void Application::GuardWritesWithTheLock() {
    bl::DataDirLock* lock = _dataDirLock.get();
    bl::Engine* engine = _engine.get();
    if (!lock) {
        return;
    }
    // Once the lock file is deleted or replaced another copy may run on the folder: from then
    // on this copy writes no progress, so it cannot revert the other's, and says so.
    _engine->Services().SetWriteGuard([this, lock, engine, told = false]() mutable {
        if (lock->StillHeld()) {
            return true;
        }
        if (!told) {
            told = true;
            _progressLost = true;
            engine->Log().Error("progress is no longer saved: " + lock->LostBecause() +
                                ", so another copy of the game may be using the data directory");
            engine->Services().Notices().Post(
                "Another copy of the game may be using this data folder: progress is no longer "
                "saved here. Close this copy.");
        }
        return false;
    });
}

void Application::Step(int frames) {
    for (int i = 0; i < frames && !_engine->QuitRequested(); ++i) {
        if (_headless && g_stopSignal != 0) {
            _headless->RequestQuit();
        }
        if (_headless) {
            _headless->Advance(c_headless_frame);
        } else {
            // Recorded frames (a resumed battle catching up) do not wait for the display; a
            // watched replay's are paced to it.
            if (!_engine->HasFrameFeed() || _engine->FeedPace()) {
                _backend->WaitForNextFrame();
                PauseWhileUnfocused();
            }
        }
        _engine->Frame();
    }
}

// Acts on a change of focus, not on every frame without it. Were the time scale saved again on the
// second unfocused frame, the saved value would be 0 and the game would stay frozen. A scale of 2
// goes to 0 and back to 2.
void Application::PauseWhileUnfocused() {
    bl::Time& time = _engine->Time();
    bool focused = _backend->HasFocus();
    if (!focused && !_pausedForFocus) {
        // A battle left in the background waits behind its pause card until the player
        // resumes it, rather than running on the moment the window comes back.
        if (auto* speed = _engine->FindObjectOfType<GameSpeed>()) {
            speed->SetPaused(true);
        }
        _savedTimeScale = time.TimeScale();
        time.SetTimeScale(0);
        _pausedForFocus = true;
    } else if (focused && _pausedForFocus) {
        time.SetTimeScale(_savedTimeScale);
        _pausedForFocus = false;
    }
}

namespace {
// Bounds of the scenario's numbers: a run of a hundred days of game time at most (its frame count
// stays far within an int), pointer positions well off the screen but finite as floats.
constexpr double c_max_seconds = 1e7;
constexpr double c_max_position = 1e6;
constexpr double c_max_time_scale = 1000;
}  // namespace

// Gives the runner its verbs, each with its least and greatest number of arguments. The input
// verbs queue an event and then step a frame, so the game has seen it before the next command
// runs.
void Application::RegisterScenarioVerbs() {
    auto pointer = [](const ScenarioCommand& c) {
        return bl::Vec2{static_cast<float>(c.Number(0, -c_max_position, c_max_position)),
                        static_cast<float>(c.Number(1, -c_max_position, c_max_position))};
    };
    // Returns the backend that takes queued input, or fails the command when the run has a window.
    auto needHeadless = [this](const ScenarioCommand& c) -> bl::HeadlessBackend& {
        if (!_headless) {
            throw c.Error("scripted input needs --headless");
        }
        return *_headless;
    };
    RegisterAnalyticsScenarioVerbs(_runner, *_engine);
    _runner.Register("frames", 1, 1, [this](const ScenarioCommand& c) { Step(c.Integer(0)); });
    _runner.Register("seconds", 1, 1, [this](const ScenarioCommand& c) {
        // Rounds up to whole frames: 0.5 s is 30, and 0.51 s (30.6) is 31. The small amount taken
        // off keeps a division that lands a hair above a whole number from costing an extra frame.
        // The upper bound comes to 600 million frames, which fits an int.
        Step(static_cast<int>(std::ceil(c.Number(0, 0, c_max_seconds) / c_headless_frame - 1e-9)));
    });
    // The helpers are captured by value, because the verbs run long after this function has
    // returned.
    _runner.Register("down", 2, 2, [=, this](const ScenarioCommand& c) {
        needHeadless(c).QueuePointerDown(pointer(c));
        Step(1);
    });
    _runner.Register("move", 2, 2, [=, this](const ScenarioCommand& c) {
        needHeadless(c).QueuePointerMove(pointer(c));
        Step(1);
    });
    _runner.Register("up", 2, 2, [=, this](const ScenarioCommand& c) {
        needHeadless(c).QueuePointerUp(pointer(c));
        Step(1);
    });
    // Press and release get a frame each, so the game sees the pointer held down for one frame.
    _runner.Register("tap", 2, 2, [=, this](const ScenarioCommand& c) {
        auto& backend = needHeadless(c);
        backend.QueuePointerDown(pointer(c));
        Step(1);
        backend.QueuePointerUp(pointer(c));
        Step(1);
    });
    _runner.Register("drag", 4, 5, [=, this](const ScenarioCommand& c) {
        auto& backend = needHeadless(c);
        bl::Vec2 from = pointer(c);
        bl::Vec2 to{static_cast<float>(c.Number(2, -c_max_position, c_max_position)),
                    static_cast<float>(c.Number(3, -c_max_position, c_max_position))};
        // The drag takes two frames more than this number, for the press and the release: 12 by
        // default.
        int frames = c.args.size() > 4 ? c.Integer(4) : 10;
        // Checked before the press, so a refused drag does not leave the pointer held down.
        if (frames < 1) {
            throw c.Error("frames must be 1 or more");
        }
        backend.QueuePointerDown(from);
        Step(1);
        for (int i = 1; i <= frames; ++i) {
            // Counting from 1 makes the last move land on the end point: from 0 to 100 in 4 frames
            // the pointer visits 25, 50, 75 and 100.
            backend.QueuePointerMove(bl::Vec2::Lerp(from, to, static_cast<float>(i) / frames));
            Step(1);
        }
        backend.QueuePointerUp(to);
        Step(1);
    });
    _runner.Register("key", 1, 1, [=, this](const ScenarioCommand& c) {
        auto key = bl::KeyFromName(c.args[0]);
        if (!key) {
            throw c.Error("unknown key '" + c.args[0] + "'");
        }
        auto& backend = needHeadless(c);
        backend.QueueKeyDown(*key);
        Step(1);
        backend.QueueKeyUp(*key);
        Step(1);
    });
    _runner.Register("text", 1, 1, [=, this](const ScenarioCommand& c) {
        needHeadless(c).QueueText(c.args[0]);
        Step(1);
    });
    _runner.Register("press", 1, 1, [=, this](const ScenarioCommand& c) {
        auto& backend = needHeadless(c);
        std::string why;
        // The point is worked out once, before the press, and the release goes to the same place
        // even if the pressed object has moved by then.
        std::optional<bl::Vec2> at = bl::ui::PressPoint(*_engine, c.args[0], why);
        if (!at) {
            throw c.Error(why);
        }
        backend.QueuePointerDown(*at);
        Step(1);
        backend.QueuePointerUp(*at);
        Step(1);
    });
    _runner.Register("wait", 1, 2, [this](const ScenarioCommand& c) {
        double limit = c.args.size() > 1 ? c.Number(1, 0, c_max_seconds) : 60;
        // Looked up afresh each time, because the object may not exist yet when the wait begins.
        // One that exists but is inactive, or sits under an inactive parent, does not count.
        auto shown = [&] {
            bl::ui::RectTransform* rect = bl::ui::FindRect(*_engine, c.args[0]);
            return rect && rect->GetGameObject().ActiveInHierarchy();
        };
        // Looks before stepping, so something already shown costs no frame. The limit is counted
        // in game time, 60 s being about 3600 frames. The quit check is needed because Step no
        // longer advances anything after a quit.
        for (double waited = 0; !shown(); waited += c_headless_frame) {
            if (waited >= limit || _engine->QuitRequested()) {
                throw c.Error("\"" + c.args[0] + "\" did not show within " +
                              std::to_string(static_cast<int>(limit)) + " s");
            }
            Step(1);
        }
    });
    _runner.Register("bot", 0, 0, [this](const ScenarioCommand& c) {
        GameManager* manager = _engine->FindObjectOfType<GameManager>();
        if (!manager) {
            throw c.Error("no stage is running");
        }
        // A stage that already has a bot keeps it, so repeating the command does not add a second
        // player.
        if (!manager->GetGameObject().GetComponent<PlayerBot>()) {
            manager->GetGameObject().AddComponent<PlayerBot>().Manager = manager;
        }
    });
    _runner.Register("timescale", 1, 1, [this](const ScenarioCommand& c) {
        _engine->Time().SetTimeScale(c.Number(0, 0, c_max_time_scale));
    });
    _runner.Register("screenshot", 1, 1, [this](const ScenarioCommand& c) {
        std::string error;
        // WriteScreenshot takes its path from the options, so the path is lent to it and put back
        // before any error is thrown. The picture asked for at the end of the run still goes to
        // its own file.
        std::string keep = _options.screenshot;
        _options.screenshot = c.args[0];
        bool ok = WriteScreenshot(error);
        _options.screenshot = keep;
        if (!ok) {
            throw c.Error(error);
        }
    });
    RegisterAdScenarioVerbs(*this);
}

bool Application::WriteScreenshot(std::string& error) {
    if (_options.screenshot.empty()) {
        return true;
    }
    if (_headless) {
        return bl::DrawFrameToPng(_engine->DrawFrame(), static_cast<int>(bl::c_screen_width),
                                  static_cast<int>(bl::c_screen_height), _options.screenshot,
                                  error);
    }
    return _backend->SaveScreenshot(_options.screenshot, error);
}

// Reads the record and leaves it in BattleRecorder's class-wide fields for the gameplay scene. It
// needs the engine, so it follows Setup, and it has to be done before the first frame.
bool Application::LoadReplay(std::string& error) {
    bl::FileRead read = bl::ReadFile(_options.replay);
    if (!read.Contents) {
        error = _options.replay + ": " + (read.TooLarge ? "too large" : read.Error);
        return false;
    }
    bool outdated = false;
    std::string why;
    // The program's version goes in with the text; `outdated` comes back to tell a replay of
    // another version from a file that is no replay.
    auto record =
        BattleRecord::Parse(*read.Contents, std::string(bl::Device::AppVersion()), why, outdated);
    if (!record) {
        error = _options.replay + ": " +
                (outdated ? "this replay was " + why + "; it no longer matches and is not played"
                          : "not a replay (" + why + ")");
        return false;
    }
    // The stage is played as it was: the level it was played at, straight into the battle.
    Level::SetCurrent(*_engine, record->Level);
    // The level is read above, before the record is moved away here. LastPlayback is cleared below
    // so that RunReplay waits for this playback's own result.
    BattleRecorder::PendingResume = std::move(*record);
    BattleRecorder::PendingIsReplay = true;
    BattleRecorder::LastPlayback = BattleRecorder::Playback::None;
    return true;
}

int Application::RunReplay() {
    using Playback = BattleRecorder::Playback;
    // Frames until the playback has been checked, then long enough for the stage's end.
    for (int frame = 0; frame < 50'000'000 && !_engine->QuitRequested(); ++frame) {
        Step(1);
        if (BattleRecorder::LastPlayback == Playback::Matched ||
            BattleRecorder::LastPlayback == Playback::Mismatched) {
            break;
        }
    }
    // Anything but a match is a failure, including a quit or the frame bound before any result.
    if (BattleRecorder::LastPlayback != Playback::Matched) {
        std::cerr << "bloblands: " << _options.replay
                  << ": the replay does not match this build; it stopped where they part\n";
        return 1;
    }
    // Two seconds of game time, about 120 frames.
    Step(static_cast<int>(std::ceil(2.0 / c_headless_frame)));
    return 0;
}

// A replay takes the whole run. Otherwise the script goes first, and then either the fixed number
// of frames or the autoplay, frames winning if both are given.
int Application::RunHeadless() {
    CatchStopSignals();
    if (!_options.replay.empty()) {
        return RunReplay();
    }
    int code = 0;
    if (!_options.script.empty()) {
        std::string error;
        auto scenario = Scenario::Load(_options.script, error);
        if (!scenario || !_runner.Run(*scenario, error)) {
            code = 1;
            // A signal makes a waiting script fail too, so its error is left out and the signal is
            // reported below.
            if (g_stopSignal == 0) {
                std::cerr << "bloblands: " << error << "\n";
            }
        }
    }
    if (code == 0 && _options.frames) {
        Step(*_options.frames);
    } else if (code == 0 && _options.autoplay) {
        while (!_engine->QuitRequested()) {
            Step(1);
        }
    }
    if (g_stopSignal != 0) {
        // The usual exit code of a run ended by a signal; the stores and logs are written as
        // the application is torn down.
        int signal = g_stopSignal;
        std::cerr << "bloblands: stopped by signal " << signal << "\n";
        // SIGTERM (15) gives 143 and SIGINT (2) gives 130, replacing the script's code.
        return 128 + signal;
    }
    return code;
}

int Application::RunWindow() {
    if (!_options.script.empty()) {
        std::cerr << "bloblands: --script drives the headless runner; add --headless\n";
        return 2;
    }
    if (_options.frames) {
        Step(*_options.frames);
        return 0;
    }
    _backend->RunFrames(*_engine, [this] { Step(1); });
    return 0;
}

int Application::RunSimulator() {
    if (!_options.simMerge.empty()) {
        return MergeSimulation(_options.simMerge, _options.simOut);
    }
    SimulationPlan plan;
    std::string error;
    if (!ParseLevels(_options.simLevels, plan.Levels, error)) {
        std::cerr << "bloblands: --levels: " << error << "\n";
        return 2;
    }
    for (std::string_view name : CommaSeparated(_options.simPlayers)) {
        auto kind = ParseKind(name);
        if (!kind) {
            std::cerr << "bloblands: --players: '" << name
                      << "' is not a kind of player (idle, slow, medium, fast, strong, or a "
                         "career: career, career:slow, career:medium, career:fast, "
                         "career:strong)\n";
            return 2;
        }
        if (std::find(plan.Kinds.begin(), plan.Kinds.end(), *kind) == plan.Kinds.end()) {
            plan.Kinds.push_back(*kind);
        }
    }
    // The same games whatever order the kinds were named in.
    std::sort(plan.Kinds.begin(), plan.Kinds.end());
    if (!_options.simShard.empty() &&
        !ParseShard(_options.simShard, plan.Shard, plan.Shards, error)) {
        std::cerr << "bloblands: --shard: " << error << "\n";
        return 2;
    }
    plan.Seeds = _options.simSeeds;
    plan.SeedBase = _options.simSeedBase;
    plan.GameWallLimit = _options.simGameWallLimit;
    plan.GamesPerProcess = _options.simGamesPerProcess;
    plan.Jobs = _options.simJobs > 0 ? _options.simJobs : UsableCores();
    plan.OutDir = _options.simOut;
    plan.ContentDir = ContentDirectory();
    std::error_code ec;
    plan.Program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec) {
        std::cerr << "bloblands: cannot find this program to start its games: " << ec.message()
                  << "\n";
        return 1;
    }
    return RunSimulation(plan);
}

int Application::RunSimulationWorker() {
    // The games share one content cache: the stages are parsed once, not once a game.
    auto cache = std::make_shared<bl::ContentCache>();
    const std::filesystem::path scratch = _options.simulateWorker;
    // Every game's folder is thrown away after it: its saves need not wait for the disk.
    bl::SetFlushToDisk(false);
    // A simulator that is gone (killed) closes the pipes: the worker then stops after its
    // game instead of dying on the write, and leaves nothing behind.
    std::signal(SIGPIPE, SIG_IGN);
    std::string line;
    while (std::cout && std::getline(std::cin, line)) {
        Options options = _options;
        options.simulateWorker.clear();
        options.simulateGame = line;
        int code;
        {
            // A fresh application a game, with the class-wide state of a fresh process.
            Application game(std::move(options));
            game._sharedCache = cache;
            game._simGameFolder = (scratch / "game").string();
            code = game.Run();
        }
        if (g_stopSignal != 0) {
            // Stopped with the simulator: the game did not finish, and none is played after it.
            break;
        }
        std::cout << (code == 0 ? "done " : "failed ") << line << std::endl;
    }
    // The scratch folder is the simulator's to remove; when it was killed, the worker removes
    // it, only if empty.
    std::error_code ignored;
    std::filesystem::remove(scratch, ignored);
    return 0;
}

int Application::RunSimulatedGame() {
    const SimJob job = *_simJob;
    // Stopped (the simulator's Ctrl-C or SIGTERM), the game ends its frames and still removes
    // its folder.
    CatchStopSignals();
    // A fresh save of its own, removed afterwards: the folder inside its worker's scratch
    // folder, or a new one. Never the player's data folder.
    std::string folder = _simGameFolder;
    bl::SetFlushToDisk(false);
    if (folder.empty()) {
        std::string pattern = ScratchBase() + "/bloblands-sim-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::cerr << "bloblands: cannot make a folder for the simulated game\n";
            return 1;
        }
        folder = pattern;
    } else {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    _options.dataDir = folder;
    _options.headless = true;
    _options.seed = EngineSeed(job);
    _options.seedGiven = true;
    _options.autoplay = IsCareer(job.Kind) ? job.Level * (c_career_retries + 1) : 1;
    // A single game starts in its stage; a career starts where a new player does.
    _options.startScene = IsCareer(job.Kind) ? "" : c_gameplay_scene;
    std::string error;
    int code = 0;
    if (!Setup(error)) {
        std::cerr << "bloblands: " << error << "\n";
        code = 1;
    } else {
        _engine->Log().SetEchoLevel(bl::LogLevel::Error);
        if (!IsCareer(job.Kind)) {
            Level::SetCurrent(*_engine, job.Level - 1);
        }
        bl::GameObject& director = _engine->CreateObject("Autoplay");
        _engine->DontDestroyOnLoad(director);
        auto& autoplay = director.AddComponent<Autoplay>();
        autoplay.Stages = *_options.autoplay;
        autoplay.StageTimeout = StageTimeout(job.Kind);
        if (IsCareer(job.Kind)) {
            autoplay.BuyUpgrades = true;
            autoplay.SkipAfterLosses = c_career_retries;
            autoplay.StopAtLevel = job.Level;
        }
        autoplay.Report = [job](const StageResult& r) {
            GameRecord record{r.Level + 1, r.Stage + 1, r.Row + 1,   job.Kind,     job.Seed,
                              r.Result,    r.Seconds,   r.UnitsSent, r.EnemySends, r.Captures};
            std::cout << ToCsv(record) << std::endl;
        };
        while (!_engine->QuitRequested()) {
            Step(1);
        }
        if (autoplay.Failed) {
            code = 1;
        }
    }
    _engine.reset();
    _dataDirLock.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (g_stopSignal != 0) {
        return 128 + g_stopSignal;
    }
    return code;
}

int Application::Run() {
    if (_options.simulate || !_options.simMerge.empty()) {
        return RunSimulator();
    }
    if (!_options.simulateWorker.empty()) {
        return RunSimulationWorker();
    }
    if (!_options.simulateGame.empty()) {
        _simJob = ParseJob(_options.simulateGame);
        if (!_simJob) {
            std::cerr << "bloblands: --simulate-game: '" << _options.simulateGame
                      << "' is not kind:level:seed\n";
            return 2;
        }
        return RunSimulatedGame();
    }
    if (_options.analyticsReport) {
        std::cout << bl::AnalyticsReportTable(_options.dataDir);
        return 0;
    }
    if (_options.headless && !_options.frames && _options.script.empty() && !_options.autoplay &&
        _options.replay.empty()) {
        std::cerr << "bloblands: --headless needs --frames N, --script FILE, --autoplay N or "
                     "--replay FILE\n";
        return 2;
    }
    std::string error;
    if (!_options.replay.empty()) {
        _options.startScene = c_gameplay_scene;
    }
    if (!Setup(error)) {
        std::cerr << "bloblands: " << error << "\n";
        return _setupFailureCode;
    }
    Autoplay* autoplay = nullptr;
    if (_options.autoplay) {
        bl::GameObject& director = _engine->CreateObject("Autoplay");
        _engine->DontDestroyOnLoad(director);
        autoplay = &director.AddComponent<Autoplay>();
        autoplay->Stages = *_options.autoplay;
        autoplay->Print = [](const std::string& line) { std::cout << line << std::endl; };
    }
    if (!_options.replay.empty() && !LoadReplay(error)) {
        std::cerr << "bloblands: " << error << "\n";
        return 1;
    }
    int code = _headless ? RunHeadless() : RunWindow();
    // The director lives across scene loads, so it is still there after the run.
    if (code == 0 && autoplay != nullptr && autoplay->Failed) {
        code = 1;
    }
    // Stages played for nothing are a failed run: what they earned is not on disk.
    if (code == 0 && autoplay != nullptr && !SaveProgress()) {
        std::cerr << "bloblands: the progress of the stages played could not be saved in "
                  << _options.dataDir << "\n";
        code = 1;
    }
    if (code == 0 && !WriteScreenshot(error)) {
        std::cerr << "bloblands: cannot write the screenshot: " << error << "\n";
        code = 1;
    }
    // A trace cut short by a full disk is a failed run, not a shorter one.
    if (!_engine->Services().GetTrace().Close(error)) {
        std::cerr << "bloblands: " << error << "\n";
        code = code == 0 ? 1 : code;
    }
    return code;
}

}  // namespace app
