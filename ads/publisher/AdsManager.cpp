/*
 * Carries one video show at a time from request to callback and spaces interstitials by a
 * cooldown. Start makes the component the single instance; InitApplovin, after the consent window
 * if one is used, starts AppLovinComp and subscribes to its events. A show stores the requester's
 * object and callback, CommonShow announces and starts it, and the end comes back through
 * OnFinishAds or OnInterDismissed, which clear that state. Until it is cleared and the screen is
 * free, Pending refuses another show. CheckReachability runs beside this and updates bHasInternet.
 */
#include "ads/publisher/AdsManager.h"

#include "ads/publisher/AppLovinComp.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"

bl::Handle<AdsManager> AdsManager::_instance;

namespace {
// A display error with either of these codes ends the show without a second try.
constexpr int c_error_no_retry_a = -5602;
constexpr int c_error_no_retry_b = -23;
}  // namespace

AdsManager& AdsManager::Instance(bl::Engine& engine) {
    if (AdsManager* manager = _instance.Get()) {
        return *manager;
    }
    engine.Log().Error("[Tarnwell] AdsManager wasn't created yet!");
    bl::GameObject& object = engine.CreateObject("AdsManager");
    object.AddComponent<AppLovinComp>();
    return object.AddComponent<AdsManager>();
}

double AdsManager::Now() const {
    return GetTime().TimeSinceStart();
}

void AdsManager::Start() {
    // A second manager destroys its own object and returns before it announces itself or starts
    // the plugin, so the first one stays in charge.
    if (_instance && _instance.Get() != this) {
        GetEngine().Destroy(GetGameObject());
        GetLog().Error("[Tarnwell] Two AdsManagers at the same time!");
        return;
    }
    _instance = bl::Handle<AdsManager>(this);
    // Only an object without a parent is marked here; a child lives as long as the object above
    // it.
    if (!GetGameObject().Parent()) {
        GetEngine().DontDestroyOnLoad(GetGameObject());
    }
    AppLovin = GetGameObject().GetComponent<AppLovinComp>();
    if (!AppLovin) {
        AppLovin = &GetGameObject().AddComponent<AppLovinComp>();
    }
    if (Announce) {
        Announce(*this);
    }
    if (bInitializeOnStart) {
        InitApplovin();
    }
}

void AdsManager::InitApplovin() {
    if (bUseTermsAndATT) {
        Terms = GetGameObject().GetComponent<ITermsAndATT>();
        if (Terms) {
            // The listener goes in before BeginPlay, because a player who accepted earlier may be
            // reported at once. _accepted lets only the first report through: a second one would
            // run Init again and subscribe every handler twice.
            Terms->EventOnTermsAccepted().AddListener(*this, [this] {
                if (!_accepted) {
                    _accepted = true;
                    InitApplovinInternal();
                }
            });
            Terms->BeginPlay();
            return;
        }
        GetLog().Warning("[Tarnwell] No consent window: the ads start without consent");
        bl::AdNetwork::Get(GetEngine()).SetHasUserConsent(false);
    }
    InitApplovinInternal();
}

void AdsManager::InitApplovinInternal() {
    // With Terms set, this point is reached from the accept event, so consent can be passed on as
    // given. It has to happen before Init starts the SDK.
    if (Terms) {
        bl::AdNetwork::Get(GetEngine()).SetHasUserConsent(true);
    }
    // LastInterShown is a time on the Now() clock. With the default of 30, an unforced
    // interstitial has to wait until Now() - 30 > 30, that is until more than 60 seconds after the
    // start.
    LastInterShown = CooldownBetweenInterstitials;
    AppLovin->Init(CustomSettings);
    // OnDestroy removes these listeners by position, so the order and the number of entries here
    // must match the list there.
    _handlerIds = {
        AppLovin->onFinishAdsEvent.AddListener(*this,
                                               [this](bool finished) { OnFinishAds(finished); }),
        AppLovin->onAdLoadedEvent.AddListener(*this,
                                              [this](bool rewarded) {
                                                  if (rewarded)
                                                      OnNewRewardedLoaded.Invoke();
                                              }),
        AppLovin->onInterDismissedEvent.AddListener(*this, [this] { OnInterDismissed(true); }),
        AppLovin->onErrorEvent.AddListener(
            *this, [this](const bl::AdNetworkInfo& info, const bl::AdNetworkError& e,
                          EAdType type) { OnError(info, e, type); }),
        AppLovin->onBannerRevenueEvent.AddListener(
            *this,
            [this](const std::string&, const bl::AdNetworkInfo&) {
                OnAdShown.Invoke(AdInfo{"banner", EAdType::BANNER, bHasInternet, "available"});
            }),
        AppLovin->onBannerLoadedEvent.AddListener(
            *this,
            [this](const std::string&, const bl::AdNetworkInfo* info, const bl::AdNetworkError*) {
                // A null info is how AppLovinComp reports a failed banner load. The failure is
                // still announced as an availability event, but only a loaded and permitted banner
                // counts as started.
                AdInfo banner{"banner", EAdType::BANNER, bHasInternet,
                              info ? "available" : "not_available"};
                OnAdAvailable.Invoke(banner);
                if (info && bCanShowBanner) {
                    OnAdStarted.Invoke(banner);
                }
            }),
    };
    bReady = true;
    // In the window the device's reachability comes from a real check, made once at start
    // (and again whenever a rewarded video is asked for and none is ready).
    if (FeedsDevice() && !_checking) {
        StartCoroutine(CheckReachability());
    }
    OnAdsManagerInitialized.Invoke();
}

