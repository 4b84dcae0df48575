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
#include "platform/runtime/Component.h"

namespace bl {
class AdNetwork;
struct AdNetworkInfo;
}  // namespace bl

class AppLovinInterstitialAd;
class AppLovinRewardAd;
class AppLovinBanner;

// Delay before the next load after `attempt` consecutive failures: 2^min(6, attempt) seconds.
double AdRetryDelay(int attempt);

class AppLovinAdapter : public bl::Component, public IAdAdapter {
public:
    // Settings read from data/ads.json; the SDK key is used by AppLovinStarter, not here.
    std::string c_sdk_key;
    std::string c_ad_interstitial_id;
    std::string c_ad_reward_id;
    std::string c_ad_banner_id;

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

class AppLovinRewardAd : public bl::Component, public IAdRewarded {
public:
    IAdAnalytic* Analytic() const override { return _analytic; }
    void SetAnalytic(IAdAnalytic* analytic) override { _analytic = analytic; }
    CallbackList& OnAdLoad() override { return _onAdLoad; }
    bool IsLoadAd() override;
    bool TryCallRewarded(const AdRequestPtr& request) override;

    void InitializeRewardedAds(std::string unitId);
    void LoadRewardedAd();
    int RetryAttempt() const { return _retryAttempt; }
    const std::string& UnitId() const { return _adUnitId; }

private:
    bl::AdNetwork& Network() const;

    std::string _adUnitId = "YOUR_AD_UNIT_ID";
    int _retryAttempt = 0;
    AdRequestPtr _request;
    IAdAnalytic* _analytic = nullptr;
    CallbackList _onAdLoad;
};

class AppLovinInterstitialAd : public bl::Component, public IAdInterstitial {
public:
    IAdAnalytic* Analytic() const override { return _analytic; }
    void SetAnalytic(IAdAnalytic* analytic) override { _analytic = analytic; }
    CallbackList& OnAdLoad() override { return _onAdLoad; }
    bool IsLoadAd() override;
    bool TryCallInterstitial(const AdRequestPtr& request) override;

    void InitializeInterstitialAds(std::string adUnitId);
    void LoadInterstitial();
    int RetryAttempt() const { return _retryAttempt; }

private:
    bl::AdNetwork& Network() const;

    std::string _adUnitId = "YOUR_AD_UNIT_ID";
    int _retryAttempt = 0;
    AdRequestPtr _request;
    IAdAnalytic* _analytic = nullptr;
    CallbackList _onAdLoad;
};

class AppLovinBanner : public bl::Component, public IAdBanner {
public:
    IAdAnalytic* Analytic() const override { return _analytic; }
    void SetAnalytic(IAdAnalytic* analytic) override { _analytic = analytic; }
    bool IsOpen() const override { return _isOpen; }
    void ShowBanner() override;
    void HideBanner() override;
    void InitializeBannerAds(std::string bannerId);

private:
    std::string _bannerAdUnitId = "YOUR_BANNER_AD_UNIT_ID";
    bool _isOpen = false;
    IAdAnalytic* _analytic = nullptr;
};

// Starts the local ad network with the SDK key of the direct adapter on the same object (the
// component the direct adapter relies on), before the adapter is used.
class AppLovinStarter : public bl::Component {
public:
    bool Consent = true;

protected:
    void Start() override;
};
