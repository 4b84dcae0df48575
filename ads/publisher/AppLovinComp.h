#pragma once
// AppLovinComp: the publisher's network component. It starts the local ad network with the SDK
// key of its settings, keeps a rewarded video, an interstitial and (when asked) a banner loaded,
// reloading each after it is shown or after a failed load, shows them and turns the network's
// notifications into its own events for the ad manager (AdsManager).

#include <optional>
#include <string>
#include <vector>

#include "ads/publisher/AdInfo.h"
#include "ads/publisher/MAXCustomSettings.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

class AppLovinComp : public bl::Component {
public:
    std::optional<bl::AdNetworkInfo> ShowedInfo;
    MAXCustomSettings Settings;
    std::string RewardedID, BannerID, InterstitialID;
    bool bInitialized = false;
    bool bShowDebug = false;
    // Whether the device counts as a handheld for the tier keyword (desktops are not).
    bool IsHandheld = false;
    std::optional<std::vector<std::string>> Keywords;

    bl::Event<bool> onFinishAdsEvent;
    bl::Event<const bl::AdNetworkInfo&, const bl::AdNetworkError&, EAdType> onErrorEvent;
    bl::Event<> onInterDismissedEvent;
    bl::Event<> OnBannerInitialized;
    bl::Event<bool> onAdLoadedEvent;
    // Unit, then the ad (loaded) or the error (failed); the other is null.
    bl::Event<const std::string&, const bl::AdNetworkInfo*, const bl::AdNetworkError*>
        onBannerLoadedEvent;
    bl::Event<const std::string&, const bl::AdNetworkInfo&> onBannerRevenueEvent;

    static constexpr double c_reload_seconds = 3;

    void Init(const MAXCustomSettings& settings);
    bool IsReady(EAdType type);
    void ShowRewarded(const std::string& placement);
    void ShowInter(const std::string& placement);
    void ToggleBanner(bool show, bl::BannerPosition position);
    void ShowMediationDebugger();
    // A full-screen ad is on screen (also after its end was reported, until it closes).
    bool IsShowing() const;

private:
    bl::AdNetwork& Network() const;
    void OnPluginInitialized();
    void LoadRewarded();
    void LoadInter();
    std::string TierKeyword() const;
};
