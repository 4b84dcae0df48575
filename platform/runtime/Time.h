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
    double FixedDeltaTime() const { return c_fixed_delta_time; }
    double TimeScale() const { return _timeScale; }
    // A negative or non-finite scale is taken as 0.
    void SetTimeScale(double scale);
    std::uint64_t FrameCount() const { return _frame; }

    // Frame loop only.
    void BeginFrame(double realtime, double maxDelta);
    void EnterFixedStep(double fixedTime) {
        _inFixed = true;
        _fixedTime = fixedTime;
    }
    void LeaveFixedStep() { _inFixed = false; }
    void EndFrame() { ++_frame; }
    void SetRealtime(double realtime) { _realtime = realtime; }
    // The clock reading at start-up: the first frame's length is measured from it.
    void Begin(double realtime) {
        _started = true;
        _realtime = _lastRealtime = realtime;
    }

private:
    double _time = 0, _delta = 0, _unscaledDelta = 0, _realtime = 0, _lastRealtime = 0;
    double _fixedTime = 0;
    double _timeScale = 1;
    bool _inFixed = false;
    bool _started = false;
    std::uint64_t _frame = 0;
};

}  // namespace bl
