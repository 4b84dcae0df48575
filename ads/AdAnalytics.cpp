/*
 * Each call looks at its hook at that moment: an installed hook takes the call, and otherwise an
 * attach call adds a NullAdAnalytic and a report does nothing. Installing a hook later changes
 * later calls but does not replace a sink already attached.
 */
#include "ads/AdAnalytics.h"

#include "ads/NullAdAnalytic.h"
#include "platform/runtime/GameObject.h"

AdAnalytics::Attach AdAnalytics::AttachAppMetricADSEvents;
AdAnalytics::Attach AdAnalytics::AttachTarnwellAnalyticsEventSender;
std::function<void()> AdAnalytics::ReportRewardedEvent;
std::function<void()> AdAnalytics::ReportIntersitialEvent;
std::function<void(const AdImpression&)> AdAnalytics::LogAdImpression;

void AdAnalytics::Reset() {
    AttachAppMetricADSEvents = {};
    AttachTarnwellAnalyticsEventSender = {};
    ReportRewardedEvent = {};
    ReportIntersitialEvent = {};
    LogAdImpression = {};
}

IAdAnalytic& AdAnalytics::AttachDirectSink(bl::GameObject& object) {
    // An empty std::function throws when called, hence the test. The fallback component gives
    // adapters a real reference, so they need no null case.
    if (AttachAppMetricADSEvents) {
        return AttachAppMetricADSEvents(object);
    }
    return object.AddComponent<NullAdAnalytic>();
}

IAdAnalytic& AdAnalytics::AttachPublisherSink(bl::GameObject& object) {
    if (AttachTarnwellAnalyticsEventSender) {
        return AttachTarnwellAnalyticsEventSender(object);
    }
    return object.AddComponent<NullAdAnalytic>();
}

void AdAnalytics::RewardedViewed() {
    // Without a hook the view is dropped, not queued for later.
    if (ReportRewardedEvent) {
        ReportRewardedEvent();
    }
}

void AdAnalytics::InterstitialViewed() {
    if (ReportIntersitialEvent) {
        ReportIntersitialEvent();
    }
}

void AdAnalytics::Impression(const AdImpression& impression) {
    if (LogAdImpression) {
        LogAdImpression(impression);
    }
}