void AdsManager::OnDestroy() {
    // The list is empty until InitApplovinInternal has run, so a manager destroyed before that has
    // nothing to remove.
    if (AppLovin && _handlerIds.size() == 6) {
        AppLovin->onFinishAdsEvent.RemoveListener(_handlerIds[0]);
        AppLovin->onAdLoadedEvent.RemoveListener(_handlerIds[1]);
        AppLovin->onInterDismissedEvent.RemoveListener(_handlerIds[2]);
        AppLovin->onErrorEvent.RemoveListener(_handlerIds[3]);
        AppLovin->onBannerRevenueEvent.RemoveListener(_handlerIds[4]);
        AppLovin->onBannerLoadedEvent.RemoveListener(_handlerIds[5]);
    }
    // A duplicate destroyed by Start also comes through here and must not clear the handle of the
    // manager that stays.
    if (_instance.Get() == this) {
        _instance.Reset();
    }
}

// Both fields are looked at because either can be set alone: a requester may pass an empty
// callback, and CurrentAdInfo is still set while the callback runs. A show asked from inside the
// callback is therefore answered NOT_LOADED.
bool AdsManager::Pending() const {
    // A video still on screen (its end already reported) counts too: the network would refuse
    // a second one, and the refusal must not end as a finished show.
    return CurrentAdInfo.has_value() || static_cast<bool>(CallbackPending) ||
           (AppLovin && AppLovin->IsShowing());
}

// OK means the show was taken on, not that a video is on screen: if readiness is lost inside
// CommonShow, the callback has already run with false when OK is returned.
AdsManager::EResultCode AdsManager::ShowRewarded(bl::GameObject* objectRef,
                                                 FinishCallback onFinishAds,
                                                 const std::string& placement) {
    if (!Exist()) {
        GetLog().Error("[Tarnwell] Ads Manager doesn't exist!");
        return EResultCode::ERROR;
    }
    if (Pending()) {
        return EResultCode::NOT_LOADED;
    }
    if (AppLovin && AppLovin->IsReady(EAdType::REWARDED)) {
        AdsInstigatorObj = bl::Handle<bl::GameObject>(objectRef);
        CallbackPending = std::move(onFinishAds);
        CommonShow(EAdType::REWARDED, placement);
        return EResultCode::OK;
    }
    // No video may mean no connection, so the device is checked. One check at a time is enough,
    // and _checking also stays set while an offline device is being asked again.
    if (!_checking) {
        StartCoroutine(CheckReachability());
    }
    return EResultCode::NOT_LOADED;
}

AdsManager::EResultCode AdsManager::ShowInter(bl::GameObject* objectRef,
                                              FinishCallback onAdDismissed,
                                              const std::string& placement) {
    return ShowInterCommon(objectRef, std::move(onAdDismissed), placement, false);
}

AdsManager::EResultCode AdsManager::ShowInterForced(bl::GameObject* objectRef,
                                                    FinishCallback onAdDismissed,
                                                    const std::string& placement) {
    return ShowInterCommon(objectRef, std::move(onAdDismissed), placement, true);
}

// The order of the checks decides the answer, and ShowInterWithSubstitution tries a rewarded video
// only on NOT_LOADED. A forced show skips the ads-free switch and the cooldown, but not the check
// for a pending show.
AdsManager::EResultCode AdsManager::ShowInterCommon(bl::GameObject* objectRef,
                                                    FinishCallback callback,
                                                    const std::string& placement, bool forced) {
    if (!Exist()) {
        GetLog().Error("[Tarnwell] Ads Manager doesn't exist!");
        return EResultCode::ERROR;
    }
    if (!forced && !bIntersOn) {
        return EResultCode::ADS_FREE;
    }
    // The comparison is strict: with a cooldown of 30 and a last show at 100, a request at 130 is
    // still refused and one at 130.5 goes on.
    if (!forced && !(Now() - LastInterShown > CooldownBetweenInterstitials)) {
        return EResultCode::ON_COOLDOWN;
    }
    if (Pending()) {
        return EResultCode::NOT_LOADED;
    }
    if (AppLovin && AppLovin->IsReady(EAdType::INTER)) {
        AdsInstigatorObj = bl::Handle<bl::GameObject>(objectRef);
        CallbackPending = std::move(callback);
        CommonShow(EAdType::INTER, placement);
        return EResultCode::OK;
    }
    return EResultCode::NOT_LOADED;
}

