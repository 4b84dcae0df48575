#include "ads/applovin/AppLovinAdapter.h"

#include <algorithm>
#include <cmath>

#include "ads/AdAnalytics.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/AdNetwork.h"

namespace {
constexpr int c_max_retry_power = 6;

AdRevenue RevenueOf(const bl::AdNetworkInfo& info) {
    return AdRevenue::FromAmount(info.Revenue, "USD");
}
}  // namespace

double AdRetryDelay(int attempt) {
    return std::ldexp(1.0, std::clamp(attempt, 0, c_max_retry_power));
}

// [Adapter]
void AppLovinAdapter::Init() {
    bl::GameObject& object = GetGameObject();
    IAdAnalytic& sink = AdAnalytics::AttachDirectSink(object);
    _interstitialAd = &object.AddComponent<AppLovinInterstitialAd>();
    _rewardAd = &object.AddComponent<AppLovinRewardAd>();
    _bannerAd = &object.AddComponent<AppLovinBanner>();
    _interstitialAd->SetAnalytic(&sink);
    _rewardAd->SetAnalytic(&sink);
    _bannerAd->SetAnalytic(&sink);
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    network.SdkInitialized.AddListener(*this, [this] { OnInitialized(); });
    if (network.IsInitialized()) {
        OnInitialized();
    }
}

void AppLovinAdapter::OnInitialized() {
    _interstitialAd->InitializeInterstitialAds(c_ad_interstitial_id);
    _rewardAd->InitializeRewardedAds(c_ad_reward_id);
    _bannerAd->InitializeBannerAds(c_ad_banner_id);
}

void AppLovinAdapter::CallDebug() {
    bl::AdNetwork::Get(GetEngine()).ShowMediationDebugger();
}

bool AppLovinAdapter::IsInterstitialLoaded() {
    return _interstitialAd && _interstitialAd->IsLoadAd();
}

bool AppLovinAdapter::IsRewardedLoaded() {
    return _rewardAd && _rewardAd->IsLoadAd();
}

void AppLovinAdapter::Update() {
    if (GetInput().GetKeyDown(bl::Key::F2)) {
        CallDebug();
    }
}

// [Rewarded]
bl::AdNetwork& AppLovinRewardAd::Network() const {
    return bl::AdNetwork::Get(GetEngine());
}

void AppLovinRewardAd::InitializeRewardedAds(std::string unitId) {
    _adUnitId = std::move(unitId);
    auto& events = Network().Rewarded;
    auto mine = [this](const std::string& unit) { return unit == _adUnitId; };
    events.Loaded.AddListener(*this,
                              [this, mine](const std::string& unit, const bl::AdNetworkInfo&) {
                                  if (!mine(unit))
                                      return;
                                  _retryAttempt = 0;
                                  if (!_onAdLoad.Empty()) {
                                      _onAdLoad.Run();
                                  }
                              });
    events.LoadFailed.AddListener(
        *this, [this, mine](const std::string& unit, const bl::AdNetworkError&) {
            if (!mine(unit))
                return;
            _retryAttempt = std::min(_retryAttempt + 1, 1 << 20);
            Invoke("LoadRewardedAd", AdRetryDelay(_retryAttempt), [this] { LoadRewardedAd(); });
        });
    events.Displayed.AddListener(*this, [this, mine](const std::string& unit,
                                                     const bl::AdNetworkInfo&) {
        if (!mine(unit) || !_request)
            return;
        _onAdLoad.Clear();
        _request->Display();
        if (_analytic) {
            _analytic->VideoAdsStarted(AdType::rewarded, _request->PlacementName, AdResult::start);
        }
    });
    events.Clicked.AddListener(*this,
                               [this, mine](const std::string& unit, const bl::AdNetworkInfo&) {
                                   if (mine(unit) && _request) {
                                       _request->result = AdResult::clicked;
                                   }
                               });
    events.ReceivedReward.AddListener(
        *this, [this, mine](const std::string& unit, const bl::AdNetworkInfo&) {
            if (mine(unit) && _request) {
                _request->Reward();
            }
        });
    events.Hidden.AddListener(*this, [this, mine](const std::string& unit,
                                                  const bl::AdNetworkInfo& info) {
        if (!mine(unit))
            return;
        LoadRewardedAd();
        if (!_request)
            return;
        AdRequestPtr request = _request;
        if (!request->Rewarded() && request->result != AdResult::clicked) {
            request->result = AdResult::canceled;
        }
        AdResult r = request->result == AdResult::clicked || request->result == AdResult::canceled
                         ? request->result
                         : AdResult::watched;
        if (_analytic) {
            _analytic->VideoAdsWatch(AdType::rewarded, request->PlacementName, r, RevenueOf(info));
        }
        if (!request->Rewarded()) {
            request->NotWaited();
        }
        request->Close();
    });
    events.DisplayFailed.AddListener(
        *this,
        [this, mine](const std::string& unit, const bl::AdNetworkError&, const bl::AdNetworkInfo&) {
            if (!mine(unit))
                return;
            LoadRewardedAd();
            if (_request) {
                _request->Close();
            }
        });
    LoadRewardedAd();
}

