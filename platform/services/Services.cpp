/*
 * Creates the two stores and the resource folders together in Open and hands out references to
 * them; asking for one earlier aborts the process. Once open, SaveChanged writes changed stores at
 * a pace set by the wall clock and the cost of the last save, and gathers the stores' notices into
 * one list.
 */
#include "platform/services/Services.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/services/Resources.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveFile.h"

namespace bl {

namespace {
[[noreturn]] void NotOpen(const char* what) {
    std::fprintf(stderr, "fatal: %s used before Services::Open\n", what);
    std::abort();
}
}  // namespace

Services::Services(Log& log) : _log(log), _device(log), _web(_device) {}

// Defined here, where the store and resource types are complete: the header only forward-declares
// them, and unique_ptr needs the full type to delete.
Services::~Services() = default;

void Services::Open(const std::filesystem::path& dataDir, const std::filesystem::path& contentDir) {
    _dataDir = dataDir;
    _contentDir = contentDir;
    // A second Open (a test reopening its folder) saves what the first one held first.
    _prefs.reset();
    _save.reset();
    _prefs = std::make_unique<PlayerPrefs>(dataDir, _log);
    _save = std::make_unique<bl::SaveFile>(dataDir, _log);
    _resources = std::make_unique<bl::Resources>(contentDir / "Resources", _log);
    // Hands a guard set before this call, or kept from an earlier Open, to the new stores, which
    // start without it.
    SetWriteGuard(std::move(_mayWrite));
    CollectNotices();
}

void Services::CollectNotices() {
    for (const std::string& text : _prefs->TakeNotices()) {
        _notices.Post(text);
    }
    for (const std::string& text : _save->TakeNotices()) {
        _notices.Post(text);
    }
}

double Services::WallSeconds() const {
    if (_wallClock) {
        return _wallClock();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Services::SaveChanged() {
    if (!_prefs) {
        return;
    }
    const double now = WallSeconds();
    // The first call only starts the count: the difference below is then 0, so nothing is written
    // yet.
    if (!_lastSave) {
        _lastSave = now;
    }
    const bool changed = _prefs->HasUnsavedChanges() || _save->HasUnsavedChanges();
    if (changed && now - *_lastSave >= _saveInterval) {
        _lastSave = now;
        if (_prefs->HasUnsavedChanges()) {
            _prefs->Save();
        }
        if (_save->HasUnsavedChanges()) {
            _save->Save();
        }
        // Timed on the same clock as the pace (a test's own clock makes it 0).
        const double spent = WallSeconds() - now;
        // A save that took 50 ms sets the next wait to 50 * 0.05 = 2.5 s; one of 10 ms gives 0.5
        // s, so the minimum of 1 s applies.
        _saveInterval = std::max(c_save_interval, c_save_cost_share * spent);
    }
    // Saves made elsewhere (a purchase saves at once) report their problems here too.
    CollectNotices();
}

void Services::SetWriteGuard(std::function<bool()> mayWrite) {
    _mayWrite = std::move(mayWrite);
    if (_prefs) {
        _prefs->SetWriteGuard(_mayWrite);
        _save->SetWriteGuard(_mayWrite);
    }
}

PlayerPrefs& Services::Prefs() {
    if (!_prefs) {
        NotOpen("the preferences store");
    }
    return *_prefs;
}

bl::SaveFile& Services::Save() {
    if (!_save) {
        NotOpen("the save file");
    }
    return *_save;
}

bl::Resources& Services::Resources() {
    if (!_resources) {
        NotOpen("the resource folders");
    }
    return *_resources;
}

}  // namespace bl
