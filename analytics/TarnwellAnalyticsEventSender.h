#pragma once

#include <string>

#include "ads/AdInterfaces.h"
#include "platform/runtime/Component.h"

// The ad analytics sink of the publisher SDK adapter. Its videos are counted once each by the
// adapter's hidden notifications (a new RewardedEvent or IntersitialEvent per video hidden),
// so the sink's own reports add nothing.
class TarnwellAnalyticsEventSender : public bl::Component, public IAdAnalytic {
public:
    bool ConnectionStatus() override;
    void VideoAdsAvailable(AdType, const std::string&, AdResult) override {}
    void VideoAdsStarted(AdType, const std::string&, AdResult) override {}
    void VideoAdsWatch(AdType adType, const std::string& placement, AdResult result,
                       const AdRevenue& revenue) override;
};
