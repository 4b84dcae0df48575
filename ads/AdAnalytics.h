#pragma once
// Where the analytics subsystem plugs into the ads. The ad adapters attach their analytics
// sink and report view counts and paid impressions through these hooks; analytics installs its
// own functions at start-up. Until then (and after Reset) the sinks are NullAdAnalytic and the
// reports go nowhere.
//
//   AttachAppMetricADSEvents            the direct adapter's sink (attach AppMetricADSEvents)
//   AttachTarnwellAnalyticsEventSender  the publisher adapter's sink
//   ReportRewardedEvent                 a new RewardedEvent's ReportEvent() (rewarded hidden)
//   ReportIntersitialEvent              a new IntersitialEvent's ReportEvent() (inter hidden)
//   LogAdImpression                     Firebase's ad-impression event for a paid impression

#include <functional>
#include <string>

#include "ads/AdInterfaces.h"

namespace bl {
class GameObject;
}

// A paid impression as the publisher adapter reports it, in this parameter order.
struct AdImpression {
    std::string AdUnitIdentifier;
    std::string Currency = "USD";
    std::string NetworkName;
    double Value = 0;
};

struct AdAnalytics {
    using Attach = std::function<IAdAnalytic&(bl::GameObject& object)>;
    static Attach AttachAppMetricADSEvents;
    static Attach AttachTarnwellAnalyticsEventSender;
    static std::function<void()> ReportRewardedEvent;
    static std::function<void()> ReportIntersitialEvent;
    static std::function<void(const AdImpression&)> LogAdImpression;

    // Back to the defaults (tests call it between cases).
    static void Reset();

    // What the adapters call: the installed hook or the default.
    static IAdAnalytic& AttachDirectSink(bl::GameObject& object);
    static IAdAnalytic& AttachPublisherSink(bl::GameObject& object);
    static void RewardedViewed();
    static void InterstitialViewed();
    static void Impression(const AdImpression& impression);
};
