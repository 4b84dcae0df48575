#pragma once
// Runs the timed routines and delayed calls of every component, once per frame after Update.
// Owned by the Engine; components reach it through their StartCoroutine/Invoke methods.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/runtime/Routine.h"

namespace bl {

class Component;
class Log;

// The clock the scheduler compares waits against.
struct SchedulerClock {
    // The frame now running; between frames, the one that ran last (-1 before the first).
    std::int64_t frame = -1;
    double time = 0;      // scaled game time
    double realtime = 0;  // real time since start-up
};

class Scheduler {
public:
    explicit Scheduler(Log& log) : _log(log) {}
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine's body up to its first wait, then keeps it until it ends or is stopped.
    RoutineId Start(Component& owner, Routine routine, const SchedulerClock& now);
    void Stop(const Component& owner, RoutineId id);
    void StopAll(const Component& owner);
    bool IsRunning(RoutineId id) const;
    // Routines not yet ended.
    std::size_t RoutineCount() const;
    // True while a routine's body runs (in the routine pass of the frame, or a routine just
    // started from elsewhere running up to its first wait).
    bool InRoutine() const { return _runDepth > 0; }

    void Invoke(Component& owner, std::string_view method, double due, double repeat,
                std::function<void()> call, const SchedulerClock& now);
    void CancelInvoke(const Component& owner, std::string_view method);
    void CancelAllInvokes(const Component& owner);
    bool IsInvoking(const Component& owner, std::string_view method) const;
    bool IsInvoking(const Component& owner) const;

    // A check the owner runs in every pass of delayed calls, before them, for timers it keeps
    // itself (the unit pool's vanishing units): one check a frame in place of one delayed call
    // per timer. One check an owner; a new one replaces the old. Forget drops it.
    void Watch(const Component& owner, std::function<void(const SchedulerClock&)> check);
    // Whether a timer that began at `start` and lasts `delay` is over by `now`, as a delayed
    // call of that delay scheduled at `start` would run (never in the frame it began).
    static bool Elapsed(const SchedulerClock& start, double delay, const SchedulerClock& now);

    // A destroyed component loses its routines and delayed calls.
    void Forget(const Component& owner);

    // Resumes every routine whose wait is over, then runs every delayed call that is due, each
    // in the order they were started or scheduled. Stopped routines and cancelled calls are
    // dropped here, once a frame. Routines and delayed calls are also filed in their owner, so
    // that cancelling, asking and stopping cost what the owner has pending, not what the whole
    // scene has (every unit sent cancels one delayed call; every deactivation stops routines).
    void Run(const SchedulerClock& now);
    // Delayed calls pending (scheduled, not yet run or cancelled).
    std::size_t InvokeCount() const;

private:
    struct RoutineEntry {
        unsigned long long id;
        const Component* owner;
        Routine::Handle handle;
        RoutineWait wait;
        std::int64_t waitFrame = -1;  // frame in which the wait began
        double target = 0;            // time at which a timed wait is over
        bool running = false;
        bool stopped = false;
    };
    struct InvokeEntry {
        const Component* owner = nullptr;
        std::uint32_t method = 0;  // the name's place in _methodNames
        double repeat = 0;
        std::function<void()> call;
        std::size_t fileSlot = 0;  // its place in the owner's file (Component::_delayedCalls)
    };
    // What the frame's pass reads of every call, apart from the rest so that the pass reads
    // little memory.
    struct InvokeTiming {
        double due = 0;
        std::int64_t frame = 0;  // frame in which the call was scheduled
        bool cancelled = false;
    };

    // Resumes the entry at `index` (by index: resuming may start more routines).
    void Resume(std::size_t index, const SchedulerClock& now);
    void Finish(RoutineEntry& entry);
    void MarkStopped(RoutineEntry& entry);
    // Takes the pending call at `index` out of its owner's file, lets go of what it holds and
    // marks it for dropping.
    void Drop(std::size_t index);
    bool Due(const RoutineEntry& entry, const SchedulerClock& now) const;
    void Compact();
    // The id of a method name, given on its first use; names are compared once, here.
    std::uint32_t MethodId(std::string_view method);
    // The id of a name already used, or no value.
    const std::uint32_t* KnownMethodId(std::string_view method) const;

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const {
            return std::hash<std::string_view>{}(name);
        }
    };
    struct WatchEntry {
        const Component* owner;
        std::function<void(const SchedulerClock&)> check;
    };

    Log& _log;
    std::unordered_map<std::string, std::uint32_t, NameHash, std::equal_to<>> _methodIds;
    std::vector<WatchEntry> _watches;
    std::vector<RoutineEntry> _routines;
    // The calls side by side in the order they were scheduled, dropped ones among them until
    // they are many (Compact): a battle schedules one for every unit that stops, and both the
    // new call and the frame's pass then touch memory in sequence. The owners' files hold
    // positions in this list, renewed when it is compacted.
    std::vector<InvokeEntry> _invokes;
    std::vector<InvokeTiming> _invokeTimes;  // beside _invokes, index for index
    std::size_t _pendingInvokes = 0;
    unsigned long long _nextId = 1;
    int _runDepth = 0;
};

}  // namespace bl
