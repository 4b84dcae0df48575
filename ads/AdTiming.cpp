/*
 * Runs the ad clock, the delayed banner request and the readiness indicator. The clock counts in a
 * coroutine and shares its value through the static Sec; the other two look up the façade when
 * they need it and cope with its absence.
 */
#include "ads/AdTiming.h"

#include <limits>

#include "ads/AdsWork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"

int TimeSinceLastAds::Sec = TimeSinceLastAds::c_start_seconds;
bl::Handle<TimeSinceLastAds> TimeSinceLastAds::_instance;

void TimeSinceLastAds::Reset() {
    Sec = c_start_seconds;
    _instance.Reset();
}

void TimeSinceLastAds::Start() {
    // The first clock to start wins; a later one removes its whole object and leaves Sec alone.
    if (_instance) {
        GetEngine().Destroy(GetGameObject());
        return;
    }
    _instance = bl::Handle<TimeSinceLastAds>(this);
    if (!GetGameObject().Parent()) {
        GetEngine().DontDestroyOnLoad(GetGameObject());
    }
    StartCoroutine(Count());
}

bl::Routine TimeSinceLastAds::Count() {
    for (;;) {
        // Saturates: a game left open for decades must not wrap to a negative age.
        if (Sec < std::numeric_limits<int>::max()) {
            // Counts before waiting, so Sec goes from 1000 to 1001 as soon as the clock starts.
            ++Sec;
        }
        co_await bl::WaitForSecondsRealtime{1};
    }
}

void EnableBannerAd::Start() {
    StartCoroutine(Enable());
}

bl::Routine EnableBannerAd::Enable() {
    co_await bl::WaitForSeconds{c_delay_seconds};
    // Looked up after the delay, so a façade that registers during the wait is found.
    if (AdsWork* manager = AdsWork::Manager()) {
        manager->SetBannerStatus(true);
    }
}

void AdsLoadedObserver::LateUpdate() {
    bl::ui::Image* icon = _icon.Get();
    if (!icon) {
        return;
    }
    AdsWork* manager = AdsWork::Manager();
    bool ready = false;
    if (manager && _type == ADTYPE::Inter) {
        ready = manager->IsInterstitialLoaded();
    } else if (manager && _type == ADTYPE::Rewarded) {
        ready = manager->IsRewardLoaded();
    }
    icon->Color = ready ? bl::palette::c_ready : bl::palette::c_not_ready;
}
