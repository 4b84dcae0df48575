/*
 * Joins the ads code to analytics without either side using the other's record types: small
 * converters translate ad, network and error records on the way. InstallAdAnalyticsHooks fills
 * static hooks that the ads code and the two managers call, each tied to one engine run where it
 * needs the engine. Connect links the analytics manager to the ad manager and is reached from two
 * hooks, one for each order of creation. The SubscribeToAdNetwork overloads bypass both managers
 * and listen to the ad network directly.
 */
#include "analytics/AdAnalyticsHooks.h"

#include "ads/AdAnalytics.h"
#include "ads/publisher/AdsManager.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/AppMetricADSEvents.h"
#include "analytics/AppMetricaComp.h"
#include "analytics/AppsFlyerComp.h"
#include "analytics/IntersitialEvent.h"
#include "analytics/RewardedEvent.h"
#include "analytics/TarnwellAnalyticsEventSender.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/analytics/AnalyticsClients.h"

namespace {
AnalyticsAdInfo FromAdInfo(const AdInfo& info) {
    return {info.Placement, ToAdType(info.AdType), info.HasInternet, info.Availability};
}

AnalyticsNetworkAdInfo FromNetworkInfo(const bl::AdNetworkInfo& info) {
    AnalyticsNetworkAdInfo out;
    out.NetworkName = info.NetworkName;
    out.AdUnitIdentifier = info.AdUnitIdentifier;
    out.Revenue = info.Revenue;
    out.WaterfallLatencyMillis = static_cast<long long>(info.LatencyMillis);
    out.WaterfallName = "default";
    return out;
}

// Gives the name that goes into AnalyticsAdError::CodeName. A code without a case here is reported
// as "Unspecified", so a new network error needs its own case to be told apart.
std::string ErrorCodeName(int code) {
    switch (code) {
        case bl::c_ad_error_no_fill:
            return "NoFill";
        case bl::c_ad_error_no_network:
            return "NoNetwork";
        case bl::c_ad_error_already_showing:
            return "FullscreenAdAlreadyShowing";
        case bl::c_ad_error_not_ready:
            return "FullscreenAdNotReady";
        case bl::c_ad_error_display_failed:
            return "AdDisplayFailedError";
        default:
            return "Unspecified";
    }
}

// The engine of the run the hooks were installed for, while that run lasts.
struct Run {
    // A raw pointer that must be read through Get: Alive watches the engine's AnalyticsClients,
    // and once that has expired Get returns null instead of a dangling engine. Each hook holds its
    // own copy of this struct, because the hooks are static and can outlive the run.
    bl::Engine* Engine = nullptr;
    bl::LifeWatch Alive;
    bl::Engine* Get() const { return Alive.expired() ? nullptr : Engine; }
};
}  // namespace

void InstallAdAnalyticsHooks(bl::Engine& engine) {
    Run run{&engine, bl::AnalyticsClients::Of(engine).Life()};
    // The two attach hooks capture no run, since they work only on the object they are given.
    AdAnalytics::AttachAppMetricADSEvents = [](bl::GameObject& object) -> IAdAnalytic& {
        return object.AddComponent<AppMetricADSEvents>();
    };
    AdAnalytics::AttachTarnwellAnalyticsEventSender = [](bl::GameObject& object) -> IAdAnalytic& {
        return object.AddComponent<TarnwellAnalyticsEventSender>();
    };
    AdAnalytics::ReportRewardedEvent = [run] {
        if (bl::Engine* e = run.Get()) {
            // A new counter object for each report is enough, because the count is read from
            // storage. With 3 stored, this report writes 4 and sends "Rewarded_Video"; 4 is even
            // and not above 20, so the numbered event goes out as well.
            RewardedEvent(*e).ReportEvent();
        }
    };
    AdAnalytics::ReportIntersitialEvent = [run] {
        if (bl::Engine* e = run.Get()) {
            IntersitialEvent(*e).ReportEvent();
        }
    };
    AdAnalytics::LogAdImpression = [run](const AdImpression& impression) {
        if (bl::Engine* e = run.Get()) {
            bl::AnalyticsClients::Of(*e).Firebase().LogEvent(
                "ad_impression", {{"adUnitIdentifier", impression.AdUnitIdentifier},
                                  {"currency", impression.Currency},
                                  {"networkName", impression.NetworkName},
                                  {"value", impression.Value}});
        }
    };
    AnalyticsManager::SubscribeToAdManager = [](AnalyticsManager& manager) {
        // With no ad manager yet nothing is connected here, and the Announce hook below makes the
        // connection when one appears.
        if (AdsManager* ads = AdsManager::Current()) {
            Connect(manager, *ads);
        }
    };
    // The ad manager made after the analytics manager's start (the loading scene builds it
    // after the application made the analytics) subscribes the analytics manager itself.
    AdsManager::Announce = [run](AdsManager& ads) {
        if (!run.Get()) {
            return;
        }
        // An analytics manager that does not ask for the ad manager is left unconnected.
        if (AnalyticsManager* manager = AnalyticsManager::Current();
            manager && manager->WantsAdManager()) {
            Connect(*manager, ads);
        }
    };
}

