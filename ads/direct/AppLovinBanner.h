#pragma once
// The direct adapter's banner: created once on its unit, then shown and hidden.

#include <string>

#include "ads/AdInterfaces.h"
#include "platform/runtime/Component.h"

class AppLovinBanner : public bl::Component, public AdObject<IAdBanner> {
public:
    bool IsOpen() const override { return _isOpen; }
    void ShowBanner() override;
    void HideBanner() override;
    void InitializeBannerAds(std::string bannerId);

private:
    std::string _bannerAdUnitId = "YOUR_BANNER_AD_UNIT_ID";
    bool _isOpen = false;
};
