#pragma once
// The local Firebase Analytics client: events with parameters written at once to
// "firebase.jsonl" in the data folder, and the dependency check that the boot waits for.
//
// The dependency check runs on a worker thread; its completion only stores the status and sets
// a flag. The main thread polls DependencyCheckDone() (once per frame) and then reads the status.

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/base/Log.h"
#include "platform/services/analytics/AnalyticsLog.h"
#include "platform/services/analytics/AnalyticsSettings.h"

namespace bl {

enum class DependencyStatus {
    Available,
    UnavailableMissing,  // no Firebase settings (app id, key, project)
    UnavailableOther,    // the data folder cannot take the log
};

// The status as the service names it, for example "UnavailableMissing".
std::string_view DependencyStatusName(DependencyStatus status);

class FirebaseAnalytics {
public:
    static constexpr std::string_view c_file_name = "firebase.jsonl";
    static constexpr std::string_view c_default_app_name = "[DEFAULT]";
    using Clock = std::function<DateTime()>;

    FirebaseAnalytics(const std::filesystem::path& dataDir, Clock clock, Log& log);
    // Waits for a dependency check still running.
    ~FirebaseAnalytics();
    FirebaseAnalytics(const FirebaseAnalytics&) = delete;
    FirebaseAnalytics& operator=(const FirebaseAnalytics&) = delete;

    // Writes one event with one parameter.
    void LogEvent(std::string_view name, std::string_view parameterName,
                  const AnalyticsValue& value);
    // Writes one event with its parameters in order.
    void LogEvent(std::string_view name, const AnalyticsParameters& parameters);

    // Starts the dependency check on a worker thread (a check already running is waited for
    // and replaced). Main thread.
    void CheckAndFixDependenciesAsync(const AnalyticsSettings::FirebaseSettings& settings);
    // Whether the last check has completed (safe to call while it runs). With WaitForChecks
    // set, a running check is waited for first, so the answer never depends on how the threads
    // were scheduled (simulations and scripted runs replay the same frames).
    bool DependencyCheckDone();
    void SetWaitForChecks(bool wait) { _waitForChecks = wait; }
    // The status of the completed check; Available before any check.
    DependencyStatus CheckStatus() const;
    const std::filesystem::path& Path() const { return _file.Path(); }

private:
    static DependencyStatus Check(const AnalyticsSettings::FirebaseSettings& settings,
                                  const std::filesystem::path& dataDir);

    AnalyticsLogFile _file;
    std::filesystem::path _dataDir;
    Clock _clock;
    Log& _log;
    std::thread _checker;
    bool _waitForChecks = false;
    std::atomic<bool> _checkDone{false};
    std::atomic<DependencyStatus> _status{DependencyStatus::Available};
};

}  // namespace bl
