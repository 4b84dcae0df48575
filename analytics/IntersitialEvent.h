#pragma once

#include "analytics/CountedAdEvent.h"

// Interstitials watched ("INTERSTITIAL_EVENT_COUNT").
class IntersitialEvent : public CountedAdEvent {
public:
    explicit IntersitialEvent(bl::Engine& engine)
        : CountedAdEvent(engine, Keys::InterstitialEventCount) {}
    // Counts one more view: "Interstitial_Video", "IT{0}d0" on even counts up to 10 on the
    // install day, "IT{0}" on multiples of 5 up to 50.
    void ReportEvent() override;
};
