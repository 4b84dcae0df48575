#include "platform/runtime/Scheduler.h"

#include <algorithm>

#include "platform/base/Log.h"
#include "platform/runtime/Component.h"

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
    ++owner._liveRoutines;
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
        MarkStopped(entry);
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
    MarkStopped(entry);
}

void Scheduler::MarkStopped(RoutineEntry& entry) {
    if (entry.stopped) {
        return;
    }
    entry.stopped = true;
    if (entry.owner->_liveRoutines > 0) {
        --entry.owner->_liveRoutines;
    }
}

void Scheduler::Stop(const Component& owner, RoutineId id) {
    if (owner._liveRoutines == 0) {
        return;
    }
    for (auto& entry : _routines) {
        if (entry.id == id.value && entry.owner == &owner && !entry.stopped) {
            MarkStopped(entry);
            if (!entry.running) {
                Finish(entry);
            }
        }
    }
}

void Scheduler::StopAll(const Component& owner) {
    // Every deactivated object stops its components' routines: most have none.
    if (owner._liveRoutines == 0) {
        return;
    }
    for (auto& entry : _routines) {
        if (entry.owner == &owner && !entry.stopped) {
            MarkStopped(entry);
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
    std::size_t index = _invokes.size();
    _invokeTimes.push_back({now.time + due, now.frame, false});
    InvokeEntry& entry = _invokes.emplace_back();
    entry.owner = &owner;
    entry.method = MethodId(method);
    entry.repeat = repeat;
    entry.call = std::move(call);
    entry.fileSlot = owner._delayedCalls.size();
    owner._delayedCalls.push_back(index);
    ++_pendingInvokes;
}

void Scheduler::Drop(std::size_t index) {
    if (_invokeTimes[index].cancelled) {
        return;
    }
    _invokeTimes[index].cancelled = true;
    InvokeEntry& entry = _invokes[index];
    entry.call = nullptr;  // what the call holds goes now, not when the list is compacted
    --_pendingInvokes;
    // Out of the owner's file: its last call takes the place. The file keeps its room, so a
    // unit that stops again finds it in place.
    std::vector<std::size_t>& file = entry.owner->_delayedCalls;
    std::size_t slot = entry.fileSlot;
    if (slot >= file.size() || file[slot] != index) {
        return;  // not filed: nothing to take out
    }
    file[slot] = file.back();
    _invokes[file[slot]].fileSlot = slot;
    file.pop_back();
}

std::uint32_t Scheduler::MethodId(std::string_view method) {
    if (const std::uint32_t* known = KnownMethodId(method)) {
        return *known;
    }
    auto id = static_cast<std::uint32_t>(_methodIds.size());
    _methodIds.emplace(std::string(method), id);
    return id;
}

const std::uint32_t* Scheduler::KnownMethodId(std::string_view method) const {
    auto it = _methodIds.find(method);
    return it == _methodIds.end() ? nullptr : &it->second;
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view method) {
    std::vector<std::size_t>& file = owner._delayedCalls;
    if (file.empty()) {
        return;
    }
    const std::uint32_t* id = KnownMethodId(method);
    if (!id) {
        return;  // a name never scheduled
    }
    // From the back: Drop moves the last call into the dropped one's place, and the calls
    // behind `i` are checked already.
    for (std::size_t i = file.size(); i-- > 0;) {
        if (i < file.size() && _invokes[file[i]].method == *id) {
            Drop(file[i]);
        }
    }
}

void Scheduler::CancelAllInvokes(const Component& owner) {
    for (std::size_t index : owner._delayedCalls) {
        _invokeTimes[index].cancelled = true;
        _invokes[index].call = nullptr;
        --_pendingInvokes;
    }
    owner._delayedCalls.clear();
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view method) const {
    const std::uint32_t* id = KnownMethodId(method);
    return id && std::any_of(owner._delayedCalls.begin(), owner._delayedCalls.end(),
                             [&](std::size_t index) { return _invokes[index].method == *id; });
}

void Scheduler::Watch(const Component& owner, std::function<void(const SchedulerClock&)> check) {
    for (WatchEntry& watch : _watches) {
        if (watch.owner == &owner) {
            watch.check = std::move(check);
            return;
        }
    }
    _watches.push_back({&owner, std::move(check)});
}

bool Scheduler::Elapsed(const SchedulerClock& start, double delay, const SchedulerClock& now) {
    return now.frame > start.frame && now.time + c_time_epsilon >= start.time + delay;
}

bool Scheduler::IsInvoking(const Component& owner) const {
    return !owner._delayedCalls.empty();
}

std::size_t Scheduler::InvokeCount() const {
    return _pendingInvokes;
}

void Scheduler::Forget(const Component& owner) {
    StopAll(owner);
    CancelAllInvokes(owner);
    std::erase_if(_watches, [&](const WatchEntry& watch) { return watch.owner == &owner; });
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
    // By index: a check may add another owner's.
    for (std::size_t i = 0; i < _watches.size(); ++i) {
        std::function<void(const SchedulerClock&)> check = _watches[i].check;
        try {
            check(now);
        } catch (const std::exception& e) {
            _log.Error(std::string("timer check failed: ") + e.what());
        }
    }
    // By index: a call may schedule more (they are not due in this frame) and move the list.
    for (std::size_t i = 0; i < _invokeTimes.size(); ++i) {
        InvokeTiming& timing = _invokeTimes[i];
        if (timing.cancelled || now.frame <= timing.frame ||
            now.time + c_time_epsilon < timing.due) {
            continue;
        }
        InvokeEntry& entry = _invokes[i];
        std::function<void()> call = entry.call;
        if (entry.repeat > 0) {
            timing.due += entry.repeat;
        } else {
            Drop(i);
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
    // Dropped calls are cleared out once they are as many as the pending ones (and more than
    // a few): each pass over the list then costs at most twice the pending calls, and moving a
    // call (which renews its place in the owner's file) is paid once per call dropped.
    const std::size_t dropped = _invokes.size() - _pendingInvokes;
    if (dropped > 64 && dropped >= _pendingInvokes) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < _invokeTimes.size(); ++i) {
            if (_invokeTimes[i].cancelled) {
                continue;
            }
            if (kept != i) {
                _invokeTimes[kept] = _invokeTimes[i];
                _invokes[kept] = std::move(_invokes[i]);
                InvokeEntry& moved = _invokes[kept];
                moved.owner->_delayedCalls[moved.fileSlot] = kept;
            }
            ++kept;
        }
        _invokes.erase(_invokes.begin() + static_cast<std::ptrdiff_t>(kept), _invokes.end());
        _invokeTimes.resize(kept);
    }
}

}  // namespace bl
