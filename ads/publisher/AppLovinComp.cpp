/*
 * Turns the network's events into the few the manager listens to, and keeps asking for a rewarded
 * video and an interstitial. Init sets the key and starts the SDK; its answer runs
 * OnPluginInitialized, which subscribes for each enabled format, asks for the first loads and sets
 * bInitialized last. Until then IsReady is false, and ShowRewarded, ShowInter and ToggleBanner do
 * nothing. ShowedInfo links the rewarded handlers, so that one video reports one end.
 */
#include "ads/publisher/AppLovinComp.h"

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

bl::AdNetwork& AppLovinComp::Network() const {
    return bl::AdNetwork::Get(GetEngine());
}

void AppLovinComp::Init(const MAXCustomSettings& settings) {
    Settings = settings;
    // Without a key nothing is started: bInitialized stays false, so IsReady keeps answering
    // false.
    if (Settings.SDKKey.empty()) {
        GetLog().Error("[Tarnwell] Cant init SDK with a null SDK key!");
        return;
    }
    bl::AdNetwork& network = Network();
    // Subscribed before InitializeSdk, so the answer is not missed even if it comes during that
    // call. Each call of Init adds another listener, so it is meant to run once.
    network.SdkInitialized.AddListener(*this, [this] { OnPluginInitialized(); });
    network.SetSdkKey(Settings.SDKKey);
    network.InitializeSdk();
    network.SetVerboseLogging(bShowDebug);
    // Keywords set beforehand are kept. Otherwise one is made from the device kind, "tier:lower"
    // on a handheld and "tier:upper" elsewhere.
    if (!Keywords) {
        Keywords = std::vector<std::string>{"tier:" + TierKeyword()};
    }
    network.SetTargetingKeywords(*Keywords);
}

std::string AppLovinComp::TierKeyword() const {
    // A handheld's memory and screen are not known on this platform: it counts as "lower".
    return IsHandheld ? "lower" : "upper";
}

void AppLovinComp::OnPluginInitialized() {
    bl::AdNetwork& network = Network();
    if (Settings.bShowMediationDebugger) {
        network.ShowMediationDebugger();
    }
    if (Settings.bUseBanners) {
        // Both load outcomes go out through one event: a success carries info and a null error, a
        // failure the reverse. Listeners tell them apart by the null pointer.
        network.Banner.Loaded.AddListener(
            *this, [this](const std::string& unit, const bl::AdNetworkInfo& info) {
                onBannerLoadedEvent.Invoke(unit, &info, nullptr);
            });
        network.Banner.LoadFailed.AddListener(
            *this, [this](const std::string& unit, const bl::AdNetworkError& e) {
                onBannerLoadedEvent.Invoke(unit, nullptr, &e);
            });
        network.Banner.RevenuePaid.AddListener(
            *this, [this](const std::string& unit, const bl::AdNetworkInfo& info) {
                onBannerRevenueEvent.Invoke(unit, info);
            });
        if (Settings.BannerID.empty()) {
            GetLog().Error("[Tarnwell] Banner ID in Settings is Empty!");
        } else {
            BannerID = Settings.BannerID;
        }
        network.CreateBanner(BannerID, bl::BannerPosition::BottomCenter, Settings.BannerBackground);
        OnBannerInitialized.Invoke();
    }
    if (Settings.bUseRewardeds) {
        auto& events = network.Rewarded;
        events.Loaded.AddListener(*this, [this](const std::string&, const bl::AdNetworkInfo& info) {
            onAdLoadedEvent.Invoke(true);
            ShowedInfo = info;
        });
        // A failed load is tried again after a pause rather than at once, so an offline device
        // does not ask in a tight loop. Each further failure schedules the next try.
        events.LoadFailed.AddListener(*this, [this](const std::string&, const bl::AdNetworkError&) {
            Invoke("LoadRewarded", c_reload_seconds, [this] { LoadRewarded(); });
        });
        events.Displayed.AddListener(
            *this,
            [this](const std::string&, const bl::AdNetworkInfo& info) { ShowedInfo = info; });
        // ShowedInfo still set here means that no reward came, so the video was closed early and
        // ends with false. After a reward it is already empty, and a second end is not reported.
        events.Hidden.AddListener(*this, [this](const std::string&, const bl::AdNetworkInfo&) {
            if (ShowedInfo) {
                ShowedInfo.reset();
                onFinishAdsEvent.Invoke(false);
            }
            LoadRewarded();
        });
        events.DisplayFailed.AddListener(*this,
                                         [this](const std::string&, const bl::AdNetworkError& error,
                                                const bl::AdNetworkInfo& info) {
                                             onErrorEvent.Invoke(info, error, EAdType::REWARDED);
                                             ShowedInfo.reset();
                                             LoadRewarded();
                                         });
        // The reward reports the end of the show before the video is hidden. Clearing ShowedInfo
        // first is what keeps the Hidden handler quiet: a fully watched video sends true here and
        // nothing there.
        events.ReceivedReward.AddListener(*this,
                                          [this](const std::string&, const bl::AdNetworkInfo&) {
                                              bool earned = ShowedInfo.has_value();
                                              ShowedInfo.reset();
                                              onFinishAdsEvent.Invoke(earned);
                                          });
        LoadRewarded();
    }
    if (Settings.bUseInters) {
        auto& events = network.Interstitial;
        events.Loaded.AddListener(*this, [this](const std::string&, const bl::AdNetworkInfo&) {
            onAdLoadedEvent.Invoke(false);
        });
        events.LoadFailed.AddListener(*this, [this](const std::string&, const bl::AdNetworkError&) {
            GetLog().Warning("OnInterstitialFailedEvent");
            Invoke("LoadInter", c_reload_seconds, [this] { LoadInter(); });
        });
        // No flag is needed as for rewarded videos: an interstitial has no reward event, so being
        // hidden is its only normal end.
        events.Hidden.AddListener(*this, [this](const std::string&, const bl::AdNetworkInfo&) {
            LoadInter();
            onInterDismissedEvent.Invoke();
        });
        events.DisplayFailed.AddListener(*this,
                                         [this](const std::string&, const bl::AdNetworkError& error,
                                                const bl::AdNetworkInfo& info) {
                                             LoadInter();
                                             onErrorEvent.Invoke(info, error, EAdType::INTER);
                                             GetLog().Warning("InterstitialFailedToDisplayEvent");
                                         });
        LoadInter();
    }
    GetLog().Info("[Tarnwell] AppLovin is initialized");
    // Set last, so IsReady starts to answer only when the handlers are in place and the loads have
    // been asked for.
    bInitialized = true;
}

