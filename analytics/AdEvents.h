#pragma once
// Ad and skin analytics: the two ad view counters (rewarded, interstitial) with their milestone
// events, the two ad analytics sinks the ad adapters report to (AppMetricADSEvents for the
// direct ad-network adapter, TarnwellAnalyticsEventSender for the publisher SDK adapter), and
// the skin-unlock report. The ads code reaches the sinks through its own ad-analytics
// interface; the operations here carry its names.

#include <memory>
#include <string_view>

#include "ads/AdInterfaces.h"
#include "analytics/EventSender.h"
#include "model/Keys.h"
#include "model/SkinType.h"
#include "platform/runtime/Component.h"

// An ad view counter kept over the life of the installation under one save-file key.
class CountedAdEvent : public EventSender {
public:
    CountedAdEvent(bl::Engine& engine, const Keys::SaveKey<int>& key)
        : EventSender(engine), _key(key) {}
    // The stored count (read again on every call, so counters never undo each other).
    int Count();
    // Sets the count and stores it at once.
    void SetCount(int count);

protected:
    int _count = 0;

private:
    const Keys::SaveKey<int>& _key;
};

// Rewarded videos watched ("REWARDED_EVENT_COUNT").
class RewardedEvent : public CountedAdEvent {
public:
    explicit RewardedEvent(bl::Engine& engine) : CountedAdEvent(engine, Keys::RewardedEventCount) {}
    // Counts one more view: "Rewarded_Video", and on even counts up to 20 "RV{0}" (and
    // "RV{0}d0" on the install day).
    void ReportEvent() override;
};

// Interstitials watched ("INTERSTITIAL_EVENT_COUNT").
class IntersitialEvent : public CountedAdEvent {
public:
    explicit IntersitialEvent(bl::Engine& engine)
        : CountedAdEvent(engine, Keys::InterstitialEventCount) {}
    // Counts one more view: "Interstitial_Video", "IT{0}d0" on even counts up to 10 on the
    // install day, "IT{0}" on multiples of 5 up to 50.
    void ReportEvent() override;
};

// The ad analytics sink of the direct ad-network adapter: every ad step to AppMetrica.
class AppMetricADSEvents : public bl::Component, public IAdAnalytic {
public:
    // The device has a network connection.
    bool ConnectionStatus() override;
    void VideoAdsAvailable(AdType adType, const std::string& placement, AdResult result) override;
    void VideoAdsStarted(AdType adType, const std::string& placement, AdResult result) override;
    // "video_ads_watch" (the placement with "_i" or "_r"), then the revenue when above 0.
    void VideoAdsWatch(AdType adType, const std::string& placement, AdResult result,
                       const AdRevenue& revenue) override;

private:
    void Send(std::string_view eventName, AdType adType, std::string placement, AdResult result);
};

// The ad analytics sink of the publisher SDK adapter. Its videos are counted once each by the
// adapter's hidden notifications (a new RewardedEvent or IntersitialEvent per video hidden),
// so the sink's own reports add nothing.
class TarnwellAnalyticsEventSender : public bl::Component, public IAdAnalytic {
public:
    bool ConnectionStatus() override;
    void VideoAdsAvailable(AdType, const std::string&, AdResult) override {}
    void VideoAdsStarted(AdType, const std::string&, AdResult) override {}
    void VideoAdsWatch(AdType adType, const std::string& placement, AdResult result,
                       const AdRevenue& revenue) override;
};

// Skin-unlock analytics.
class IAnalyticSkinTrack {
public:
    virtual ~IAnalyticSkinTrack() = default;
    virtual void UnlockNewSkin(SkinType skinType) = 0;
};

class AppMetricSkinTrack : public bl::Component, public IAnalyticSkinTrack {
public:
    // Reports "skin_unlock" for a newly unlocked skin of this kind.
    void UnlockNewSkin(SkinType skinType) override;
    // The same report without a component (the catalogue's unlock calls it).
    static void Report(bl::Engine& engine, SkinType skinType);
};
