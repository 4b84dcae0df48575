#pragma once

#include <string>

#include "ads/AdInterfaces.h"
#include "platform/runtime/Component.h"

// A sink that only answers ConnectionStatus from the device; every report is dropped.
class NullAdAnalytic : public bl::Component, public IAdAnalytic {
public:
    bool ConnectionStatus() override;
    void VideoAdsAvailable(AdType, const std::string&, AdResult) override {}
    void VideoAdsStarted(AdType, const std::string&, AdResult) override {}
    void VideoAdsWatch(AdType, const std::string&, AdResult, const AdRevenue&) override {}
};
