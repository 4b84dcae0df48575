#pragma once
// The direct ad-network adapter: implements the façade's adapter on the local ad network
// (bl::AdNetwork). Its Init attaches one ad object per format, each of which loads its own ads,
// retries failed loads with a growing delay (2, 4 … 64 s of game time) and turns the network's
// notifications into the callbacks of the request it serves and into analytics reports.
// F2 opens the mediation debugger.
//
// Mended against the bare network behaviour, so no requester is left waiting:
//   - a request while a video is showing is refused (false) and never takes over the showing
//     video's callbacks;
//   - a rewarded video that fails to display closes its request (OnClose, no reward);
//   - a rewarded video closed before its end reports `canceled` and runs OnNotWaited before
//     OnClose;
//   - a network that was already started when Init ran initialises the ad objects at once.

#include <string>

#include "ads/AdInterfaces.h"
#include "ads/direct/AppLovinBanner.h"
#include "ads/direct/AppLovinInterstitialAd.h"
#include "ads/direct/AppLovinRewardAd.h"
#include "platform/runtime/Component.h"

// The direct adapter's key and ad units, from the "network_adapter" object of data/ads.json;
// the SDK key is used by AppLovinStarter, not by the adapter.
struct AppLovinAdapterSettings {
    std::string c_sdk_key;
    std::string c_ad_interstitial_id;
    std::string c_ad_reward_id;
    std::string c_ad_banner_id;
};

class AppLovinAdapter : public bl::Component, public IAdAdapter, public AppLovinAdapterSettings {
public:
    void Init() override;
    void CallDebug() override;
    bool IsInterstitialLoaded() override;
    bool IsRewardedLoaded() override;

    AppLovinInterstitialAd* InterstitialAd() const { return _interstitialAd; }
    AppLovinRewardAd* RewardAd() const { return _rewardAd; }
    AppLovinBanner* BannerAd() const { return _bannerAd; }

protected:
    void Update() override;

private:
    void OnInitialized();

    AppLovinInterstitialAd* _interstitialAd = nullptr;
    AppLovinRewardAd* _rewardAd = nullptr;
    AppLovinBanner* _bannerAd = nullptr;
};
