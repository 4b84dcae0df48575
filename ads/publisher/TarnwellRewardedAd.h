#pragma once
// The publisher adapter's rewarded video: asks the publisher's ad manager to show one and hears
// its finish callback (a reward when watched to the end).

#include "ads/AdInterfaces.h"
#include "ads/publisher/MAXCustomSettings.h"
#include "ads/publisher/RevenuePaidHandler.h"
#include "platform/runtime/Component.h"

class TarnwellRewardedAd : public bl::Component, public VideoAdObject<IAdRewarded> {
public:
    bool IsLoadAd() override;
    bool TryCallRewarded(const AdRequestPtr& request) override;

    void Init(RevenuePaidHandler onAdRevenuePaid, const MAXCustomSettings& settings);
    void OnADSFinished(bool success);

private:
    MAXCustomSettings _settings;
    bool _hasSettings = false;
    AdRequestPtr _request;
};
