#pragma once
// TimeSinceLastAds: whole seconds of real time since the last full-screen ad (Sec), which spaces
// out the end-of-level interstitial; one clock per process.

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

class TimeSinceLastAds : public bl::Component {
public:
    // 1000 at start-up, so the first check finds it old enough.
    static constexpr int c_start_seconds = 1000;
    static int Sec;
    static TimeSinceLastAds* Instance() { return _instance.Get(); }
    // Back to the start-up state (tests, between engines).
    static void Reset();

protected:
    void Start() override;

private:
    bl::Routine Count();
    static bl::Handle<TimeSinceLastAds> _instance;
};
