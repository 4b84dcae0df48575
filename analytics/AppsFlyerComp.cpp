/*
 * Starts AppsFlyer and forwards paid ad impressions to it. Awake fills the key, application id and
 * debug switch that Init hands to the client, so it must come first. Init subscribes to the ad
 * network last, when the service and its ad-revenue module have been started.
 */
#include "analytics/AppsFlyerComp.h"

#include "analytics/AdAnalyticsHooks.h"
#include "platform/runtime/Engine.h"
#include "platform/services/analytics/AnalyticsClients.h"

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
    // The network name goes out twice, as the monetization network and as a custom parameter.
    revenue.AdditionalParameters = {{"custom_AdUnitIdentifier", adInfo.AdUnitIdentifier},
                                    {"custom_NetworkName", adInfo.NetworkName}};
    bl::AnalyticsClients::Of(GetEngine()).AppsFlyer().LogAdRevenue(revenue);
}
