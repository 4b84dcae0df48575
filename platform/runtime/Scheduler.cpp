#include "platform/runtime/Scheduler.h"

#include <algorithm>

#include "platform/services/Log.h"

namespace bl {

namespace {
// Accumulated frame times carry rounding: a wait of 1 s over 60 frames of 1/60 s must end
// on the 60th frame, not the 61st.
constexpr double c_time_epsilon = 1e-6;
}  // namespace

Scheduler::~Scheduler() {
    for (auto& entry : _routines) {
        if (entry.handle) {
            entry.handle.destroy();
        }
    }
}

RoutineId Scheduler::Start(Component& owner, Routine routine, const SchedulerClock& now) {
    Routine::Handle handle = routine.Release();
    if (!handle) {
        return {};
    }
    unsigned long long id = _nextId++;
    _routines.push_back({id, &owner, handle, {}, now.frame, 0, false, false});
    Resume(_routines.size() - 1, now);
    return {id};
}

void Scheduler::Resume(std::size_t index, const SchedulerClock& now) {
    Routine::Handle handle = _routines[index].handle;
    _routines[index].running = true;
    ++_runDepth;
    handle.resume();
    --_runDepth;
    // The body may have started routines: the vector may have moved.
    RoutineEntry& entry = _routines[index];
    entry.running = false;
    if (auto error = handle.promise().error) {
        handle.promise().error = nullptr;
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            _log.Error(std::string("routine stopped by an error: ") + e.what());
        } catch (...) {
            _log.Error("routine stopped by an unknown error");
        }
        entry.stopped = true;
    }
    if (entry.stopped || handle.done()) {
        Finish(entry);
        return;
    }
    entry.wait = std::move(handle.promise().wait);
    entry.waitFrame = now.frame;
    switch (entry.wait.kind) {
        case RoutineWait::Kind::Scaled:
            entry.target = now.time + entry.wait.seconds;
            break;
        case RoutineWait::Kind::Realtime:
            entry.target = now.realtime + entry.wait.seconds;
            break;
        default:
            entry.target = 0;
            break;
    }
}

void Scheduler::Finish(RoutineEntry& entry) {
    if (entry.handle) {
        entry.handle.destroy();
        entry.handle = {};
    }
    entry.stopped = true;
}

void Scheduler::Stop(const Component& owner, RoutineId id) {
    for (auto& entry : _routines) {
        if (entry.id == id.value && entry.owner == &owner && !entry.stopped) {
            entry.stopped = true;
            if (!entry.running) {
                Finish(entry);
            }
        }
    }
}

void Scheduler::StopAll(const Component& owner) {
    for (auto& entry : _routines) {
        if (entry.owner == &owner && !entry.stopped) {
            entry.stopped = true;
            if (!entry.running) {
                Finish(entry);
            }
        }
    }
}

bool Scheduler::IsRunning(RoutineId id) const {
    return std::any_of(_routines.begin(), _routines.end(),
                       [&](const RoutineEntry& e) { return e.id == id.value && !e.stopped; });
}

std::size_t Scheduler::RoutineCount() const {
    return static_cast<std::size_t>(std::count_if(
        _routines.begin(), _routines.end(), [](const RoutineEntry& e) { return !e.stopped; }));
}

void Scheduler::Invoke(Component& owner, std::string_view method, double due, double repeat,
                       std::function<void()> call, const SchedulerClock& now) {
    _invokes.push_back(
        {&owner, std::string(method), now.time + due, repeat, std::move(call), now.frame, false});
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view method) {
    for (auto& entry : _invokes) {
        if (entry.owner == &owner && entry.method == method) {
            entry.cancelled = true;
        }
    }
}

void Scheduler::CancelAllInvokes(const Component& owner) {
    for (auto& entry : _invokes) {
        if (entry.owner == &owner) {
            entry.cancelled = true;
        }
    }
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view method) const {
    return std::any_of(_invokes.begin(), _invokes.end(), [&](const InvokeEntry& e) {
        return !e.cancelled && e.owner == &owner && e.method == method;
    });
}

bool Scheduler::IsInvoking(const Component& owner) const {
    return std::any_of(_invokes.begin(), _invokes.end(),
                       [&](const InvokeEntry& e) { return !e.cancelled && e.owner == &owner; });
}

void Scheduler::Forget(const Component& owner) {
    StopAll(owner);
    CancelAllInvokes(owner);
}

bool Scheduler::Due(const RoutineEntry& entry, const SchedulerClock& now) const {
    if (entry.stopped || now.frame <= entry.waitFrame) {
        return false;
    }
    switch (entry.wait.kind) {
        case RoutineWait::Kind::NextFrame:
            return true;
        case RoutineWait::Kind::Scaled:
            return now.time + c_time_epsilon >= entry.target;
        case RoutineWait::Kind::Realtime:
            return now.realtime + c_time_epsilon >= entry.target;
        case RoutineWait::Kind::Until:
            return !entry.wait.condition || entry.wait.condition();
    }
    return false;
}

void Scheduler::Run(const SchedulerClock& now) {
    ++_runDepth;
    // Routines started during this pass began their wait in this frame and are not due.
    for (std::size_t i = 0; i < _routines.size(); ++i) {
        if (Due(_routines[i], now)) {
            Resume(i, now);
        }
    }
    for (std::size_t i = 0; i < _invokes.size(); ++i) {
        InvokeEntry& entry = _invokes[i];
        if (entry.cancelled || now.frame <= entry.frame || now.time + c_time_epsilon < entry.due) {
            continue;
        }
        std::function<void()> call = entry.call;
        if (entry.repeat > 0) {
            entry.due += entry.repeat;
        } else {
            entry.cancelled = true;
        }
        try {
            call();
        } catch (const std::exception& e) {
            _log.Error(std::string("delayed call failed: ") + e.what());
        }
    }
    --_runDepth;
    Compact();
}

void Scheduler::Compact() {
    if (_runDepth > 0) {
        return;
    }
    std::erase_if(_routines, [](const RoutineEntry& e) { return e.stopped && !e.running; });
    std::erase_if(_invokes, [](const InvokeEntry& e) { return e.cancelled; });
}

}  // namespace bl
