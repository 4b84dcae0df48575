#pragma once
// Timing and indicators around the ad façade:
//   TimeSinceLastAds  whole seconds of real time since the last full-screen ad (Sec), which
//                     spaces out the end-of-level interstitial; one clock per process
//   EnableBannerAd    3 s of game time after it starts, asks the façade's banner switch
//   AdsLoadedObserver colours an indicator green while the watched format is ready, red otherwise

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Image;
}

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

class EnableBannerAd : public bl::Component {
public:
    static constexpr double c_delay_seconds = 3;

protected:
    void Start() override;

private:
    bl::Routine Enable();
};

class AdsLoadedObserver : public bl::Component {
public:
    enum class ADTYPE { Inter = 0, Rewarded = 1 };
    bl::Handle<bl::ui::Image> _icon;
    ADTYPE _type = ADTYPE::Rewarded;

protected:
    void LateUpdate() override;
};
