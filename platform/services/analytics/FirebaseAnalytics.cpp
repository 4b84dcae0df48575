/*
 * Appends analytics events to a local log file and runs a dependency check that decides between
 * three statuses. Events are written on the calling thread, while the check normally runs on a
 * worker that shares only two atomics with its starter. The worker stores the status before
 * raising the done flag, so callers must see DependencyCheckDone() return true before they trust
 * CheckStatus().
 */
#include "platform/services/analytics/FirebaseAnalytics.h"

#include <unistd.h>

namespace bl {

std::string_view DependencyStatusName(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    // Reached only by a value outside the enumerators; without it such a value would run off the
    // end, which is undefined.
    return "UnavailableOther";
}

FirebaseAnalytics::FirebaseAnalytics(const std::filesystem::path& dataDir, Clock clock, Log& log)
    : _file(dataDir / c_file_name), _dataDir(dataDir), _clock(std::move(clock)), _log(log) {}

FirebaseAnalytics::~FirebaseAnalytics() {
    if (_checker.joinable()) {
        _checker.join();
    }
}

void FirebaseAnalytics::LogEvent(std::string_view name, std::string_view parameterName,
                                 const AnalyticsValue& value) {
    LogEvent(name, AnalyticsParameters{{std::string(parameterName), value}});
}

void FirebaseAnalytics::LogEvent(std::string_view name, const AnalyticsParameters& parameters) {
    std::string error;
    // The && order matters: TakeFailureReport() is asked only after a failed append.
    if (!_file.Append(MakeAnalyticsRecord("event", std::string(name), parameters, _clock()),
                      error) &&
        _file.TakeFailureReport()) {
        _log.Error("Firebase: " + error + "; events are lost until it can be written");
    }
}

void FirebaseAnalytics::CheckAndFixDependenciesAsync(
    const AnalyticsSettings::FirebaseSettings& settings) {
    // Assigning to a joinable std::thread terminates the program, so the earlier worker is joined
    // first.
    if (_checker.joinable()) {
        _checker.join();
    }
    // Cleared after the join, since the earlier worker's last act is to set it to true.
    _checkDone.store(false, std::memory_order_release);
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // A page without threads makes the check at once: it only reads the settings and the folder.
    _status.store(Check(settings, _dataDir), std::memory_order_relaxed);
    _checkDone.store(true, std::memory_order_release);
    return;
#endif
    // The worker gets copies: nothing it reads is shared with the main thread.
    _checker = std::thread([this, settings, dataDir = _dataDir] {
        _status.store(Check(settings, dataDir), std::memory_order_relaxed);
        // This release store pairs with the acquire load in DependencyCheckDone(), making the
        // relaxed status store visible.
        _checkDone.store(true, std::memory_order_release);
    });
}

bool FirebaseAnalytics::DependencyCheckDone() {
    // After a join the thread is no longer joinable, so later calls go straight to the flag.
    if (_waitForChecks && _checker.joinable()) {
        _checker.join();
    }
    return _checkDone.load(std::memory_order_acquire);
}

DependencyStatus FirebaseAnalytics::CheckStatus() const {
    // During a repeated check this can still be the previous result.
    return _status.load(std::memory_order_relaxed);
}

DependencyStatus FirebaseAnalytics::Check(const AnalyticsSettings::FirebaseSettings& settings,
                                          const std::filesystem::path& dataDir) {
    // Settings come first: an empty ApiKey with an unwritable folder gives UnavailableMissing.
    if (settings.AppId.empty() || settings.ApiKey.empty() || settings.ProjectId.empty()) {
        return DependencyStatus::UnavailableMissing;
    }
    // A folder that does not exist fails here too.
    if (::access(dataDir.c_str(), W_OK) != 0) {
        return DependencyStatus::UnavailableOther;
    }
    return DependencyStatus::Available;
}

}  // namespace bl
