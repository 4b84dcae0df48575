/*
 * Appends start and ad-revenue lines to the log file through Write, letting revenue through only
 * when _started and _adRevenue are both set. InitSDK has to come before StartSDK, which refuses an
 * empty key. StartAdRevenue may come before or after StartSDK, but it leaves a line of its own
 * only when it comes after.
 */
#include "platform/services/analytics/AppsFlyer.h"

namespace bl {

AppsFlyer::AppsFlyer(const std::filesystem::path& dataDir, Clock clock, Log& log)
    : _file(dataDir / c_file_name), _clock(std::move(clock)), _log(log) {}

void AppsFlyer::InitSDK(std::string devKey, std::string appId) {
    _devKey = std::move(devKey);
    _appId = std::move(appId);
}

bool AppsFlyer::StartSDK() {
    if (_devKey.empty()) {
        _log.Error(
            "AppsFlyer: no developer key (appsflyer.dev_key in analytics.json); not started");
        return false;
    }
    // A repeated start writes no second line and still returns true.
    if (!_started) {
        _started = true;
        Write("start", "start", {{"debug", _debug}});
    }
    return true;
}

void AppsFlyer::StartAdRevenue(bool debug) {
    _adRevenue = true;
    if (_started) {
        Write("start", "ad_revenue_module", {{"debug", debug}});
    }
}

void AppsFlyer::LogAdRevenue(const AppsFlyerAdRevenue& revenue) {
    if (!_started || !_adRevenue) {
        return;
    }
    AnalyticsParameters parameters{{"monetization_network", revenue.MonetizationNetwork},
                                   {"mediation_network", revenue.MediationNetwork},
                                   {"revenue", revenue.Revenue},
                                   {"currency", revenue.Currency}};
    parameters.insert(parameters.end(), revenue.AdditionalParameters.begin(),
                      revenue.AdditionalParameters.end());
    Write("ad_revenue", "ad_revenue", parameters);
}

void AppsFlyer::Write(std::string type, std::string name, const AnalyticsParameters& parameters) {
    std::string error;
    // The order of the two tests matters: TakeFailureReport is asked only after a failed append,
    // and its answer decides whether this failure reaches the log.
    if (!_file.Append(MakeAnalyticsRecord(std::move(type), std::move(name), parameters, _clock()),
                      error) &&
        _file.TakeFailureReport()) {
        _log.Error("AppsFlyer: " + error + "; events are lost until it can be written");
    }
}

}  // namespace bl
