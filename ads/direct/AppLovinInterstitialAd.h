/*
 * Declares an interstitial that answers the IAdInterstitial interface from inherited state.
 * InitializeInterstitialAds has to run before a show, since it gives the ad its unit, its event
 * handlers and its first load.
 */
#pragma once
// The direct adapter's interstitial.

#include <string>

#include "ads/direct/AppLovinFullScreenAd.h"

class AppLovinInterstitialAd : public AppLovinFullScreenAd, public IAdInterstitial {
public:
    AppLovinInterstitialAd() : AppLovinFullScreenAd(bl::AdType::interstitial) {}
    IAdAnalytic* Analytic() const override { return _analytic; }
    void SetAnalytic(IAdAnalytic* analytic) override { _analytic = analytic; }
    CallbackList& OnAdLoad() override { return _onAdLoad; }
    bool IsLoadAd() override;
    bool TryCallInterstitial(const AdRequestPtr& request) override;

    void InitializeInterstitialAds(std::string adUnitId);
};
