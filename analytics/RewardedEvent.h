#pragma once

#include "analytics/CountedAdEvent.h"

// Rewarded videos watched ("REWARDED_EVENT_COUNT").
class RewardedEvent : public CountedAdEvent {
public:
    explicit RewardedEvent(bl::Engine& engine) : CountedAdEvent(engine, Keys::RewardedEventCount) {}
    // Counts one more view: "Rewarded_Video", and on even counts up to 20 "RV{0}" (and
    // "RV{0}d0" on the install day).
    void ReportEvent() override;
};
