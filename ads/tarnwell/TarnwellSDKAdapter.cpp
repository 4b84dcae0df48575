/*
 * Carries ad requests from the façade's adapter to the ad manager and their outcomes back. The
 * adapter creates the ad objects, waits for the network and then runs their Init; until then the
 * two video ads report nothing loaded. A video ad stores its request, asks AdsManager to show it
 * and puts the old request back on refusal. The end comes through the finish callback, and for
 * interstitials also through the network's listeners. Paid impressions go from the network through
 * the adapter to AdAnalytics.
 */
#include "ads/tarnwell/TarnwellSDKAdapter.h"

#include "ads/AdAnalytics.h"
#include "ads/AdsWork.h"
#include "ads/tarnwell/AdsManager.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/AdNetwork.h"

namespace {
// The last four characters of a unit: enough to tell units apart in the log.
std::string MaskedUnit(const std::string& unit) {
    // The size check also keeps substr within the text: with three characters, the unsigned size
    // minus four would wrap round to a huge start position.
    return unit.size() <= 4 ? std::string("****") : "****" + unit.substr(unit.size() - 4);
}
}  // namespace

// [Adapter]
void TarnwellSDKAdapter::Init() {
    bl::GameObject& object = GetGameObject();
    IAdAnalytic& sink = AdAnalytics::AttachPublisherSink(object);
    // The ads are made before the listener is added, because OnSdkInitialized uses the three
    // pointers without a check.
    _interAd = &object.AddComponent<TarnwellInterstitialAd>();
    _rewardedAd = &object.AddComponent<TarnwellRewardedAd>();
    _bannerAd = &object.AddComponent<TarnwellBanner>();
    _interAd->SetAnalytic(&sink);
    _rewardedAd->SetAnalytic(&sink);
    _bannerAd->SetAnalytic(&sink);
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    // The number is kept so that the listener can be removed after its one use; it must be stored
    // before the direct call below.
    _initListener = network.SdkInitialized.AddListener(*this, [this] { OnSdkInitialized(); });
    // The manager may have started the network before the façade: initialise now then.
    if (network.IsInitialized()) {
        OnSdkInitialized();
    }
}

void TarnwellSDKAdapter::OnSdkInitialized() {
    if (_initialized) {
        return;
    }
    // Set before the Init calls, so that a second notification arriving during them returns at
    // once.
    _initialized = true;
    // Each ad gets its own copy of this lambda, and all the copies call this adapter, so it must
    // live as long as they can be called.
    auto revenue = [this](const std::string& unit, const bl::AdNetworkInfo& info) {
        OnAdRevenuePaidEvent(unit, info);
    };
    _rewardedAd->Init(revenue, _settings);
    _interAd->Init(revenue, _settings);
    _bannerAd->Init(revenue);
    bl::AdNetwork::Get(GetEngine()).SdkInitialized.RemoveListener(_initListener);
}

void TarnwellSDKAdapter::OnAdRevenuePaidEvent(const std::string& /*adUnitId*/,
                                              const bl::AdNetworkInfo& adInfo) {
    // A revenue of 0.02 is reported as the value 0.02 in USD; the currency is fixed here, not read
    // from the network.
    AdAnalytics::Impression(
        AdImpression{adInfo.AdUnitIdentifier, "USD", adInfo.NetworkName, adInfo.Revenue});
}

void TarnwellSDKAdapter::CallDebug() {
    bl::AdNetwork::Get(GetEngine()).ShowMediationDebugger();
}

bool TarnwellSDKAdapter::IsInterstitialLoaded() {
    // False before Init, when there is no ad object yet, and until the network is up, when the ad
    // has no settings.
    return _interAd && _interAd->IsLoadAd();
}

bool TarnwellSDKAdapter::IsRewardedLoaded() {
    return _rewardedAd && _rewardedAd->IsLoadAd();
}

// [Rewarded]
void TarnwellRewardedAd::Init(RevenuePaidHandler onAdRevenuePaid,
                              const MAXCustomSettings& settings) {
    _settings = settings;
    _hasSettings = true;
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    // The view is reported when the video leaves the screen, whether or not it earned a reward.
    network.Rewarded.Hidden.AddListener(
        *this, [](const std::string&, const bl::AdNetworkInfo&) { AdAnalytics::RewardedViewed(); });
    network.Rewarded.RevenuePaid.AddListener(*this, std::move(onAdRevenuePaid));
}

bool TarnwellRewardedAd::IsLoadAd() {
    return _hasSettings && bl::AdNetwork::Get(GetEngine()).IsRewardedAdReady(_settings.RewardedID);
}

bool TarnwellRewardedAd::TryCallRewarded(const AdRequestPtr& request) {
    AdsManager* manager = AdsManager::Current();
    if (!request || !manager) {
        return false;
    }
    // The finish callback acts on _request, so a refused request must not replace the one a
    // video is still showing for.
    AdRequestPtr previous = std::exchange(_request, request);
    auto finish = [self = bl::Handle<TarnwellRewardedAd>(this)](bool success) {
        if (TarnwellRewardedAd* ad = self.Get()) {
            ad->OnADSFinished(success);
        }
    };
    AdsWork* facade = AdsWork::Manager();
    // Without a façade, or with AllowCrossAd off, only a rewarded video is asked for and its code
    // must be OK. With AllowCrossAd on, an interstitial may stand in and the manager's answer is
    // used as it is.
    bool shown = facade && facade->AllowCrossAd
                     ? manager->ShowRewardedWithSubstitution(&GetGameObject(), finish,
                                                             request->PlacementName)
                     : manager->ShowRewarded(&GetGameObject(), finish, request->PlacementName) ==
                           AdsManager::EResultCode::OK;
    if (!shown) {
        _request = previous;
        return false;
    }
    request->Display();
    return true;
}

