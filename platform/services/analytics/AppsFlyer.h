#pragma once
// The local AppsFlyer attribution client: started with a developer key, it writes its start and
// every ad revenue at once to "appsflyer.jsonl" in the data folder. The developer key and the
// application id are kept in memory only: no line and no log message holds them.

#include <functional>
#include <string>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/services/analytics/AnalyticsLog.h"

namespace bl {

// An ad revenue as the attribution service takes it.
struct AppsFlyerAdRevenue {
    std::string MonetizationNetwork;
    std::string MediationNetwork;  // "AppLovin"
    std::string Currency;          // "USD"
    double Revenue = 0;
    AnalyticsParameters AdditionalParameters;
};

class AppsFlyer {
public:
    static constexpr std::string_view c_file_name = "appsflyer.jsonl";
    using Clock = std::function<DateTime()>;

    AppsFlyer(const std::filesystem::path& dataDir, Clock clock, Log& log);
    AppsFlyer(const AppsFlyer&) = delete;
    AppsFlyer& operator=(const AppsFlyer&) = delete;

    void SetIsDebug(bool debug) { _debug = debug; }
    // Keeps the developer key and the application id for the start.
    void InitSDK(std::string devKey, std::string appId);
    // Starts attribution; refused (an error in the log) without a developer key.
    bool StartSDK();
    // Starts the ad-revenue module.
    void StartAdRevenue(bool debug);
    bool IsStarted() const { return _started; }
    // Writes an ad revenue; dropped while the service is not started or the module is off.
    void LogAdRevenue(const AppsFlyerAdRevenue& revenue);
    const std::filesystem::path& Path() const { return _file.Path(); }

private:
    void Write(std::string type, std::string name, const AnalyticsParameters& parameters);

    AnalyticsLogFile _file;
    Clock _clock;
    Log& _log;
    std::string _devKey, _appId;
    bool _debug = false;
    bool _started = false;
    bool _adRevenue = false;
};

}  // namespace bl
