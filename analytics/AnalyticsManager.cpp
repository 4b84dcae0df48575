#include "analytics/AnalyticsManager.h"

#include "analytics/AdAnalyticsHooks.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/analytics/AnalyticsClients.h"

std::string_view AdTypeName(AnalyticsAdType type) {
    switch (type) {
        case AnalyticsAdType::rewarded:
            return "rewarded";
        case AnalyticsAdType::banner:
            return "banner";
        case AnalyticsAdType::interstitial:
            break;
    }
    return "interstitial";
}

std::string_view LatencyRange(long long milliseconds) {
    struct Row {
        long long Below;
        std::string_view Text;
    };
    static constexpr Row c_rows[] = {
        {1000, "<1"},        {6000, "1-5"},    {10000, "5-10"},  {15000, "10-15"},
        {20000, "15-20"},    {25000, "20-25"}, {30000, "25-30"}, {40000, "30-40"},
        {50000, "40-50"},    {60000, "50-60"}, {90000, "60-90"}, {120000, "90-120"},
        {180000, "120-180"},
    };
    for (const Row& row : c_rows) {
        if (milliseconds < row.Below) {
            return row.Text;
        }
    }
    return ">180";
}

bl::AnalyticsParameters AdAttributes(const AnalyticsAdInfo& info) {
    return {{"ad_type", std::string(AdTypeName(info.AdType))},
            {"placement", info.Placement},
            {"connection", info.HasInternet},
            {"result", info.Availability}};
}

// AppMetricaComp

void AppMetricaComp::Awake() {
    const auto& settings = bl::AnalyticsClients::Of(GetEngine()).Settings().AppMetrica;
    bSendAdRevenue = settings.SendAdRevenue;
    bSendLatencyEvents = settings.SendLatencyEvents;
    bLogEventsOnDevice = settings.LogEventsOnDevice;
}

void AppMetricaComp::Init() {
    _yandexMetrica = &bl::AnalyticsClients::Of(GetEngine()).AppMetrica();
    SubscribeToAdNetwork(*this);
}

void AppMetricaComp::SendCustomEvent(std::string_view eventName,
                                     const bl::AnalyticsParameters& parameters,
                                     bool bSendEventsBuffer) {
    if (!_yandexMetrica) {
        GetLog().Error("YandexMetrica instance is null");
    } else {
        _yandexMetrica->ReportEvent(eventName, parameters);
        if (bSendEventsBuffer) {
            _yandexMetrica->SendEventsBuffer();
        }
    }
    if (bLogEventsOnDevice) {
        std::string line = "Event: " + std::string(eventName) + " and params: ";
        for (const auto& [key, value] : parameters) {
            line += "\n" + key + ": " + bl::AnalyticsValueText(value);
        }
        GetLog().Info(line);
    }
}

void AppMetricaComp::OnAdRevenuePaid(const AnalyticsNetworkAdInfo& adInfo) {
    if (!bSendAdRevenue || !_yandexMetrica || !(adInfo.Revenue > 0)) {
        return;
    }
    _yandexMetrica->ReportAdRevenue(adInfo.Revenue, "USD");
}

void AppMetricaComp::OnAdLoaded(AnalyticsAdType type, const AnalyticsNetworkAdInfo& adInfo) {
    SendLoad("on_ad_loaded", type, adInfo);
}

void AppMetricaComp::OnAdLoadFailed(AnalyticsAdType type, const AnalyticsNetworkAdInfo& adInfo) {
    SendLoad("on_ad_load_fail", type, adInfo);
}

void AppMetricaComp::SendLoad(std::string_view eventName, AnalyticsAdType type,
                              const AnalyticsNetworkAdInfo& adInfo) {
    if (!bSendLatencyEvents) {
        return;
    }
    SendCustomEvent(eventName,
                    {{"latency", std::string(LatencyRange(adInfo.WaterfallLatencyMillis))},
                     {"waterfall_name", adInfo.WaterfallName},
                     {"ad_type", std::string(AdTypeName(type))}},
                    false);
}

// AppsFlyerComp

void AppsFlyerComp::Awake() {
    const auto& settings = bl::AnalyticsClients::Of(GetEngine()).Settings().AppsFlyer;
    AppsFlyerDevKey = settings.DevKey;
    AppID_IOs = settings.AppIdIos;
    bIsDebug = settings.IsDebug;
}

void AppsFlyerComp::Init() {
    auto& flyer = bl::AnalyticsClients::Of(GetEngine()).AppsFlyer();
    flyer.SetIsDebug(bIsDebug);
    flyer.InitSDK(AppsFlyerDevKey, AppID_IOs);
    flyer.StartSDK();
    flyer.StartAdRevenue(bIsDebug);
    SubscribeToAdNetwork(*this);
}

void AppsFlyerComp::OnAdRevenuePaid(const AnalyticsNetworkAdInfo& adInfo) {
    bl::AppsFlyerAdRevenue revenue;
    revenue.MonetizationNetwork = adInfo.NetworkName;
    revenue.MediationNetwork = "AppLovin";
    revenue.Currency = "USD";
    revenue.Revenue = adInfo.Revenue;
    revenue.AdditionalParameters = {{"custom_AdUnitIdentifier", adInfo.AdUnitIdentifier},
                                    {"custom_NetworkName", adInfo.NetworkName}};
    bl::AnalyticsClients::Of(GetEngine()).AppsFlyer().LogAdRevenue(revenue);
}

// AnalyticsManager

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

AnalyticsManager& AnalyticsManager::Create(bl::Engine& engine) {
    bl::GameObject& object = engine.CreateObject("AnalyticsManager");
    object.AddComponent<AppMetricaComp>();
    object.AddComponent<AppsFlyerComp>();
    return object.AddComponent<AnalyticsManager>();
}

void AnalyticsManager::ResetStatics() {
    _instance.Reset();
    SubscribeToAdManager = nullptr;
}

void AnalyticsManager::Awake() {
    if (Exist()) {
        GetEngine().Destroy(GetGameObject());
        GetLog().Error("Already have Analytics on scene!");
        return;
    }
    _instance = this;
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
    _started = true;
    if (bSubscribeOnStart && SubscribeToAdManager) {
        SubscribeToAdManager(*this);
    }
}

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
