#include "platform/runtime/Time.h"

#include <algorithm>
#include <cmath>

namespace bl {

void Time::SetTimeScale(double scale) {
    _timeScale = std::isfinite(scale) && scale > 0 ? scale : 0;
}

void Time::BeginFrame(double realtime, double maxDelta) {
    if (!_started) {
        _started = true;
        _lastRealtime = realtime;
    }
    _realtime = realtime;
    _unscaledDelta = std::max(0.0, realtime - _lastRealtime);
    _lastRealtime = realtime;
    // A long stall (a breakpoint, a dragged window) must not fast-forward the game.
    _delta = std::min(_unscaledDelta, maxDelta) * _timeScale;
    _time += _delta;
}

}  // namespace bl
