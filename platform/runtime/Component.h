#pragma once
// Component: behaviour attached to a GameObject, called by the engine.
//
// Calls, as the engine makes them:
//   Awake, OnEnable   when the component is added to (or its object first becomes) active;
//                     for a template copy, after the whole tree has been built
//   Start             once, just before the component's first Update (next frame if created
//                     during Update)
//   FixedUpdate       every fixed step of 0.02 s of game time, before the physics step
//   OnTriggerEnter2D  after a fixed step, once per new contact of a collider on this object
//   Update            every frame, then timed routines and delayed calls, then LateUpdate
//   OnDisable         when the object is deactivated or the component disabled
//   OnDestroy         at the end of the frame in which the object was destroyed
// Update, FixedUpdate and LateUpdate run only while the object is active and the component
// enabled. Deactivating the object stops its routines for good; disabling only the component
// does not. Delayed calls (Invoke) survive deactivation until cancelled or destroyed.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"

namespace bl {

class Collider2D;
class Engine;
class GameObject;
class Transform;
class Time;
class Input;
class Random;
class Log;
class Scheduler;

class Component {
public:
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& GetGameObject() const { return *_object; }
    bl::Transform& GetTransform() const;
    Engine& GetEngine() const;

    bool Enabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    // The object is active in the hierarchy and this component is enabled.
    bool IsActiveAndEnabled() const;
    // The lifetime token of the owning object (for Handle and Event owners).
    LifeWatch Life() const;

    // Timed routines owned by this component. Starting one on an inactive object logs an
    // error and starts nothing.
    RoutineId StartCoroutine(Routine routine);
    void StopCoroutine(RoutineId id);
    void StopAllCoroutines();

    // Delayed calls by method name: `call` runs once after `delay` seconds of game time (or
    // then every `repeat` seconds). The name identifies the call for CancelInvoke/IsInvoking.
    void Invoke(std::string_view method, double delay, std::function<void()> call);
    void InvokeRepeating(std::string_view method, double delay, double repeat,
                         std::function<void()> call);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;
    bool IsInvoking() const;

    // Whether Update and LateUpdate also run in the engine's held frames (a paced replay on
    // hold): only the controls that steer the watching say yes, never what moves the game.
    virtual bool RunsWhileHeld() const { return false; }

    // Shortcuts to the engine's services.
    bl::Time& GetTime() const;
    bl::Input& GetInput() const;
    bl::Random& GetRandom() const;
    bl::Log& GetLog() const;

protected:
    Component() = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions do nothing and note that the component has none of its own, so the
    // frame loop stops calling them (thousands of units have no Update).
    virtual void Update() { _calls &= ~c_update; }
    virtual void FixedUpdate() { _calls &= ~c_fixed_update; }
    virtual void LateUpdate() { _calls &= ~c_late_update; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

public:
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}

private:
    friend class Engine;
    friend class GameObject;
    friend class Scheduler;

    GameObject* _object = nullptr;
    bool _enabled = true;
    bool _awoken = false;
    bool _started = false;
    bool _onEnableCalled = false;    // OnEnable ran and OnDisable has not yet
    std::size_t _registryIndex = 0;  // position in the engine's list of every component
    static constexpr unsigned c_update = 1, c_fixed_update = 2, c_late_update = 4;
    unsigned _calls = c_update | c_fixed_update | c_late_update;  // per-frame calls it has
    // Position in the engine's list of each per-frame call (Update, FixedUpdate, LateUpdate);
    // c_not_listed once it has left that list.
    static constexpr std::size_t c_not_listed = static_cast<std::size_t>(-1);
    std::size_t _callIndex[3] = {c_not_listed, c_not_listed, c_not_listed};
    // Position in the engine's list of components still to start; c_not_listed once started.
    std::size_t _startIndex = c_not_listed;
    // The scheduler's file of this component: where its pending delayed calls are in the
    // scheduler's list, and how many of its routines have not stopped. Kept here so that a
    // unit's every send, stop and deactivation (a cancel, a delayed call, a stop of routines)
    // costs no lookup.
    mutable std::vector<std::size_t> _delayedCalls;
    mutable int _liveRoutines = 0;
};

}  // namespace bl
