#pragma once
// The publisher's ad manager.
//
// AdsManager starts the local ad network (through AppLovinComp) once the consent window has
// been accepted, keeps a rewarded video, an interstitial and a banner loaded, shows a video on
// request and calls the requester back exactly once when it is over, spaces interstitials by a
// cooldown of game time, substitutes one full-screen format for the other, checks whether the
// device is online when no rewarded video is ready, and raises ad-information events for the
// publisher's analytics (OnAdAvailable, OnAdStarted, OnAdShown, OnAdDisplayError).
//
// One manager per process (Exist, Instance); both components sit on one object kept across
// scene loads. Mended so that nothing is left waiting:
//   - a show asked while another is pending answers NOT_LOADED and leaves the pending
//     requester's callback in place (it is not replaced and lost);
//   - a show that the network can no longer start ends at once (rewarded: false; interstitial:
//     closed) instead of leaving the requester pending;
//   - a display error is retried at most once per show.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ads/publisher/AdInfo.h"
#include "ads/publisher/AppLovinComp.h"
#include "ads/publisher/ITermsAndATT.h"
#include "ads/publisher/MAXCustomSettings.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Engine;
class WebResponse;
}  // namespace bl

// The manager's settings, from the "publisher" object of data/ads.json; what the file leaves
// out keeps these values (a missing file still asks for consent).
struct AdsManagerSettings {
    bool bInitializeOnStart = true;
    MAXCustomSettings CustomSettings;
    int CooldownBetweenInterstitials = 30;
    bool bUseTermsAndATT = true;
    bool bCanShowBanner = false;
    bool bIntersOn = true;
    // The reachability check's address.
    std::string ReachabilityUrl = "https://www.google.com";
};

class AdsManager : public bl::Component, public AdsManagerSettings {
public:
    enum class EResultCode { OK = 0, NOT_LOADED = 1, ADS_FREE = 2, ON_COOLDOWN = 3, ERROR = 4 };
    using FinishCallback = std::function<void(bool)>;
    static constexpr const char* c_version = "1.2.5";

    bool bHasInternet = true;
    ITermsAndATT* Terms = nullptr;
    AppLovinComp* AppLovin = nullptr;
    std::optional<AdInfo> CurrentAdInfo;
    double LastInterShown = 0;
    bl::Handle<bl::GameObject> AdsInstigatorObj;
    FinishCallback CallbackPending;
    bool bReady = false;

    bl::Event<> OnAdsManagerInitialized;
    bl::Event<> OnNewRewardedLoaded;
    bl::Event<const bl::AdNetworkInfo&, const bl::AdNetworkError&, const AdInfo&> OnAdDisplayError;
    bl::Event<const AdInfo&> OnAdShown;
    bl::Event<const AdInfo&> OnAdAvailable;
    bl::Event<const AdInfo&> OnAdStarted;

    static bool Exist() { return static_cast<bool>(_instance); }
    // The manager; without one, logs an error and creates an object "AdsManager" with one.
    static AdsManager& Instance(bl::Engine& engine);
    static AdsManager* Current() { return _instance.Get(); }
    static void ResetInstance() { _instance.Reset(); }
    // Called with the manager once it has become the one manager (before it starts the
    // plugin), so that listeners made before it (the publisher's analytics) can subscribe.
    static inline std::function<void(AdsManager&)> Announce;

    EResultCode ShowRewarded(bl::GameObject* objectRef, FinishCallback onFinishAds,
                             const std::string& placement);
    EResultCode ShowInter(bl::GameObject* objectRef, FinishCallback onAdDismissed,
                          const std::string& placement);
    EResultCode ShowInterForced(bl::GameObject* objectRef, FinishCallback onAdDismissed,
                                const std::string& placement);
    bool ShowRewardedWithSubstitution(bl::GameObject* go, FinishCallback callback,
                                      const std::string& placement);
    bool ShowInterWithSubstitution(bl::GameObject* go, FinishCallback callback,
                                   const std::string& placement);
    void ToggleBanner(bool bShow, bl::BannerPosition newPosition);

    // Starts the plugin (after the consent window when bUseTermsAndATT).
    void InitApplovin();
    // A reachability check is running.
    bool Checking() const { return _checking; }
    // The reachability check's time-out in seconds (its address is a setting).
    static constexpr double c_reachability_timeout = 3;
    // Seconds of real time between two checks while the real network is unreachable.
    static constexpr double c_recheck_seconds = 10;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void InitApplovinInternal();
    bool Pending() const;
    EResultCode ShowInterCommon(bl::GameObject* objectRef, FinishCallback callback,
                                const std::string& placement, bool forced);
    void CommonShow(EAdType type, const std::string& placement);
    void RestartCooldown();
    void OnFinishAds(bool isFinished);
    // The interstitial is over: `shown` false when it never made it to the screen (the
    // requester's callback hears false, so a rewarded request it served earns nothing).
    void OnInterDismissed(bool shown);
    void OnError(const bl::AdNetworkInfo& adInfo, const bl::AdNetworkError& error, EAdType type);
    bl::Routine CheckReachability();
    // Whether the check's answer says online; fed to the device when FeedsDevice.
    bool Reached(const bl::WebResponse& response);
    // The checks reach the real network (the window): their answers set the device's
    // reachability.
    bool FeedsDevice() const;
    double Now() const;

    static bl::Handle<AdsManager> _instance;
    std::vector<int> _handlerIds;
    bool _checking = false;
    bool _retried = false;
    bool _accepted = false;
};
