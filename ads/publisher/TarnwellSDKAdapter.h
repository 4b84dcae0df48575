#pragma once
// The publisher SDK adapter: implements the façade's adapter on the publisher's ad manager
// (AdsManager). Its ad objects load nothing themselves: they ask the manager to show a video
// and hear one finish callback when it ends; they also listen to a few of the network's
// notifications. Every paid impression is reported as an ad-impression event.
//
// Requests are closed once: an interstitial shown in place of a rewarded video hears both the
// network's hidden notification and the manager's finish callback, and its close list (which
// pays the reward) runs on the first of them only.

#include <string>

#include "ads/AdInterfaces.h"
#include "ads/publisher/MAXCustomSettings.h"
#include "ads/publisher/TarnwellBanner.h"
#include "ads/publisher/TarnwellInterstitialAd.h"
#include "ads/publisher/TarnwellRewardedAd.h"
#include "platform/runtime/Component.h"

namespace bl {
struct AdNetworkInfo;
}  // namespace bl

class TarnwellSDKAdapter : public bl::Component, public IAdAdapter {
public:
    MAXCustomSettings _settings;

    void Init() override;
    void CallDebug() override;
    bool IsInterstitialLoaded() override;
    bool IsRewardedLoaded() override;
    void OnSdkInitialized();
    void OnAdRevenuePaidEvent(const std::string& adUnitId, const bl::AdNetworkInfo& adInfo);


private:
    TarnwellInterstitialAd* _interAd = nullptr;
    TarnwellRewardedAd* _rewardedAd = nullptr;
    TarnwellBanner* _bannerAd = nullptr;
    int _initListener = 0;
    bool _initialized = false;
};