// The callback is passed by copy, so it is still usable for the second try. The suffix tells the
// two apart in reports: "shop" becomes "shop_i". An interstitial that was shown and dismissed
// calls back with true, just as a finished rewarded video does. If the first try failed because a
// show is pending, the second is refused for the same reason.
bool AdsManager::ShowRewardedWithSubstitution(bl::GameObject* go, FinishCallback callback,
                                              const std::string& placement) {
    if (!go) {
        return false;
    }
    EResultCode code = ShowRewarded(go, callback, placement);
    if (code == EResultCode::OK) {
        return true;
    }
    if (code == EResultCode::NOT_LOADED) {
        return ShowInterForced(go, callback, placement + "_i") == EResultCode::OK;
    }
    return false;
}

// Only a missing or blocked video leads to the rewarded one. ADS_FREE and ON_COOLDOWN return
// false, so a player without interstitials is not given a rewarded video instead.
bool AdsManager::ShowInterWithSubstitution(bl::GameObject* go, FinishCallback callback,
                                           const std::string& placement) {
    if (!go) {
        return false;
    }
    EResultCode code = ShowInter(go, callback, placement);
    if (code == EResultCode::OK) {
        return true;
    }
    if (code == EResultCode::NOT_LOADED) {
        return ShowRewarded(go, callback, placement + "_r") == EResultCode::OK;
    }
    return false;
}

void AdsManager::CommonShow(EAdType type, const std::string& placement) {
    // The single retry belongs to one show, so each new show gets it back.
    _retried = false;
    CurrentAdInfo = AdInfo{placement, type, true, "available"};
    // Listeners get a copy, which stays valid even if one of them causes CurrentAdInfo to change
    // or be cleared.
    AdInfo info = *CurrentAdInfo;
    OnAdAvailable.Invoke(info);
    OnAdStarted.Invoke(info);
    bool canShow = AppLovin->bInitialized && AppLovin->IsReady(type);
    if (!canShow) {
        // The network lost the video in between: end the show now rather than leave it pending.
        if (type == EAdType::REWARDED) {
            OnFinishAds(false);
        } else {
            OnInterDismissed(false);
        }
        return;
    }
    if (type == EAdType::REWARDED) {
        AppLovin->ShowRewarded(placement);
    } else {
        AppLovin->ShowInter(placement);
    }
}

// A cooldown of zero or less leaves LastInterShown alone, as there is no spacing to measure.
void AdsManager::RestartCooldown() {
    if (CooldownBetweenInterstitials > 0) {
        LastInterShown = Now();
    }
}

// Ends a rewarded show. The callback runs only while the requester's object still exists, since it
// may refer to that object; otherwise it is dropped. CurrentAdInfo is cleared before OnAdShown, so
// listeners no longer find this show in it.
void AdsManager::OnFinishAds(bool isFinished) {
    if (AdsInstigatorObj) {
        AdsInstigatorObj.Reset();
        FinishCallback callback = std::move(CallbackPending);
        // A moved-from std::function has no guaranteed state, so it is emptied explicitly; Pending
        // relies on that.
        CallbackPending = nullptr;
        if (callback) {
            callback(isFinished);
        }
    } else {
        CallbackPending = nullptr;
        GetLog().Error("[Tarnwell] Ads Instigator was destroyed or nulled");
    }
    if (CurrentAdInfo) {
        AdInfo info = *CurrentAdInfo;
        info.Availability = isFinished ? "watched" : "canceled";
        CurrentAdInfo.reset();
        OnAdShown.Invoke(info);
        RestartCooldown();
    }
}

// Ends an interstitial in the same order as OnFinishAds, but a vanished requester is not logged,
// the cooldown restarts even without a CurrentAdInfo, and Availability keeps the value it had.
void AdsManager::OnInterDismissed(bool shown) {
    if (AdsInstigatorObj) {
        AdsInstigatorObj.Reset();
        FinishCallback callback = std::move(CallbackPending);
        CallbackPending = nullptr;
        if (callback) {
            callback(shown);
        }
    } else {
        CallbackPending = nullptr;
    }
    RestartCooldown();
    if (CurrentAdInfo) {
        AdInfo info = *CurrentAdInfo;
        CurrentAdInfo.reset();
        OnAdShown.Invoke(info);
    }
}

