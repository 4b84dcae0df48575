#include "analytics/AdEvents.h"

#include <limits>

#include "analytics/DayEventHelper.h"
#include "model/Keys.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/services/analytics/AnalyticsClients.h"

namespace {
int Increment(int value) {
    return value < std::numeric_limits<int>::max() ? value + 1 : value;
}
}  // namespace

int CountedAdEvent::Count() {
    // Always the stored count: another counter object may have counted since this one last
    // looked, and a stale cache would write a smaller count back.
    _count = _key.Read(GetEngine());
    return _count;
}

void CountedAdEvent::SetCount(int count) {
    _count = count;
    _key.Write(GetEngine(), count);
}

void RewardedEvent::ReportEvent() {
    SetCount(Increment(Count()));
    int n = _count;
    GetEngine().Log().Info("RewardedEvent: " + std::to_string(n));
    SendEvent("Rewarded_Video", n);
    if (n % 2 != 0 || n > 20) {
        return;
    }
    SendEvent(NumberedEventName("RV", n), n);
    if (DayEventHelper::IsInstallDate(GetEngine())) {
        SendEvent(NumberedEventName("RV", n, "d0"), n);
    }
}

void IntersitialEvent::ReportEvent() {
    SetCount(Increment(Count()));
    int n = _count;
    SendEvent("Interstitial_Video", n);
    if (n % 2 == 0 && n <= 10 && DayEventHelper::IsInstallDate(GetEngine())) {
        SendEvent(NumberedEventName("IT", n, "d0"), n);
    }
    if (n % 5 == 0 && n <= 50) {
        SendEvent(NumberedEventName("IT", n), n);
    }
}

bool AppMetricADSEvents::ConnectionStatus() {
    return GetEngine().Services().Device().Reachable();
}

void AppMetricADSEvents::Send(std::string_view eventName, AdType adType, std::string placement,
                              AdResult result) {
    bool connection = ConnectionStatus();
    bl::AnalyticsClients::Of(GetEngine())
        .AppMetrica()
        .ReportEvent(eventName, {{"ad_type", std::string(ToString(adType))},
                                 {"placement", std::move(placement)},
                                 {"result", std::string(ToString(result))},
                                 {"connection", connection}});
}

void AppMetricADSEvents::VideoAdsAvailable(AdType adType, const std::string& placement,
                                           AdResult result) {
    Send("video_ads_available", adType, placement, result);
}

void AppMetricADSEvents::VideoAdsStarted(AdType adType, const std::string& placement,
                                         AdResult result) {
    Send("video_ads_started", adType, placement, result);
}

void AppMetricADSEvents::VideoAdsWatch(AdType adType, const std::string& placement, AdResult result,
                                       const AdRevenue& revenue) {
    std::string suffix = adType == AdType::interstitial ? "_i"
                         : adType == AdType::rewarded   ? "_r"
                                                        : "";
    Send("video_ads_watch", adType, placement + suffix, result);
    if (revenue.Micros > 0) {
        // Whole millionths print back as the same decimal digits.
        bl::AnalyticsClients::Of(GetEngine())
            .AppMetrica()
            .ReportAdRevenue(static_cast<double>(revenue.Micros) / 1e6, revenue.Currency);
    }
}

bool TarnwellAnalyticsEventSender::ConnectionStatus() {
    return GetEngine().Services().Device().Reachable();
}

void TarnwellAnalyticsEventSender::VideoAdsWatch(AdType /*adType*/,
                                                 const std::string& /*placement*/,
                                                 AdResult /*result*/,
                                                 const AdRevenue& /*revenue*/) {
    // Views are counted once per video, when the network hides one it showed (the adapter's
    // hidden notification): a finish callback also comes for a show that never made it to the
    // screen, and counting both would count every video twice.
}

void AppMetricSkinTrack::UnlockNewSkin(SkinType skinType) {
    Report(GetEngine(), skinType);
}

void AppMetricSkinTrack::Report(bl::Engine& engine, SkinType skinType) {
    std::string name(SkinTypeName(skinType));
    bl::AnalyticsClients::Of(engine).AppMetrica().ReportEvent(
        "skin_unlock", {{"skin_type", name},
                        {"skin_name", "new_" + name},
                        {"skin_rarity", std::string("common")},
                        {"unlock_type", std::string("random_currency")}});
}
