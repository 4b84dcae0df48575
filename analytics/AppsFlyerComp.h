#pragma once
// AppsFlyerComp: the publisher's AppsFlyer service component (attribution and ad revenue), on
// the analytics manager's object.

#include <string>

#include "analytics/AdAnalyticsTypes.h"
#include "platform/runtime/Component.h"

class AppsFlyerComp : public bl::Component {
public:
    std::string AppsFlyerDevKey;
    std::string AppID_IOs;
    bool bIsDebug = false;

    // Starts the attribution service and its ad-revenue module.
    void Init();
    // A paid impression of any format (interstitial, rewarded, banner, medium rectangle).
    void OnAdRevenuePaid(const AnalyticsNetworkAdInfo& adInfo);

protected:
    // Reads the key, the application id and the debug switch from the settings.
    void Awake() override;
};
