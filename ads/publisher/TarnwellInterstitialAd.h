#pragma once
// The publisher adapter's interstitial: asks the publisher's ad manager to show one and closes
// its request on the first of the network's hidden notification and the manager's callback.

#include "ads/AdInterfaces.h"
#include "ads/publisher/MAXCustomSettings.h"
#include "ads/publisher/RevenuePaidHandler.h"
#include "platform/runtime/Component.h"

class TarnwellInterstitialAd : public bl::Component, public VideoAdObject<IAdInterstitial> {
public:
    bool IsLoadAd() override;
    bool TryCallInterstitial(const AdRequestPtr& request) override;

    void Init(RevenuePaidHandler onAdRevenuePaid, const MAXCustomSettings& settings);
    void OnADSFinished(bool success);

private:
    MAXCustomSettings _settings;
    bool _hasSettings = false;
    AdRequestPtr _request;
};