void TarnwellRewardedAd::OnADSFinished(bool success) {
    GetLog().Info("Reward");
    // A handler called below may ask for the next ad at once; the copy keeps the outcome, the
    // report and Close with the request that ended.
    AdRequestPtr request = _request;
    if (!request) {
        return;
    }
    AdResult result = success ? AdResult::watched : AdResult::canceled;
    if (success) {
        request->Reward();
    } else {
        request->NotWaited();
    }
    request->result = result;
    if (_analytic) {
        _analytic->VideoAdsWatch(AdType::rewarded, request->PlacementName, result,
                                 AdRevenue(0, "USD"));
    }
    request->Close();
}

// [Interstitial]
void TarnwellInterstitialAd::Init(RevenuePaidHandler onAdRevenuePaid,
                                  const MAXCustomSettings& settings) {
    _settings = settings;
    _hasSettings = true;
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    auto& events = network.Interstitial;
    events.RevenuePaid.AddListener(*this, std::move(onAdRevenuePaid));
    events.Loaded.AddListener(*this, [this](const std::string&, const bl::AdNetworkInfo&) {
        if (!_onAdLoad.Empty()) {
            _onAdLoad.Run();
        }
    });
    events.LoadFailed.AddListener(
        *this, [this](const std::string& unit, const bl::AdNetworkError& error) {
            GetLog().Info("Interstitial (" + MaskedUnit(unit) + ") load failed: " + error.Message);
            // Only a request still open hears it: a finished one was already answered.
            if (_request && !_request->Closed()) {
                _request->NotWaited();
            }
        });
    events.Displayed.AddListener(*this, [this](const std::string&, const bl::AdNetworkInfo&) {
        // The load callback is dropped once an ad is displayed, so the load that follows does not
        // run it.
        _onAdLoad.Clear();
        if (_request) {
            _request->Display();
        }
    });
    events.DisplayFailed.AddListener(
        *this, [this](const std::string&, const bl::AdNetworkError&, const bl::AdNetworkInfo&) {
            if (_request) {
                // Nothing was shown: a rewarded request served by it earns nothing.
                _request->NotWaited();
                // Close comes after NotWaited, because closing runs the list that pays the reward.
                _request->Close();
            }
        });
    events.Hidden.AddListener(*this, [this](const std::string&, const bl::AdNetworkInfo&) {
        if (_request) {
            _request->Close();
        }
    });
    events.Hidden.AddListener(*this, [](const std::string&, const bl::AdNetworkInfo&) {
        AdAnalytics::InterstitialViewed();
    });
}

bool TarnwellInterstitialAd::IsLoadAd() {
    return _hasSettings &&
           bl::AdNetwork::Get(GetEngine()).IsInterstitialReady(_settings.InterstitialID);
}

bool TarnwellInterstitialAd::TryCallInterstitial(const AdRequestPtr& request) {
    AdsManager* manager = AdsManager::Current();
    if (!request || !manager) {
        return false;
    }
    // The listeners and the callback both look at _request, so it must hold the new request before
    // the manager can start the ad. If the manager refuses, an ad already on screen gets its own
    // request back.
    AdRequestPtr previous = std::exchange(_request, request);
    auto finish = [self = bl::Handle<TarnwellInterstitialAd>(this)](bool success) {
        if (TarnwellInterstitialAd* ad = self.Get()) {
            ad->OnADSFinished(success);
        }
    };
    if (!manager->ShowInterWithSubstitution(&GetGameObject(), finish, request->PlacementName)) {
        _request = previous;
        return false;
    }
    request->Display();
    return true;
}

void TarnwellInterstitialAd::OnADSFinished(bool success) {
    AdRequestPtr request = _request;
    if (!request) {
        return;
    }
    if (!success) {
        // The manager could not show it: a rewarded request served by it earns nothing.
        request->NotWaited();
    }
    // Unlike the rewarded video, no result is set here: the report takes what the request holds at
    // this point.
    if (_analytic) {
        _analytic->VideoAdsWatch(AdType::interstitial, request->PlacementName, request->result,
                                 AdRevenue(0, "USD"));
    }
    request->Close();
}

// [Banner]
void TarnwellBanner::Init(RevenuePaidHandler onAdRevenuePaid) {
    bl::AdNetwork::Get(GetEngine())
        .Banner.RevenuePaid.AddListener(*this, std::move(onAdRevenuePaid));
}

void TarnwellBanner::ShowBanner() {
    // The flag follows the last call and not the screen: IsOpen is true even when no manager was
    // there to show the banner.
    _isOpen = true;
    if (AdsManager* manager = AdsManager::Current()) {
        manager->ToggleBanner(true, bl::BannerPosition::BottomCenter);
    }
}

void TarnwellBanner::HideBanner() {
    _isOpen = false;
    if (AdsManager* manager = AdsManager::Current()) {
        manager->ToggleBanner(false, bl::BannerPosition::BottomCenter);
    }
}
