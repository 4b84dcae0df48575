#include "platform/services/Services.h"

#include <cstdio>
#include <cstdlib>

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

void Services::SaveChanged(double realtime) {
    if (!_prefs) {
        return;
    }
    const bool changed = _prefs->HasUnsavedChanges() || _save->HasUnsavedChanges();
    if (changed && realtime - _lastSave >= c_save_interval) {
        _lastSave = realtime;
        if (_prefs->HasUnsavedChanges()) {
            _prefs->Save();
        }
        if (_save->HasUnsavedChanges()) {
            _save->Save();
        }
    }
    // Saves made elsewhere (a purchase saves at once) report their problems here too.
    CollectNotices();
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
