/*
 * Sends ad steps to AppMetrica as events with one common set of parameters, assembled in Send. A
 * watched video can add a second report, for its revenue, after the event itself.
 */
#include "analytics/AppMetricADSEvents.h"

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/services/analytics/AnalyticsClients.h"

bool AppMetricADSEvents::ConnectionStatus() {
    return GetEngine().Services().Device().Reachable();
}

void AppMetricADSEvents::Send(std::string_view eventName, AdType adType, std::string placement,
                              AdResult result) {
    // Reachability is read when the report is made, so "connection" can differ between the steps
    // of one video.
    bool connection = ConnectionStatus();
    bl::AnalyticsClients::Of(GetEngine())
        .AppMetrica()
        .ReportEvent(eventName, {{"ad_type", std::string(ToString(adType))},
                                 {"placement", std::move(placement)},
                                 {"result", std::string(ToString(result))},
                                 {"connection", connection}});
}

void AppMetricADSEvents::VideoAdsAvailable(AdType adType, const std::string& placement,
                                           AdResult result) {
    Send("video_ads_available", adType, placement, result);
}

void AppMetricADSEvents::VideoAdsStarted(AdType adType, const std::string& placement,
                                         AdResult result) {
    Send("video_ads_started", adType, placement, result);
}

void AppMetricADSEvents::VideoAdsWatch(AdType adType, const std::string& placement, AdResult result,
                                       const AdRevenue& revenue) {
    // Only the watch event marks the placement: "shop" becomes "shop_r" for a rewarded video and
    // "shop_i" for an interstitial, while other kinds keep the plain name. The available and
    // started events send "shop" unchanged, so matching steps by placement has to allow for the
    // suffix.
    std::string suffix = adType == AdType::interstitial ? "_i"
                         : adType == AdType::rewarded   ? "_r"
                                                        : "";
    Send("video_ads_watch", adType, placement + suffix, result);
    // Zero or negative revenue sends no revenue report. Otherwise millionths become whole currency
    // units: 12345 is reported as 0.012345.
    if (revenue.Micros > 0) {
        // Whole millionths print back as the same decimal digits.
        bl::AnalyticsClients::Of(GetEngine())
            .AppMetrica()
            .ReportAdRevenue(static_cast<double>(revenue.Micros) / 1e6, revenue.Currency);
    }
}
