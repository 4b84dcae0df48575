#pragma once
// The ads code reaches its analytics sinks through its own ad-analytics interface
// (IAdAnalytic); the operations here carry its names.

#include <string>
#include <string_view>

#include "ads/AdInterfaces.h"
#include "platform/runtime/Component.h"

// The ad analytics sink of the direct ad-network adapter: every ad step to AppMetrica.
class AppMetricADSEvents : public bl::Component, public IAdAnalytic {
public:
    // The device has a network connection.
    bool ConnectionStatus() override;
    void VideoAdsAvailable(AdType adType, const std::string& placement, AdResult result) override;
    void VideoAdsStarted(AdType adType, const std::string& placement, AdResult result) override;
    // "video_ads_watch" (the placement with "_i" or "_r"), then the revenue when above 0.
    void VideoAdsWatch(AdType adType, const std::string& placement, AdResult result,
                       const AdRevenue& revenue) override;

private:
    void Send(std::string_view eventName, AdType adType, std::string placement, AdResult result);
};