void AppLovinRewardAd::LoadRewardedAd() {
    Network().LoadRewardedAd(_adUnitId);
}

bool AppLovinRewardAd::IsLoadAd() {
    return Network().IsRewardedAdReady(_adUnitId);
}

bool AppLovinRewardAd::TryCallRewarded(const AdRequestPtr& request) {
    bl::AdNetwork& network = Network();
    // A video on screen keeps its own request; the newcomer is refused.
    if (!request || network.IsShowing()) {
        return false;
    }
    _request = request;
    GetLog().Info(request->PlacementName);
    if (network.IsRewardedAdReady(_adUnitId)) {
        network.ShowRewardedAd(_adUnitId);
        return true;
    }
    return false;
}

// [Interstitial]
bl::AdNetwork& AppLovinInterstitialAd::Network() const {
    return bl::AdNetwork::Get(GetEngine());
}

void AppLovinInterstitialAd::InitializeInterstitialAds(std::string adUnitId) {
    _adUnitId = std::move(adUnitId);
    auto& events = Network().Interstitial;
    auto mine = [this](const std::string& unit) { return unit == _adUnitId; };
    events.Loaded.AddListener(*this,
                              [this, mine](const std::string& unit, const bl::AdNetworkInfo&) {
                                  if (!mine(unit))
                                      return;
                                  _retryAttempt = 0;
                                  if (!_onAdLoad.Empty()) {
                                      _onAdLoad.Run();
                                  }
                              });
    events.LoadFailed.AddListener(
        *this, [this, mine](const std::string& unit, const bl::AdNetworkError&) {
            if (!mine(unit))
                return;
            _retryAttempt = std::min(_retryAttempt + 1, 1 << 20);
            Invoke("LoadInterstitial", AdRetryDelay(_retryAttempt), [this] { LoadInterstitial(); });
        });
    events.Displayed.AddListener(*this,
                                 [this, mine](const std::string& unit, const bl::AdNetworkInfo&) {
                                     if (!mine(unit) || !_request)
                                         return;
                                     _onAdLoad.Clear();
                                     _request->Display();
                                 });
    events.DisplayFailed.AddListener(
        *this,
        [this, mine](const std::string& unit, const bl::AdNetworkError&, const bl::AdNetworkInfo&) {
            if (!mine(unit) || !_request)
                return;
            if (_analytic) {
                _analytic->VideoAdsStarted(AdType::interstitial, _request->PlacementName,
                                           AdResult::start);
            }
            _request->Close();
        });
    events.Hidden.AddListener(
        *this, [this, mine](const std::string& unit, const bl::AdNetworkInfo& info) {
            if (!mine(unit))
                return;
            if (AdRequestPtr request = _request) {
                request->Close();
                if (_analytic) {
                    _analytic->VideoAdsWatch(AdType::interstitial, request->PlacementName,
                                             AdResult::watched, RevenueOf(info));
                }
            }
            LoadInterstitial();
        });
    LoadInterstitial();
}

void AppLovinInterstitialAd::LoadInterstitial() {
    Network().LoadInterstitial(_adUnitId);
}

bool AppLovinInterstitialAd::IsLoadAd() {
    return Network().IsInterstitialReady(_adUnitId);
}

bool AppLovinInterstitialAd::TryCallInterstitial(const AdRequestPtr& request) {
    bl::AdNetwork& network = Network();
    if (!request || network.IsShowing()) {
        return false;
    }
    _request = request;
    if (network.IsInterstitialReady(_adUnitId)) {
        network.ShowInterstitial(_adUnitId);
        return true;
    }
    return false;
}

// [Banner]
void AppLovinBanner::InitializeBannerAds(std::string bannerId) {
    _bannerAdUnitId = std::move(bannerId);
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    network.Banner.Loaded.AddListener(
        *this, [this](const std::string& unit, const bl::AdNetworkInfo&) {
            if (unit != _bannerAdUnitId)
                return;
            GetLog().Info("Banner ad loaded");
            if (_analytic) {
                _analytic->VideoAdsWatch(AdType::banner, "banner", AdResult::watched,
                                         AdRevenue(0, "USD"));
            }
        });
    network.CreateBanner(_bannerAdUnitId, bl::BannerPosition::BottomCenter, bl::Color::Black());
}

void AppLovinBanner::ShowBanner() {
    _isOpen = true;
    bl::AdNetwork::Get(GetEngine()).ShowBanner(_bannerAdUnitId);
}

void AppLovinBanner::HideBanner() {
    _isOpen = false;
    bl::AdNetwork::Get(GetEngine()).HideBanner(_bannerAdUnitId);
}

// [Starter]
void AppLovinStarter::Start() {
    auto* adapter = GetGameObject().GetComponent<AppLovinAdapter>();
    if (!adapter) {
        GetLog().Error("AppLovinStarter: no AppLovinAdapter on " + GetGameObject().Name);
        return;
    }
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    network.SetHasUserConsent(Consent);
    network.SetSdkKey(adapter->c_sdk_key);
    network.InitializeSdk();
}
