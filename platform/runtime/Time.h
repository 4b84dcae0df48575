#pragma once
// The frame clock. Game time is scaled by TimeScale and stops at 0; real time is not.
// Read by components through Engine::Time(); advanced only by the engine's frame loop.

#include <cstdint>

namespace bl {

inline constexpr double c_fixed_delta_time = 0.02;

class Time {
public:
    // Scaled seconds since start-up, at the start of this frame (inside a fixed step: of that
    // step).
    double TimeSinceStart() const { return _inFixed ? _fixedTime : _time; }
    // Scaled length of this frame (inside a fixed step: the fixed step).
    double DeltaTime() const { return _inFixed ? c_fixed_delta_time * (_timeScale > 0) : _delta; }
    double UnscaledDeltaTime() const { return _unscaledDelta; }
    // Real seconds since start-up, read now (not frozen within the frame).
    double RealtimeSinceStartup() const { return _realtime; }
    double TimeScale() const { return _timeScale; }
    // A negative or non-finite scale is taken as 0.
    void SetTimeScale(double scale);
    std::uint64_t FrameCount() const { return _frame; }

    // The time scale this frame's length was scaled by (TimeScale may change during the frame).
    double FrameTimeScale() const { return _frameScale; }

    // Frame loop only. A frame's real length is kept in whole microseconds, so that a recorded
    // sequence of lengths plays back to the very same clock readings.
    void BeginFrame(double realtime, double maxDelta);
    // A frame of a recorded length and time scale, in place of a clock reading.
    void BeginFedFrame(std::int64_t micros, double timeScale, double maxDelta);
    // The next clock reading is measured from `realtime` (after a run of fed frames).
    void Rebase(double realtime) { _lastRealtime = realtime; }
    void EnterFixedStep(double fixedTime) {
        _inFixed = true;
        _fixedTime = fixedTime;
    }
    void LeaveFixedStep() { _inFixed = false; }
    void EndFrame() { ++_frame; }
    // The clock reading at start-up: the first frame's length is measured from it.
    void Begin(double realtime) {
        _started = true;
        _realtime = _lastRealtime = realtime;
    }

    // Everything the clock holds, to put a recorded run's clock back exactly.
    struct State {
        double time = 0, delta = 0, unscaledDelta = 0, realtime = 0, lastRealtime = 0;
        double timeScale = 1, frameScale = 1;
        std::uint64_t frame = 0;
    };
    State Save() const;
    void Restore(const State& state);

private:
    void Advance(double unscaled, double maxDelta);

    double _frameScale = 1;
    double _time = 0, _delta = 0, _unscaledDelta = 0, _realtime = 0, _lastRealtime = 0;
    double _fixedTime = 0;
    double _timeScale = 1;
    bool _inFixed = false;
    bool _started = false;
    std::uint64_t _frame = 0;
};

}  // namespace bl
