#pragma once
// The platform services a game reaches through its engine (Engine::Services()): the two
// stores, the device, haptics, the resource folders, the trace and web requests. The stores and
// resources exist once Open has been called with the data and content folders (the application and
// the test fixture do so before any scene is built).

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "platform/base/AtomicFile.h"
#include "platform/services/ContentCache.h"
#include "platform/services/Device.h"
#include "platform/services/Haptics.h"
#include "platform/services/PlayerNotices.h"
#include "platform/services/Trace.h"
#include "platform/services/WebRequest.h"

namespace bl {

class PlayerPrefs;
class Resources;
class SaveFile;

class Services {
public:
    explicit Services(Log& log);
    ~Services();

    // Opens the stores in `dataDir` and the resource folders under `contentDir`/Resources.
    void Open(const std::filesystem::path& dataDir, const std::filesystem::path& contentDir);
    bool IsOpen() const { return _prefs != nullptr; }
    const std::filesystem::path& DataDir() const { return _dataDir; }
    const std::filesystem::path& ContentDir() const { return _contentDir; }

    // The stores and resources; calling these before Open is a programming error.
    PlayerPrefs& Prefs();
    bl::SaveFile& Save();
    bl::Resources& Resources();

    // Seconds on the wall clock (a steady clock, from an arbitrary start). Periodic saves are
    // paced by it rather than by the frame clock, which a headless run feeds far faster than
    // real time: a crash loses at most that much of the player's real time, and a run at 1000x
    // does not write a thousand times as often.
    using WallClock = std::function<double()>;
    double WallSeconds() const;
    // Reads the wall clock from `clock`; an empty function restores the steady clock.
    void SetWallClock(WallClock clock) { _wallClock = std::move(clock); }

    // Saves the stores that changed, at most once per c_save_interval of wall-clock time (the
    // first time one interval after the first frame), so a crash loses at most that much
    // progress; a run shorter than that saves only where the game saves at once and on closing.
    // Called by the engine at the end of every frame. A store so large that saving it takes long is
    // saved less often, so that saves take at most 1 / c_save_cost_share of the time (a store of
    // 50 000 keys takes 50 ms to save).
    static constexpr double c_save_interval = 1.0;
    static constexpr double c_save_cost_share = 50;
    void SaveChanged();

    // Asked before the stores and the suspended battle are written: while it answers false the
    // player's progress in the data folder is left as it is. Set after Open.
    void SetWriteGuard(std::function<bool()> mayWrite);
    bool MayWriteProgress() const { return !WritesHeld() && (!_mayWrite || _mayWrite()); }

    // What the player should be told about their progress; the game shows each once.
    PlayerNotices& Notices() { return _notices; }

    bl::Device& Device() { return _device; }
    bl::Haptics& Haptics() { return _haptics; }
    bl::Trace& GetTrace() { return _trace; }
    bl::WebRequests& Web() { return _web; }
    // Content read once per run (stages, sounds).
    ContentCache& Cache() { return *_cache; }
    // Shares another engine's cache: a process that plays many games one after the other
    // parses its content once. The cache holds only content, never a game's state.
    void ShareCache(std::shared_ptr<ContentCache> cache) { _cache = std::move(cache); }

private:
    void CollectNotices();

    Log& _log;
    bl::Device _device;
    bl::Haptics _haptics;
    bl::Trace _trace;
    bl::WebRequests _web;
    std::shared_ptr<ContentCache> _cache = std::make_shared<ContentCache>();
    std::filesystem::path _dataDir, _contentDir;
    std::unique_ptr<PlayerPrefs> _prefs;
    std::unique_ptr<bl::SaveFile> _save;
    std::unique_ptr<bl::Resources> _resources;
    PlayerNotices _notices;
    std::function<bool()> _mayWrite;
    WallClock _wallClock;
    double _saveInterval = c_save_interval;
    std::optional<double> _lastSave;  // wall-clock seconds; none before the first frame
};

}  // namespace bl
