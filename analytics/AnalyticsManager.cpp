/*
 * Passes the game's custom events and the ad events to the AppMetrica component of a single
 * manager, held in the class-wide handle _instance. Awake claims that handle and, if
 * StartOnCreation is set, runs Init, which looks up the service components on the same object.
 * Until both have happened, Ready returns null and an event is dropped with an error in the log.
 * Start then offers the manager to the SubscribeToAdManager hook.
 */
#include "analytics/AnalyticsManager.h"

#include <string>

#include "analytics/AppMetricaComp.h"
#include "analytics/AppsFlyerComp.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/analytics/AnalyticsClients.h"

bl::AnalyticsParameters AdAttributes(const AnalyticsAdInfo& info) {
    return {{"ad_type", std::string(ToString(info.AdType))},
            {"placement", info.Placement},
            {"connection", info.HasInternet},
            {"result", info.Availability}};
}

bool AnalyticsManager::Exist() {
    return static_cast<bool>(_instance);
}

AnalyticsManager& AnalyticsManager::Instance(bl::Engine& engine) {
    if (AnalyticsManager* live = _instance.Get()) {
        return *live;
    }
    engine.Log().Error("AnalyticsManager wasn't created yet!");
    return engine.CreateObject("AnalyticsManager").AddComponent<AnalyticsManager>();
}

// The services are added before the manager, so they are already on the object when Awake runs
// Init. The other order could leave Init's lookups empty.
AnalyticsManager& AnalyticsManager::Create(bl::Engine& engine) {
    bl::GameObject& object = engine.CreateObject("AnalyticsManager");
    object.AddComponent<AppMetricaComp>();
    object.AddComponent<AppsFlyerComp>();
    return object.AddComponent<AnalyticsManager>();
}

// Clearing the handle keeps the next manager from being taken for a duplicate. The hook goes as
// well, so it has to be set again before a new manager starts.
void AnalyticsManager::ResetStatics() {
    _instance.Reset();
    SubscribeToAdManager = nullptr;
}

void AnalyticsManager::Awake() {
    // A second manager removes its whole object, service components included, and returns before
    // touching _instance, so the first one stays current and no second Init runs.
    if (Exist()) {
        GetEngine().Destroy(GetGameObject());
        GetLog().Error("Already have Analytics on scene!");
        return;
    }
    _instance = this;
    // The settings overwrite the member defaults, and must be read before StartOnCreation is
    // tested below.
    const auto& settings = bl::AnalyticsClients::Of(GetEngine()).Settings().Manager;
    StartOnCreation = settings.StartOnCreation;
    bSubscribeOnStart = settings.SubscribeOnStart;
    if (!GetGameObject().Parent()) {
        GetEngine().DontDestroyOnLoad(GetGameObject());
    }
    if (StartOnCreation) {
        Init();
    }
}

void AnalyticsManager::Start() {
    // Set before the hook runs, so WantsAdManager can already be true inside it. It is also set
    // when no hook is installed, which lets an ad manager made later see that this one is waiting.
    _started = true;
    if (bSubscribeOnStart && SubscribeToAdManager) {
        SubscribeToAdManager(*this);
    }
}

// The two lookups are independent: a missing AppMetrica component is logged and AppsFlyer is still
// initialised.
void AnalyticsManager::Init() {
    _appMetricaComp = GetGameObject().GetComponent<AppMetricaComp>();
    if (AppMetricaComp* metrica = _appMetricaComp.Get()) {
        metrica->Init();
        GetLog().Info("[Tarnwell] AppMetrica is INITIALIZED!");
    } else {
        GetLog().Error("[Tarnwell] AppMetrica is NOT INITIALIZED!");
    }
    _appsFlyerComp = GetGameObject().GetComponent<AppsFlyerComp>();
    if (AppsFlyerComp* flyer = _appsFlyerComp.Get()) {
        flyer->Init();
        GetLog().Info("[Tarnwell] AppsFlyer is INITIALIZED!");
    } else {
        GetLog().Error("[Tarnwell] AppsFlyer is NOT INITIALIZED!");
    }
}

// Checks the manager first and its component second, so the log tells a missing manager from one
// whose Init found no AppMetrica component or has not run. Callers must test for null.
AppMetricaComp* AnalyticsManager::Ready(bl::Engine& engine) {
    AnalyticsManager* manager = _instance.Get();
    if (!manager) {
        engine.Log().Error("[Tarnwell] Analytics Manager doesn't exist!");
        return nullptr;
    }
    AppMetricaComp* metrica = manager->_appMetricaComp.Get();
    if (!metrica) {
        engine.Log().Error("[Tarnwell] AppMetrica was not initialized!");
    }
    return metrica;
}

void AnalyticsManager::CustomEvent(bl::Engine& engine, std::string_view eventName,
                                   const bl::AnalyticsParameters& parameters,
                                   bool bSendEventsBuffer) {
    if (AppMetricaComp* metrica = Ready(engine)) {
        metrica->SendCustomEvent(eventName, parameters, bSendEventsBuffer);
    }
}

// The final false means ad events do not ask for the buffer to be sent.
void AnalyticsManager::SendAdEvent(std::string_view eventName, const AnalyticsAdInfo& info) {
    if (AppMetricaComp* metrica = Ready(GetEngine())) {
        metrica->SendCustomEvent(eventName, AdAttributes(info), false);
    }
}

void AnalyticsManager::OnAdAvailable(const AnalyticsAdInfo& info) {
    SendAdEvent("video_ads_available", info);
}

void AnalyticsManager::OnAdStarted(const AnalyticsAdInfo& info) {
    SendAdEvent("video_ads_started", info);
}

void AnalyticsManager::OnAdWatched(const AnalyticsAdInfo& info) {
    SendAdEvent("video_ads_watch", info);
}

// Either pointer may be null. A null record and an empty text are reported alike: with no adInfo,
// and an error whose Message is "timeout" and whose CodeName is empty, the event carries network
// "unknown", error_message "timeout" and error_code "NULL".
void AnalyticsManager::OnAdError(const AnalyticsNetworkAdInfo* adInfo,
                                 const AnalyticsAdError* error, const AnalyticsAdInfo& info) {
    AppMetricaComp* metrica = Ready(GetEngine());
    if (!metrica) {
        return;
    }
    auto orElse = [](const std::string& text, const char* fallback) {
        return text.empty() ? std::string(fallback) : text;
    };
    metrica->SendCustomEvent(
        "ad_display_error",
        {{"network", orElse(adInfo ? adInfo->NetworkName : std::string(), "unknown")},
         {"error_message", orElse(error ? error->Message : std::string(), "NULL")},
         {"error_code", orElse(error ? error->CodeName : std::string(), "NULL")},
         {"ad_load_failure_info", orElse(error ? error->LoadFailureInfo : std::string(), "NULL")},
         {"placement", info.Placement}},
        false);
}
