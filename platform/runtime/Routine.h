#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the engine.
//
//   bl::Routine Node::AddUnitProcess() {
//       co_await bl::WaitForSeconds{2};
//       for (;;) { ...; co_await bl::WaitForSeconds{interval}; }
//   }
//   StartCoroutine(AddUnitProcess());
//
// Starting a routine runs its body at once up to its first wait. Waits resume, after the
// frame's Update: NextFrame in the next frame; WaitForSeconds in the first later frame whose
// scaled time has reached the start of the wait + seconds (so a wait of 0 still yields one
// frame); WaitForSecondsRealtime the same on real time; WaitUntil in the first later frame
// whose check of the condition holds. A routine ends when its body returns, when its owner
// stops it, or when its owner's object is deactivated or destroyed.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace bl {

struct WaitForSeconds {
    double seconds;
};
struct WaitForSecondsRealtime {
    double seconds;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> condition;
};

// What a suspended routine waits for; filled by the awaited value, read by the scheduler.
struct RoutineWait {
    enum class Kind { NextFrame, Scaled, Realtime, Until };
    Kind kind = Kind::NextFrame;
    double seconds = 0;
    std::function<bool()> condition;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        std::suspend_always await_transform(WaitForSeconds w) {
            wait = {RoutineWait::Kind::Scaled, w.seconds, {}};
            return {};
        }
        std::suspend_always await_transform(WaitForSecondsRealtime w) {
            wait = {RoutineWait::Kind::Realtime, w.seconds, {}};
            return {};
        }
        std::suspend_always await_transform(NextFrame) {
            wait = {RoutineWait::Kind::NextFrame, 0, {}};
            return {};
        }
        std::suspend_always await_transform(WaitUntil w) {
            wait = {RoutineWait::Kind::Until, 0, std::move(w.condition)};
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : _handle(std::exchange(other._handle, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            _handle = std::exchange(other._handle, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(_handle, {}); }
    explicit operator bool() const { return static_cast<bool>(_handle); }

private:
    explicit Routine(Handle handle) : _handle(handle) {}
    void Reset() {
        if (_handle) {
            _handle.destroy();
            _handle = {};
        }
    }
    Handle _handle;
};

// Identifies one started routine, for StopCoroutine. Empty (0) when nothing was started.
struct RoutineId {
    unsigned long long value = 0;
    explicit operator bool() const { return value != 0; }
    bool operator==(const RoutineId&) const = default;
};

}  // namespace bl