// Copies the unit name from the settings into RewardedID, which IsReady and ShowRewarded use; a
// load therefore has to come before them. With an empty setting RewardedID keeps its former value.
void AppLovinComp::LoadRewarded() {
    if (Settings.RewardedID.empty()) {
        GetLog().Error("[Tarnwell] Rewarded ID in Settings is Empty!");
    } else {
        RewardedID = Settings.RewardedID;
    }
    Network().LoadRewardedAd(RewardedID);
}

void AppLovinComp::LoadInter() {
    if (Settings.InterstitialID.empty()) {
        GetLog().Error("[Tarnwell] Interstitial ID in Settings is Empty!");
    } else {
        InterstitialID = Settings.InterstitialID;
    }
    Network().LoadInterstitial(InterstitialID);
}

bool AppLovinComp::IsReady(EAdType type) {
    if (!bInitialized) {
        return false;
    }
    switch (type) {
        case EAdType::REWARDED:
            return Network().IsRewardedAdReady(RewardedID);
        case EAdType::INTER:
            return Network().IsInterstitialReady(InterstitialID);
        // Banners are switched by ToggleBanner and never go through the show calls, so they are
        // not reported as ready.
        case EAdType::BANNER:
            return false;
    }
    return false;
}

// Does nothing when no video is ready, and raises no event either. A caller with a waiting
// requester must check IsReady first, as the manager does, or that requester would hear nothing.
void AppLovinComp::ShowRewarded(const std::string& placement) {
    if (bInitialized && IsReady(EAdType::REWARDED)) {
        Network().ShowRewardedAd(RewardedID, placement);
    }
}

void AppLovinComp::ShowInter(const std::string& placement) {
    if (bInitialized && IsReady(EAdType::INTER)) {
        Network().ShowInterstitial(InterstitialID, placement);
    }
}

void AppLovinComp::ToggleBanner(bool show, bl::BannerPosition position) {
    if (!bInitialized) {
        return;
    }
    if (show) {
        // The position is set before the banner is shown, so it does not appear in its old place
        // first. Hiding ignores the position.
        Network().UpdateBannerPosition(BannerID, position);
        Network().ShowBanner(BannerID);
    } else {
        Network().HideBanner(BannerID);
    }
}

bool AppLovinComp::IsShowing() const {
    return bInitialized && Network().IsShowing();
}

void AppLovinComp::ShowMediationDebugger() {
    Network().ShowMediationDebugger();
}
