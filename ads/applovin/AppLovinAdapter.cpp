/*
 * Serves rewarded, interstitial and banner ads through the local ad network. The adapter creates
 * the ad objects and gives them one analytics sink; once the network is initialised it hands each
 * its unit id, which registers the listeners and starts the loading. A show call stores the
 * request and asks the network for the ad; the outcome arrives through the network's events, which
 * drive the request's callbacks, the reports and the next load. The starter begins the network,
 * after the terms are accepted when a consent window is present.
 */
#include "ads/applovin/AppLovinAdapter.h"

#include <algorithm>
#include <cmath>

#include "ads/AdAnalytics.h"
#include "ads/tarnwell/AdsManager.h"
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

// The delay doubles with each failure and stops growing at the sixth: attempt 1 gives 2 s, 3 gives
// 8 s, 6 and 20 both give 64 s. Zero or a negative attempt gives 1 s.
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
    // The ad objects must exist by now, because OnInitialized uses all three pointers without a
    // null test. The event covers a network that starts later, the check below one that is already
    // running.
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

// Before Init the pointer is null and the answer is false; afterwards the network's readiness for
// the unit decides.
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

// [Full-screen ads]
bl::AdNetwork& AppLovinFullScreenAd::Network() const {
    return bl::AdNetwork::Get(GetEngine());
}

// The format is fixed at construction, so an object listens to one group of events for its whole
// life; its handlers then filter that group by unit id.
bl::AdNetworkEvents& AppLovinFullScreenAd::Events() const {
    return _format == bl::AdFormat::Rewarded ? Network().Rewarded : Network().Interstitial;
}

void AppLovinFullScreenAd::Load() {
    if (_format == bl::AdFormat::Rewarded) {
        Network().LoadRewardedAd(_adUnitId);
    } else {
        Network().LoadInterstitial(_adUnitId);
    }
}

void AppLovinFullScreenAd::ListenToUnit(std::string unitId, std::function<void()> displayed) {
    // Set before the listeners are added, since their handlers drop events whose unit differs from
    // this one.
    _adUnitId = std::move(unitId);
    auto& events = Events();
    events.Loaded.AddListener(*this, [this](const std::string& unit, const bl::AdNetworkInfo&) {
        if (!IsMine(unit))
            return;
        // A fill ends the run of failures, so the next failure waits 2 s again instead of carrying
        // on the doubling.
        _retryAttempt = 0;
        if (!_onAdLoad.Empty()) {
            _onAdLoad.Run();
        }
    });
    events.LoadFailed.AddListener(
        *this, [this](const std::string& unit, const bl::AdNetworkError&) {
            if (!IsMine(unit))
                return;
            // The failure is counted before the delay is computed, so the first retry waits 2 s,
            // not 1. The cap of 1 << 20 keeps the counter from overflowing; the delay has long
            // stopped growing by then.
            _retryAttempt = std::min(_retryAttempt + 1, 1 << 20);
            Invoke("Load", AdRetryDelay(_retryAttempt), [this] { Load(); });
        });
    events.Displayed.AddListener(*this, [this, displayed = std::move(displayed)](
                                            const std::string& unit, const bl::AdNetworkInfo&) {
        if (!IsMine(unit) || !_request)
            return;
        // Callbacks still registered for a load are dropped once an ad is on screen; otherwise the
        // reload after this show could run them.
        _onAdLoad.Clear();
        _request->Display();
        if (displayed) {
            displayed();
        }
    });
}

bool AppLovinFullScreenAd::TryShow(const AdRequestPtr& request) {
    bl::AdNetwork& network = Network();
    // An ad on screen keeps its own request; the newcomer is refused.
    if (!request || network.IsShowing()) {
        return false;
    }
    // Stored before the show call, so the event handlers find the request even if the network
    // answers during that call.
    _request = request;
    bool rewarded = _format == bl::AdFormat::Rewarded;
    if (!(rewarded ? network.IsRewardedAdReady(_adUnitId)
                   : network.IsInterstitialReady(_adUnitId))) {
        return false;
    }
    if (rewarded) {
        network.ShowRewardedAd(_adUnitId);
    } else {
        network.ShowInterstitial(_adUnitId);
    }
    // True means the network was asked to show the ad, not that it appeared: a display failure is
    // reported through DisplayFailed.
    return true;
}

// [Rewarded]
void AppLovinRewardAd::InitializeRewardedAds(std::string unitId) {
    // This hook runs inside the Displayed handler, which has already checked that a request is
    // held, so it uses _request without a test.
    ListenToUnit(std::move(unitId), [this] {
        if (_analytic) {
            _analytic->VideoAdsStarted(AdType::rewarded, _request->PlacementName, AdResult::start);
        }
    });
    auto& events = Events();
    events.Clicked.AddListener(*this, [this](const std::string& unit, const bl::AdNetworkInfo&) {
        if (IsMine(unit) && _request) {
            // The mark is kept until the video is hidden, where it decides the reported result.
            _request->result = AdResult::clicked;
        }
    });
    events.ReceivedReward.AddListener(*this,
                                      [this](const std::string& unit, const bl::AdNetworkInfo&) {
                                          if (IsMine(unit) && _request) {
                                              _request->Reward();
                                          }
                                      });
    events.Hidden.AddListener(*this, [this](const std::string& unit,
                                            const bl::AdNetworkInfo& info) {
        if (!IsMine(unit))
            return;
        // Comes before the request test, so the unit is refilled even when no request is held.
        Load();
        if (!_request)
            return;
        // The local copy keeps this request in use to the end of the handler, even if one of its
        // callbacks asks for another ad and TryShow replaces _request.
        AdRequestPtr request = _request;
        if (!request->Rewarded() && request->result != AdResult::clicked) {
            request->result = AdResult::canceled;
        }
        // A video closed early without a click is reported as canceled; a result still at clicked
        // stays clicked, rewarded or not; everything else becomes watched.
        AdResult r = request->result == AdResult::clicked || request->result == AdResult::canceled
                         ? request->result
                         : AdResult::watched;
        if (_analytic) {
            _analytic->VideoAdsWatch(AdType::rewarded, request->PlacementName, r, RevenueOf(info));
        }
        // A clicked video that earned no reward also comes through here, although its result says
        // clicked. NotWaited has to run before Close, which finishes the request.
        if (!request->Rewarded()) {
            request->NotWaited();
        }
        request->Close();
    });
    events.DisplayFailed.AddListener(
        *this,
        [this](const std::string& unit, const bl::AdNetworkError&, const bl::AdNetworkInfo&) {
            if (!IsMine(unit))
                return;
            Load();
            if (_request) {
                // Closing lets the requester go on; neither Reward nor NotWaited is called on this
                // path.
                _request->Close();
            }
        });
    // The first load comes after the listeners are added, so its outcome cannot be missed.
    Load();
}

