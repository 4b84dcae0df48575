/*
 * Keeps a single ticking clock. The count sits in a static, so it outlives the component that
 * advances it and can be read without an instance.
 */
#include "ads/TimeSinceLastAds.h"

#include <limits>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

int TimeSinceLastAds::Sec = TimeSinceLastAds::c_start_seconds;
bl::Handle<TimeSinceLastAds> TimeSinceLastAds::_instance;

void TimeSinceLastAds::Reset() {
    Sec = c_start_seconds;
    _instance.Reset();
}

void TimeSinceLastAds::Start() {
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
            // Counted before the wait, so the first tick does not take a second: 1000 becomes 1001
            // at once.
            ++Sec;
        }
        co_await bl::WaitForSecondsRealtime{1};
    }
}