namespace {
// The pair last connected, so that neither order of creation subscribes the handlers twice.
bl::Handle<AnalyticsManager> s_connectedAnalytics;
// Handles rather than raw pointers, so that a new manager placed at a destroyed one's address is
// not taken for the old one.
bl::Handle<AdsManager> s_connectedAds;
}  // namespace

// Only the memory of the pair is cleared: no listener is removed, and the next Connect subscribes
// whichever pair it is given.
void ResetAdAnalyticsHooks() {
    s_connectedAnalytics.Reset();
    s_connectedAds.Reset();
}

void Connect(AnalyticsManager& manager, AdsManager& ads) {
    // Both halves must match the latest pair. After Connect(A, B), a second Connect(A, B) returns
    // here, while Connect(A, C) goes on and subscribes A to C.
    if (s_connectedAnalytics.Get() == &manager && s_connectedAds.Get() == &ads) {
        return;
    }
    s_connectedAnalytics = bl::Handle<AnalyticsManager>(&manager);
    s_connectedAds = bl::Handle<AdsManager>(&ads);
    ads.OnAdAvailable.AddListener(
        manager, [&manager](const AdInfo& info) { manager.OnAdAvailable(FromAdInfo(info)); });
    ads.OnAdShown.AddListener(
        manager, [&manager](const AdInfo& info) { manager.OnAdWatched(FromAdInfo(info)); });
    ads.OnAdDisplayError.AddListener(manager, [&manager](const bl::AdNetworkInfo& adInfo,
                                                         const bl::AdNetworkError& error,
                                                         const AdInfo& info) {
        AnalyticsNetworkAdInfo network = FromNetworkInfo(adInfo);
        AnalyticsAdError failure{error.Message, ErrorCodeName(error.Code), error.AdLoadFailureInfo};
        // Both pointers refer to locals that end with this call, so the handler must copy whatever
        // it wants to keep.
        manager.OnAdError(&network, &failure, FromAdInfo(info));
    });
    ads.OnAdStarted.AddListener(
        manager, [&manager](const AdInfo& info) { manager.OnAdStarted(FromAdInfo(info)); });
}

void SubscribeToAdNetwork(AppMetricaComp& metrica) {
    bl::AdNetwork& network = bl::AdNetwork::Get(metrica.GetEngine());
    for (bl::AdType format : {bl::AdType::interstitial, bl::AdType::rewarded, bl::AdType::banner}) {
        bl::AdNetworkEvents& events = network.EventsOf(format);
        // The two flags are read once, at subscription; changing them afterwards neither adds nor
        // removes a listener.
        if (metrica.bSendAdRevenue) {
            events.RevenuePaid.AddListener(
                metrica, [&metrica](const std::string&, const bl::AdNetworkInfo& info) {
                    metrica.OnAdRevenuePaid(FromNetworkInfo(info));
                });
        }
        if (metrica.bSendLatencyEvents) {
            // The format is captured because the notification carries only the unit and the ad's
            // information, not the kind of ad.
            events.Loaded.AddListener(
                metrica, [&metrica, format](const std::string&, const bl::AdNetworkInfo& info) {
                    metrica.OnAdLoaded(format, FromNetworkInfo(info));
                });
            events.LoadFailed.AddListener(
                metrica, [&metrica, format](const std::string&, const bl::AdNetworkError& error) {
                    // A failed load brings an error but no ad information, so the network name and
                    // unit stay empty and the revenue zero; only the latency is known.
                    AnalyticsNetworkAdInfo info;
                    info.WaterfallLatencyMillis = static_cast<long long>(error.LatencyMillis);
                    info.WaterfallName = "default";
                    metrica.OnAdLoadFailed(format, info);
                });
        }
    }
}

void SubscribeToAdNetwork(AppsFlyerComp& flyer) {
    bl::AdNetwork& network = bl::AdNetwork::Get(flyer.GetEngine());
    // The local network has no medium rectangles; the other three formats pay.
    for (bl::AdType format : {bl::AdType::interstitial, bl::AdType::rewarded, bl::AdType::banner}) {
        // No flag is consulted here, unlike in the AppMetrica overload: calling this function is
        // enough to have revenue reported.
        network.EventsOf(format).RevenuePaid.AddListener(
            flyer, [&flyer](const std::string&, const bl::AdNetworkInfo& info) {
                flyer.OnAdRevenuePaid(FromNetworkInfo(info));
            });
    }
}