bool AppLovinRewardAd::IsLoadAd() {
    return Network().IsRewardedAdReady(UnitId());
}

bool AppLovinRewardAd::TryCallRewarded(const AdRequestPtr& request) {
    // These are the conditions under which TryShow refuses at once, so a refused newcomer leaves
    // no log line, while a request that finds no loaded ad still does.
    if (request && !Network().IsShowing()) {
        GetLog().Info(request->PlacementName);
    }
    return TryShow(request);
}

// [Interstitial]
void AppLovinInterstitialAd::InitializeInterstitialAds(std::string adUnitId) {
    // No display hook is passed: a displayed interstitial runs the request's OnDisplay but sends
    // no started report.
    ListenToUnit(std::move(adUnitId), nullptr);
    auto& events = Events();
    events.DisplayFailed.AddListener(
        *this,
        [this](const std::string& unit, const bl::AdNetworkError&, const bl::AdNetworkInfo&) {
            if (!IsMine(unit) || !_request)
                return;
            if (_analytic) {
                _analytic->VideoAdsStarted(AdType::interstitial, _request->PlacementName,
                                           AdResult::start);
            }
            // Nothing was shown: a rewarded request served by this interstitial earns nothing.
            _request->NotWaited();
            _request->Close();
        });
    events.Hidden.AddListener(
        *this, [this](const std::string& unit, const bl::AdNetworkInfo& info) {
            if (!IsMine(unit))
                return;
            // Here the report follows Close, so the local copy matters: a close callback that asks
            // for another ad can replace _request, and the report must still name this placement.
            if (AdRequestPtr request = _request) {
                request->Close();
                if (_analytic) {
                    _analytic->VideoAdsWatch(AdType::interstitial, request->PlacementName,
                                             AdResult::watched, RevenueOf(info));
                }
            }
            Load();
        });
    Load();
}

bool AppLovinInterstitialAd::IsLoadAd() {
    return Network().IsInterstitialReady(_adUnitId);
}

bool AppLovinInterstitialAd::TryCallInterstitial(const AdRequestPtr& request) {
    return TryShow(request);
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
                // A load of this unit is what counts as a watched banner, with zero revenue;
                // showing and hiding it send no report.
                _analytic->VideoAdsWatch(AdType::banner, "banner", AdResult::watched,
                                         AdRevenue(0, "USD"));
            }
        });
    // The listener is added first, so a load that follows from the creation is heard.
    network.CreateBanner(_bannerAdUnitId, bl::BannerPosition::BottomCenter, bl::Color::Black());
}

void AppLovinBanner::ShowBanner() {
    // The flag records the last call made here, not what is on screen: it turns true even if no
    // banner has loaded yet.
    _isOpen = true;
    bl::AdNetwork::Get(GetEngine()).ShowBanner(_bannerAdUnitId);
}

void AppLovinBanner::HideBanner() {
    _isOpen = false;
    bl::AdNetwork::Get(GetEngine()).HideBanner(_bannerAdUnitId);
}

// [Starter]
void AppLovinStarter::Start() {
    // The adapter holds the SDK key, so without one the network is not started.
    auto* adapter = GetGameObject().GetComponent<AppLovinAdapter>();
    if (!adapter) {
        GetLog().Error("AppLovinStarter: no AppLovinAdapter on " + GetGameObject().Name);
        return;
    }
    // The network hears the consent the player gave in the consent window: it starts once the
    // terms are accepted (at once for a player who accepted before).
    if (auto* terms = GetGameObject().GetComponent<ITermsAndATT>()) {
        // Subscribed before BeginPlay, because for a player who accepted earlier the event can
        // come at once.
        terms->EventOnTermsAccepted().AddListener(*this, [this] { StartNetwork(true); });
        terms->BeginPlay();
        return;
    }
    GetLog().Warning("AppLovinStarter: no consent window: the ads start without consent");
    StartNetwork(false);
}

void AppLovinStarter::StartNetwork(bool consent) {
    // Looked up again because this call may come long after Start, when the player accepts the
    // terms.
    auto* adapter = GetGameObject().GetComponent<AppLovinAdapter>();
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    if (!adapter || _started) {
        return;
    }
    // The flag makes the start happen once, however often the acceptance event is raised.
    _started = true;
    // Consent and key are both given before InitializeSdk, so the network has them when it starts.
    // Its SdkInitialized event then leads the adapter to set up the ad objects.
    network.SetHasUserConsent(consent);
    network.SetSdkKey(adapter->c_sdk_key);
    network.InitializeSdk();
}
