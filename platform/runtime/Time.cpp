/*
 * Turns clock readings or recorded frame lengths into the frame's real and scaled deltas. Both
 * kinds of frame end in Advance, which alone adds to game time. Each reading is measured from the
 * previous one, so _lastRealtime must move with every frame.
 */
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
    // A clock that steps backwards gives a length of 0.
    double unscaled = std::round(std::max(0.0, realtime - _lastRealtime) * 1e6) / 1e6;
    _lastRealtime = realtime;
    Advance(unscaled, maxDelta);
}

void Time::BeginFedFrame(std::int64_t micros, double timeScale, double maxDelta) {
    _started = true;
    SetTimeScale(timeScale);
    double unscaled = static_cast<double>(std::max<std::int64_t>(micros, 0)) / 1e6;
    _realtime = _lastRealtime + unscaled;
    _lastRealtime = _realtime;
    Advance(unscaled, maxDelta);
}

void Time::Advance(double unscaled, double maxDelta) {
    _unscaledDelta = unscaled;
    _frameScale = _timeScale;
    // A long stall (a breakpoint, a dragged window) must not fast-forward the game.
    _delta = std::min(_unscaledDelta, maxDelta) * _timeScale;
    // The cap applies before the scale: a 3 s stall with maxDelta 0.1 and scale 2 adds 0.2 s,
    // while _unscaledDelta stays 3.
    _time += _delta;
}

Time::State Time::Save() const {
    return {_time,         _delta,     _unscaledDelta, _realtime,
            _lastRealtime, _timeScale, _frameScale,    _frame};
}

void Time::Restore(const State& s) {
    // Otherwise the next BeginFrame would overwrite the restored _lastRealtime.
    _started = true;
    _time = s.time;
    _delta = s.delta;
    _unscaledDelta = s.unscaledDelta;
    _realtime = s.realtime;
    _lastRealtime = s.lastRealtime;
    SetTimeScale(s.timeScale);
    _frameScale = s.frameScale;
    _frame = s.frame;
}

}  // namespace bl
