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

#include <functional>
#include <string>

#include "ads/AdInterfaces.h"
#include "platform/runtime/Component.h"
#include "platform/services/AdNetwork.h"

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

// What the rewarded and the interstitial ad objects share: one ad unit of one format, loaded
// again after every show, with growing delays after failed loads, and the request it serves.
class AppLovinFullScreenAd : public bl::Component {
public:
    int RetryAttempt() const { return _retryAttempt; }
    const std::string& UnitId() const { return _adUnitId; }
    // Asks the network for the unit's next ad.
    void Load();

protected:
    explicit AppLovinFullScreenAd(bl::AdFormat format) : _format(format) {}

    bl::AdNetwork& Network() const;
    // The notifications of this format.
    bl::AdNetworkEvents& Events() const;
    bool IsMine(const std::string& unit) const { return unit == _adUnitId; }
    // Takes the unit, listens to its loads (a fill resets the retries and runs OnAdLoad; a
    // failure loads again after AdRetryDelay) and to its display (the request's OnDisplay,
    // then `displayed`).
    void ListenToUnit(std::string unitId, std::function<void()> displayed);
    // Serves `request` with the loaded ad; false when another ad is showing or none is loaded.
    bool TryShow(const AdRequestPtr& request);

    std::string _adUnitId = "YOUR_AD_UNIT_ID";
    int _retryAttempt = 0;
    AdRequestPtr _request;
    IAdAnalytic* _analytic = nullptr;
    CallbackList _onAdLoad;

private:
    bl::AdFormat _format;
};

class AppLovinRewardAd : public AppLovinFullScreenAd, public IAdRewarded {
public:
    AppLovinRewardAd() : AppLovinFullScreenAd(bl::AdFormat::Rewarded) {}
    IAdAnalytic* Analytic() const override { return _analytic; }
    void SetAnalytic(IAdAnalytic* analytic) override { _analytic = analytic; }
    CallbackList& OnAdLoad() override { return _onAdLoad; }
    bool IsLoadAd() override;
    bool TryCallRewarded(const AdRequestPtr& request) override;

    void InitializeRewardedAds(std::string unitId);
};

class AppLovinInterstitialAd : public AppLovinFullScreenAd, public IAdInterstitial {
public:
    AppLovinInterstitialAd() : AppLovinFullScreenAd(bl::AdFormat::Interstitial) {}
    IAdAnalytic* Analytic() const override { return _analytic; }
    void SetAnalytic(IAdAnalytic* analytic) override { _analytic = analytic; }
    CallbackList& OnAdLoad() override { return _onAdLoad; }
    bool IsLoadAd() override;
    bool TryCallInterstitial(const AdRequestPtr& request) override;

    void InitializeInterstitialAds(std::string adUnitId);
};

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

// Starts the local ad network with the SDK key of the direct adapter on the same object (the
// component the direct adapter relies on), before the adapter is used. With a consent window
// on the same object it starts once the player accepted the terms, telling the network that
// consent was given; without one it starts without consent.
class AppLovinStarter : public bl::Component {
protected:
    void Start() override;

private:
    void StartNetwork(bool consent);
    bool _started = false;
};
