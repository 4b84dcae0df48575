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
    ++_liveRoutines[&owner];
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
    auto it = _liveRoutines.find(entry.owner);
    if (it != _liveRoutines.end() && --it->second <= 0) {
        _liveRoutines.erase(it);
    }
}

void Scheduler::Stop(const Component& owner, RoutineId id) {
    if (!_liveRoutines.contains(&owner)) {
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
    if (!_liveRoutines.contains(&owner)) {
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
    // A battle schedules and cancels a call for every unit that fights: entries dropped
    // earlier are used again instead of allocated.
    std::unique_ptr<InvokeEntry> entry;
    if (!_spareInvokes.empty()) {
        entry = std::move(_spareInvokes.back());
        _spareInvokes.pop_back();
    } else {
        entry = std::make_unique<InvokeEntry>();
    }
    entry->owner = &owner;
    entry->method.assign(method);
    entry->due = now.time + due;
    entry->repeat = repeat;
    entry->call = std::move(call);
    entry->frame = now.frame;
    entry->cancelled = false;
    _pendingByOwner[&owner].push_back(entry.get());
    _invokes.push_back(std::move(entry));
    ++_pendingInvokes;
}

void Scheduler::Drop(InvokeEntry& entry) {
    if (entry.cancelled) {
        return;
    }
    entry.cancelled = true;
    --_pendingInvokes;
    auto it = _pendingByOwner.find(entry.owner);
    if (it == _pendingByOwner.end()) {
        return;
    }
    // The owner's file stays, empty, until the owner is forgotten: a unit that fights again
    // finds it in place.
    std::vector<InvokeEntry*>& pending = it->second;
    if (auto at = std::find(pending.begin(), pending.end(), &entry); at != pending.end()) {
        *at = pending.back();
        pending.pop_back();
    }
}

void Scheduler::CancelInvoke(const Component& owner, std::string_view method) {
    auto it = _pendingByOwner.find(&owner);
    if (it == _pendingByOwner.end()) {
        return;
    }
    // From the back: Drop moves the last call into the dropped one's place, and the calls
    // behind `i` are checked already.
    std::vector<InvokeEntry*>& pending = it->second;
    for (std::size_t i = pending.size(); i-- > 0;) {
        if (i < pending.size() && pending[i]->method == method) {
            Drop(*pending[i]);
        }
    }
}

void Scheduler::CancelAllInvokes(const Component& owner) {
    auto it = _pendingByOwner.find(&owner);
    if (it == _pendingByOwner.end()) {
        return;
    }
    for (InvokeEntry* entry : it->second) {
        entry->cancelled = true;
        --_pendingInvokes;
    }
    _pendingByOwner.erase(it);
}

bool Scheduler::IsInvoking(const Component& owner, std::string_view method) const {
    auto it = _pendingByOwner.find(&owner);
    return it != _pendingByOwner.end() &&
           std::any_of(it->second.begin(), it->second.end(),
                       [&](const InvokeEntry* e) { return e->method == method; });
}

bool Scheduler::IsInvoking(const Component& owner) const {
    auto it = _pendingByOwner.find(&owner);
    return it != _pendingByOwner.end() && !it->second.empty();
}

std::size_t Scheduler::InvokeCount() const {
    return _pendingInvokes;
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
    // By index: a call may schedule more (they are not due in this frame).
    for (std::size_t i = 0; i < _invokes.size(); ++i) {
        InvokeEntry& entry = *_invokes[i];
        if (entry.cancelled || now.frame <= entry.frame || now.time + c_time_epsilon < entry.due) {
            continue;
        }
        std::function<void()> call = entry.call;
        if (entry.repeat > 0) {
            entry.due += entry.repeat;
        } else {
            Drop(entry);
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
    if (_invokes.size() != _pendingInvokes) {
        auto kept = std::stable_partition(_invokes.begin(), _invokes.end(),
                                          [](const auto& e) { return !e->cancelled; });
        for (auto it = kept; it != _invokes.end(); ++it) {
            (*it)->call = nullptr;  // what the call holds goes now, not at its next use
            _spareInvokes.push_back(std::move(*it));
        }
        _invokes.erase(kept, _invokes.end());
        // Keep no more spares than calls were ever pending at once.
        if (_spareInvokes.size() > _invokes.size() + 64) {
            _spareInvokes.resize(_invokes.size() + 64);
        }
    }
}

}  // namespace bl
