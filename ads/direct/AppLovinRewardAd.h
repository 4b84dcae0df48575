#pragma once
// The direct adapter's rewarded video: its reward is paid when the network says the video was
// watched to the end; a video closed before its end reports `canceled`.

#include <string>

#include "ads/direct/AppLovinFullScreenAd.h"

class AppLovinRewardAd : public AppLovinFullScreenAd, public IAdRewarded {
public:
    AppLovinRewardAd() : AppLovinFullScreenAd(bl::AdType::rewarded) {}
    IAdAnalytic* Analytic() const override { return _analytic; }
    void SetAnalytic(IAdAnalytic* analytic) override { _analytic = analytic; }
    CallbackList& OnAdLoad() override { return _onAdLoad; }
    bool IsLoadAd() override;
    bool TryCallRewarded(const AdRequestPtr& request) override;

    void InitializeRewardedAds(std::string unitId);
};
