#pragma once
// AppMetricaComp: the publisher's AppMetrica service component (custom events, ad events, load
// latencies, ad revenue), on the analytics manager's object.

#include <string_view>

#include "analytics/AdAnalyticsTypes.h"
#include "platform/adnetwork/AdType.h"
#include "platform/runtime/Component.h"
#include "platform/services/analytics/AnalyticsLog.h"

namespace bl {
class AppMetrica;
}

// The text of a load latency, from "<1" (under a second) to ">180" (three minutes or more).
std::string_view LatencyRange(long long milliseconds);

class AppMetricaComp : public bl::Component {
public:
    bool bSendAdRevenue = true;
    bool bSendLatencyEvents = true;
    bool bLogEventsOnDevice = false;

    // Takes the AppMetrica client.
    void Init();
    // Reports an event; sends the client's buffer now when asked.
    void SendCustomEvent(std::string_view eventName, const bl::AnalyticsParameters& parameters,
                         bool bSendEventsBuffer);
    // The ad-network plugin's notifications (interstitial, rewarded, banner), as subscribed
    // when their switches are on: a paid impression, a finished and a failed load.
    void OnAdRevenuePaid(const AnalyticsNetworkAdInfo& adInfo);
    void OnAdLoaded(bl::AdType type, const AnalyticsNetworkAdInfo& adInfo);
    void OnAdLoadFailed(bl::AdType type, const AnalyticsNetworkAdInfo& adInfo);

protected:
    // Reads the switches from the settings.
    void Awake() override;

private:
    void SendLoad(std::string_view eventName, bl::AdType type,
                  const AnalyticsNetworkAdInfo& adInfo);

    bl::AppMetrica* _yandexMetrica = nullptr;
};
