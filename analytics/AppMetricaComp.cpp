/*
 * Carries custom events, load latencies and ad revenue to the AppMetrica client. Awake copies the
 * switches from the settings, then Init keeps a pointer to the client and subscribes to the ad
 * network, whose notifications come back into the handlers. Load results pass through
 * SendCustomEvent like a custom event, while revenue goes straight to the client. Awake has to run
 * before Init, or the handlers work with the default switches.
 */
#include "analytics/AppMetricaComp.h"

#include <string>

#include "analytics/AdAnalyticsHooks.h"
#include "platform/runtime/Engine.h"
#include "platform/services/analytics/AnalyticsClients.h"

// Picks the first row whose upper bound lies above the value, so the rows must stay in ascending
// order. 12000 ms is not below 10000 but is below 15000 and gives "10-15"; 180000 ms passes the
// whole table.
std::string_view LatencyRange(long long milliseconds) {
    struct Row {
        long long Below;
        std::string_view Text;
    };
    static constexpr Row c_rows[] = {
        {1000, "<1"},        {6000, "1-5"},    {10000, "5-10"},  {15000, "10-15"},
        {20000, "15-20"},    {25000, "20-25"}, {30000, "25-30"}, {40000, "30-40"},
        {50000, "40-50"},    {60000, "50-60"}, {90000, "60-90"}, {120000, "90-120"},
        {180000, "120-180"},
    };
    for (const Row& row : c_rows) {
        if (milliseconds < row.Below) {
            return row.Text;
        }
    }
    return ">180";
}

void AppMetricaComp::Awake() {
    const auto& settings = bl::AnalyticsClients::Of(GetEngine()).Settings().AppMetrica;
    bSendAdRevenue = settings.SendAdRevenue;
    bSendLatencyEvents = settings.SendLatencyEvents;
    bLogEventsOnDevice = settings.LogEventsOnDevice;
}

void AppMetricaComp::Init() {
    // The client is taken before subscribing, so that no notification finds the pointer null.
    _yandexMetrica = &bl::AnalyticsClients::Of(GetEngine()).AppMetrica();
    SubscribeToAdNetwork(*this);
}

void AppMetricaComp::SendCustomEvent(std::string_view eventName,
                                     const bl::AnalyticsParameters& parameters,
                                     bool bSendEventsBuffer) {
    if (!_yandexMetrica) {
        GetLog().Error("YandexMetrica instance is null");
    } else {
        _yandexMetrica->ReportEvent(eventName, parameters);
        if (bSendEventsBuffer) {
            _yandexMetrica->SendEventsBuffer();
        }
    }
    // Outside the branch above, so the event is written to the log even when no client took it.
    if (bLogEventsOnDevice) {
        std::string line = "Event: " + std::string(eventName) + " and params: ";
        for (const auto& [key, value] : parameters) {
            line += "\n" + key + ": " + bl::AnalyticsValueText(value);
        }
        GetLog().Info(line);
    }
}

void AppMetricaComp::OnAdRevenuePaid(const AnalyticsNetworkAdInfo& adInfo) {
    // The negated comparison also drops a NaN revenue, which a test for "at most 0" would let
    // through.
    if (!bSendAdRevenue || !_yandexMetrica || !(adInfo.Revenue > 0)) {
        return;
    }
    _yandexMetrica->ReportAdRevenue(adInfo.Revenue, "USD");
}

void AppMetricaComp::OnAdLoaded(bl::AdType type, const AnalyticsNetworkAdInfo& adInfo) {
    SendLoad("on_ad_loaded", type, adInfo);
}

void AppMetricaComp::OnAdLoadFailed(bl::AdType type, const AnalyticsNetworkAdInfo& adInfo) {
    SendLoad("on_ad_load_fail", type, adInfo);
}

void AppMetricaComp::SendLoad(std::string_view eventName, bl::AdType type,
                              const AnalyticsNetworkAdInfo& adInfo) {
    if (!bSendLatencyEvents) {
        return;
    }
    SendCustomEvent(eventName,
                    {{"latency", std::string(LatencyRange(adInfo.WaterfallLatencyMillis))},
                     {"waterfall_name", adInfo.WaterfallName},
                     {"ad_type", std::string(ToString(type))}},
                    false);
}
