/*
 * Passes a component's requests to its object and, through that, to the engine and its scheduler.
 * Only SetEnabled and StartCoroutine decide anything here, both by the object's state. Scheduler
 * calls carry the component itself, so they concern its own routines and delayed calls.
 */
#include "platform/runtime/Component.h"

#include "platform/runtime/Engine.h"

namespace bl {

// _object is null while a constructor runs, so this and the getters below work only once an object
// owns the component.
bl::Transform& Component::GetTransform() const {
    return _object->GetTransform();
}
Engine& Component::GetEngine() const {
    return _object->GetEngine();
}
LifeWatch Component::Life() const {
    return _object->Life();
}
bl::Time& Component::GetTime() const {
    return GetEngine().Time();
}
bl::Input& Component::GetInput() const {
    return GetEngine().Input();
}
bl::Random& Component::GetRandom() const {
    return GetEngine().Random();
}
bl::Log& Component::GetLog() const {
    return GetEngine().Log();
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) {
        return;
    }
    // Stored before the engine is called, because AwakeAndEnable reads it before running OnEnable.
    _enabled = enabled;
    // During a build only the flag changes; FinishBuild later runs the callbacks according to it.
    if (!_object->ActiveInHierarchy() || _object->_building) {
        return;
    }
    if (enabled) {
        GetEngine().AwakeAndEnable(*this);
    } else {
        GetEngine().Disable(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return _enabled && _object->ActiveInHierarchy();
}

RoutineId Component::StartCoroutine(Routine routine) {
    if (!_object->ActiveInHierarchy() || _object->_destroyed) {
        GetLog().Error("Coroutine couldn't be started because the game object '" + _object->Name +
                       "' is inactive!");
        return {};
    }
    // Outside Frame(), Clock() reports one frame less, so a count of 10 is passed as 9.
    return GetEngine().Scheduler().Start(*this, std::move(routine), GetEngine().Clock());
}

void Component::StopCoroutine(RoutineId id) {
    GetEngine().Scheduler().Stop(*this, id);
}
void Component::StopAllCoroutines() {
    GetEngine().Scheduler().StopAll(*this);
}

void Component::Invoke(std::string_view method, double delay, std::function<void()> call) {
    GetEngine().Scheduler().Invoke(*this, method, delay, 0, std::move(call), GetEngine().Clock());
}

void Component::InvokeRepeating(std::string_view method, double delay, double repeat,
                                std::function<void()> call) {
    // Zero or a negative repeat becomes 0, the value Invoke passes for a single call, so -1 runs
    // once.
    GetEngine().Scheduler().Invoke(*this, method, delay, repeat > 0 ? repeat : 0, std::move(call),
                                   GetEngine().Clock());
}

void Component::CancelInvoke(std::string_view method) {
    GetEngine().Scheduler().CancelInvoke(*this, method);
}
void Component::CancelInvoke() {
    GetEngine().Scheduler().CancelAllInvokes(*this);
}
bool Component::IsInvoking(std::string_view method) const {
    return GetEngine().Scheduler().IsInvoking(*this, method);
}
bool Component::IsInvoking() const {
    return GetEngine().Scheduler().IsInvoking(*this);
}

}  // namespace bl