void AdsManager::OnError(const bl::AdNetworkInfo& adInfo, const bl::AdNetworkError& error,
                         EAdType type) {
    // The details are copied before the show is ended or retried, because both change
    // CurrentAdInfo. An error outside a show is reported with the placement "unknown".
    AdInfo info =
        CurrentAdInfo ? *CurrentAdInfo : AdInfo{"unknown", type, bHasInternet, "available"};
    OnAdDisplayError.Invoke(adInfo, error, info);
    // For example, a first failure with code -1 may be retried and sets _retried; a second failure
    // of the same show finds it set and ends with false. A retry also needs another video ready at
    // that moment.
    bool retry = error.Code != c_error_no_retry_a && error.Code != c_error_no_retry_b && !_retried;
    if (type == EAdType::REWARDED) {
        // A rewarded retry also requires a waiting callback: without one nobody could receive the
        // reward. The interstitial branch has no such condition.
        if (retry && AppLovin->IsReady(EAdType::REWARDED) && CurrentAdInfo && CallbackPending) {
            _retried = true;
            CurrentAdInfo->Availability = "waited";
            OnAdAvailable.Invoke(*CurrentAdInfo);
            AppLovin->ShowRewarded(CurrentAdInfo->Placement);
        } else {
            OnFinishAds(false);
        }
    } else if (type == EAdType::INTER) {
        if (retry && AppLovin->IsReady(EAdType::INTER) && CurrentAdInfo) {
            _retried = true;
            CurrentAdInfo->Availability = "waited";
            OnAdAvailable.Invoke(*CurrentAdInfo);
            AppLovin->ShowInter(CurrentAdInfo->Placement);
        } else {
            OnInterDismissed(false);
        }
    }
}

// Asks once and, where FeedsDevice holds, keeps asking until the device is online. _checking stays
// true for the whole run, so callers that test it start no second loop.
bl::Routine AdsManager::CheckReachability() {
    _checking = true;
    // A header-only request to the fixed address: the device counts as online unless it ended
    // with a connection or protocol error (an unanswered one ends at the time-out). The
    // routine's frame keeps the response alive; the condition only looks at it.
    std::shared_ptr<const bl::WebResponse> response =
        GetEngine().Services().Web().Head(ReachabilityUrl, c_reachability_timeout);
    const bl::WebResponse* answer = response.get();
    co_await bl::WaitUntil{[answer] { return answer->Done(); }};
    bool online = Reached(*response);
    if (!online) {
        GetLog().Warning("[Tarnwell] Some problem with connection.");
    }
    if (CurrentAdInfo) {
        CurrentAdInfo->HasInternet = online;
        CurrentAdInfo->Availability = "not_available";
        OnAdAvailable.Invoke(*CurrentAdInfo);
    }
    bHasInternet = online;
    // With the real network (the window) an offline device is asked again every little while
    // until it is back, so loads and the video buttons come back by themselves.
    while (!online && FeedsDevice()) {
        // The wait counts real time, so a paused or slowed game does not delay the next check.
        co_await bl::WaitForSecondsRealtime{c_recheck_seconds};
        response = GetEngine().Services().Web().Head(ReachabilityUrl, c_reachability_timeout);
        // The assignment above may free the earlier response, so the pointer has to be taken anew
        // before the next wait looks at it.
        answer = response.get();
        co_await bl::WaitUntil{[answer] { return answer->Done(); }};
        online = Reached(*response);
        bHasInternet = online;
    }
    _checking = false;
}

bool AdsManager::FeedsDevice() const {
    const bl::WebRequests& web = GetEngine().Services().Web();
    return web.UsesNetwork() && bl::WebRequests::CanSend();
}

// More than a question: where FeedsDevice holds, each call also changes the device's reachability.
bool AdsManager::Reached(const bl::WebResponse& response) {
    bool online = response.Result() == bl::WebResult::Success;
    if (FeedsDevice()) {
        // The real answer is what the device's reachability says from now on: loads fail and
        // the "connection" of every ad report is false while it is offline. Headless runs keep
        // the scripted flag (their requests are answered from it).
        GetEngine().Services().Device().SetReachable(online);
    }
    return online;
}

void AdsManager::ToggleBanner(bool bShow, bl::BannerPosition newPosition) {
    if (!Exist()) {
        GetLog().Error("[Tarnwell] Ads Manager doesn't exist!");
        return;
    }
    // bCanShowBanner can only hold a banner back; a request to hide goes through whatever its
    // value.
    AppLovin->ToggleBanner(bShow && bCanShowBanner, newPosition);
}
