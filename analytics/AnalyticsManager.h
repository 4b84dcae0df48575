#pragma once
// AnalyticsManager: the publisher's analytics manager (TarnwellAnalytics). On its object, kept
// across scene loads, live its two service components: AppMetricaComp (AppMetrica: custom
// events, ad events, load latencies, ad revenue) and AppsFlyerComp (attribution and ad revenue).
// The game's custom events arrive through CustomEvent; the ads code calls the ad handlers.
// The switches and keys that the scene data would hold come from data/analytics.json.

#include <functional>
#include <string_view>

#include "analytics/AdAnalyticsTypes.h"
#include "analytics/AppMetricaComp.h"
#include "analytics/AppsFlyerComp.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/services/analytics/AnalyticsLog.h"

// The ad attributes of the publisher's ad information: ad_type, placement, connection, result.
bl::AnalyticsParameters AdAttributes(const AnalyticsAdInfo& info);

class AnalyticsManager : public bl::Component {
public:
    static constexpr std::string_view c_version = "1.0.4";

    bool StartOnCreation = true;
    bool bSubscribeOnStart = true;

    // Whether a manager exists.
    static bool Exist();
    // The manager, or null.
    static AnalyticsManager* Current() { return _instance.Get(); }
    // The manager; when none exists, reports it and makes a bare one.
    static AnalyticsManager& Instance(bl::Engine& engine);
    // The game's custom events, to AppMetrica (the buffer sent only when asked).
    static void CustomEvent(bl::Engine& engine, std::string_view eventName,
                            const bl::AnalyticsParameters& parameters, bool bSendEventsBuffer);
    // Makes the manager's object as the scenes set it up: the two service components, then
    // the manager, kept across scene loads.
    static AnalyticsManager& Create(bl::Engine& engine);
    // Called before the first frame when bSubscribeOnStart: the ads code sets it to subscribe
    // the handlers below to its ad manager (OnAdAvailable, OnAdShown, OnAdDisplayError,
    // OnAdStarted, in that order). An ad manager made later subscribes this manager itself
    // when it announces itself, so the order in which the two are made does not matter.
    static inline std::function<void(AnalyticsManager&)> SubscribeToAdManager;
    // Whether the handlers are to be subscribed (bSubscribeOnStart) and the manager has
    // passed its start.
    bool WantsAdManager() const { return bSubscribeOnStart && _started; }
    // Forgets the class-wide state (tests).
    static void ResetStatics();

    void Init();
    AppMetricaComp* AppMetrica() const { return _appMetricaComp.Get(); }
    AppsFlyerComp* AppsFlyer() const { return _appsFlyerComp.Get(); }

    // The ad manager's events.
    void OnAdAvailable(const AnalyticsAdInfo& info);
    void OnAdStarted(const AnalyticsAdInfo& info);
    void OnAdWatched(const AnalyticsAdInfo& info);
    // `adInfo` and `error` are null when the network gave none.
    void OnAdError(const AnalyticsNetworkAdInfo* adInfo, const AnalyticsAdError* error,
                   const AnalyticsAdInfo& info);

protected:
    void Awake() override;
    void Start() override;

private:
    // The manager's AppMetrica component, or null after reporting why not.
    static AppMetricaComp* Ready(bl::Engine& engine);
    void SendAdEvent(std::string_view eventName, const AnalyticsAdInfo& info);

    static inline bl::Handle<AnalyticsManager> _instance;
    bool _started = false;
    bl::Handle<AppMetricaComp> _appMetricaComp;
    bl::Handle<AppsFlyerComp> _appsFlyerComp;
};
