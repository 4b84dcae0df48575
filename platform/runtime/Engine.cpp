#include "platform/runtime/Engine.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/physics/Physics2D.h"
#include "platform/render/RenderWorld.h"
#include "platform/runtime/Backend.h"
#include "platform/services/Services.h"

namespace bl {

namespace {
// Real seconds between two drawn frames while recorded frames are fed.
constexpr double c_fed_draw_interval = 0.1;
}  // namespace

Engine::Engine(bl::Backend& backend, EngineConfig config)
    : _backend(backend),
      _config(config),
      _random(config.seed),
      _physics(std::make_unique<Physics2D>(*this)),
      _render(std::make_unique<RenderWorld>(*this)),
      _services(std::make_unique<bl::Services>(_log)) {
    _time.Begin(_backend.RealTime());
}

Engine::~Engine() {
    // Tear the world down the way a scene unload does, so components see OnDestroy.
    for (auto& object : _objects) {
        if (!object->_parent && !object->_destroyed) {
            MarkDestroy(*object);
            _destroyQueue.push_back(object.get());
        }
    }
    EndOfFrame();
}

SchedulerClock Engine::Clock() const {
    auto frame = static_cast<std::int64_t>(_time.FrameCount());
    return {_inFrame ? frame : frame - 1, _time.TimeSinceStart(), _time.RealtimeSinceStartup()};
}

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    int scene = parent ? parent->_sceneId : _scenes.ActiveSceneId();
    _objects.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name), scene)));
    GameObject& object = *_objects.back();
    object._building = _buildDepth > 0;
    if (object._building) {
        _builtDuringBuild.push_back(&object);
    }
    if (parent) {
        object.SetParent(parent, false);
    }
    return object;
}

GameObject& Engine::Instantiate(const Template& build, GameObject* parent, Vec3 position,
                                Vec3 eulerAngles) {
    ++_buildDepth;
    GameObject& root = CreateObject("", parent);
    root.GetTransform().LocalPosition = position;
    root.GetTransform().LocalEulerAngles = eulerAngles;
    try {
        if (build) {
            build(root);
        }
    } catch (...) {
        --_buildDepth;
        if (_buildDepth == 0) {
            FinishBuilds();
        }
        throw;
    }
    --_buildDepth;
    if (_buildDepth == 0) {
        FinishBuilds();
    }
    return root;
}

void Engine::FinishBuilds() {
    // Everything the builder made, inside the tree or beside it (a builder may create other
    // root objects), gets its Awake and OnEnable now, in the order it was made.
    auto built = std::move(_builtDuringBuild);
    _builtDuringBuild.clear();
    for (GameObject* object : built) {
        if (object->_building) {
            FinishBuild(*object);
        }
    }
}

void Engine::FinishBuild(GameObject& object) {
    object._building = false;
    if (object._activeInHierarchy && !object._destroyed) {
        for (std::size_t i = 0; i < object._components.size(); ++i) {
            AwakeAndEnable(*object._components[i]);
        }
    }
    auto children = object._children;
    for (GameObject* child : children) {
        FinishBuild(*child);
    }
}

void Engine::Register(Component& component) {
    component._registryIndex = _components.size();
    _components.push_back(&component);
    for (std::size_t k = 0; k < std::size(_perFrame); ++k) {
        component._callIndex[k] = _perFrame[k].size();
        _perFrame[k].push_back(&component);
    }
    component._startIndex = _unstarted.size();
    _unstarted.push_back(&component);
}

std::size_t Engine::CallList(unsigned kind) {
    return kind == Component::c_update ? 0 : kind == Component::c_fixed_update ? 1 : 2;
}

void Engine::Guard(const char* what, Component& component, void (Component::*call)()) {
    try {
        (component.*call)();
    } catch (const std::exception& e) {
        _log.Error(std::string(what) + " of '" + component._object->Name + "' failed: " + e.what());
    }
}

void Engine::AwakeAndEnable(Component& c) {
    if (!c._awoken) {
        c._awoken = true;
        Guard("Awake", c, &Component::Awake);
    }
    // Awake may have deactivated the object or disabled the component.
    if (c._enabled && !c._onEnableCalled && c._object->ActiveInHierarchy() &&
        !c._object->_destroyed) {
        c._onEnableCalled = true;
        Guard("OnEnable", c, &Component::OnEnable);
    }
}

void Engine::Disable(Component& c) {
    if (c._onEnableCalled) {
        c._onEnableCalled = false;
        Guard("OnDisable", c, &Component::OnDisable);
    }
}

template <class Call>
void Engine::ForEachLive(unsigned kind, Call call) {
    // Components added during the pass wait for the next frame (they have not started). The
    // list is not compacted during a pass (see EndOfFrame), so indices stay valid.
    // Only the components that may have this call are visited (pooled units without an Update
    // cost nothing here).
    ++_passDepth;
    std::vector<Component*>& list = _perFrame[CallList(kind)];
    std::size_t count = list.size();
    for (std::size_t i = 0; i < count && i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) {
            continue;
        }
        if (!(c->_calls & kind)) {
            _perFrameCompactPending = true;
            continue;
        }
        if (c->_started && c->_enabled && c->_object->ActiveInHierarchy()) {
            call(*c);
        }
    }
    --_passDepth;
}

void Engine::RunStarts() {
    // By index over a growing list: a Start may create components, which start this frame too.
    // Only the components still to start are visited.
    ++_passDepth;
    for (std::size_t i = 0; i < _unstarted.size(); ++i) {
        Component* c = _unstarted[i];
        if (c && !c->_started && c->_awoken && c->_enabled && c->_object->ActiveInHierarchy()) {
            c->_started = true;
            _unstartedCompactPending = true;
            Guard("Start", *c, &Component::Start);
        }
    }
    --_passDepth;
}

void Engine::RunFixedSteps() {
    _fixedAccumulator += _time.DeltaTime();
    int steps = 0;
    while (_fixedAccumulator + 1e-9 >= c_fixed_delta_time && steps < _config.maxFixedSteps) {
        _fixedAccumulator -= c_fixed_delta_time;
        _fixedTime += c_fixed_delta_time;
        ++steps;
        _time.EnterFixedStep(_fixedTime);
        ForEachLive(Component::c_fixed_update,
                    [&](Component& c) { Guard("FixedUpdate", c, &Component::FixedUpdate); });
        _physics->Step(c_fixed_delta_time);
        _physics->DeliverContacts();
        _time.LeaveFixedStep();
    }
    if (steps == _config.maxFixedSteps) {
        _fixedAccumulator = std::min(_fixedAccumulator, c_fixed_delta_time);
    }
}

ClockState Engine::SaveClock() const {
    return {_time.Save(), _fixedAccumulator, _fixedTime};
}

void Engine::RestoreClock(const ClockState& state) {
    _time.Restore(state.Frame);
    _fixedAccumulator = state.FixedAccumulator;
    _fixedTime = state.FixedTime;
    _realtimeOffset = state.Frame.realtime - _backend.RealTime();
    _lastBackendRealtime = _backend.RealTime();
}

void Engine::SetFrameFeed(std::function<std::optional<FedFrame>()> feed) {
    _feed = std::move(feed);
    _pendingFed.reset();
    if (!_feed) {
        _feedPace.reset();
        // The next frame is as long as the backend's clock moved since the last fed one.
        _realtimeOffset = _time.RealtimeSinceStartup() - _lastBackendRealtime;
        _time.Rebase(_time.RealtimeSinceStartup());
    }
}

void Engine::SetFeedPace(std::optional<double> rate) {
    if (rate && !std::isfinite(*rate)) {
        rate.reset();
    }
    if (rate && !_feedPace) {
        _paceBudget = 0;
        _lastPacedRealtime = _backend.RealTime();
    }
    _feedPace = rate ? std::optional<double>(std::max(*rate, 0.0)) : std::nullopt;
}

void Engine::BeginClock(const FedFrame* paced) {
    _fedFrame = false;
    const double backendNow = _backend.RealTime();
    if (paced) {
        _time.BeginFedFrame(paced->Micros, paced->TimeScale, _config.maxDeltaTime);
        _fedFrame = true;
        _lastBackendRealtime = backendNow;
        return;
    }
    if (_feed) {
        if (std::optional<FedFrame> fed = _feed()) {
            _time.BeginFedFrame(fed->Micros, fed->TimeScale, _config.maxDeltaTime);
            _fedFrame = true;
            _lastBackendRealtime = backendNow;
            return;
        }
        SetFrameFeed({});
    }
    _lastBackendRealtime = backendNow;
    _time.BeginFrame(backendNow + _realtimeOffset, _config.maxDeltaTime);
}

void Engine::PollInput() {
    _input.BeginFrame();
    _backend.PollInput(_input);
    if (_backend.QuitRequested()) {
        _quit = true;
    }
}

void Engine::Present() {
    DrawFrame();
    _backend.Present(_drawList);
}

void Engine::Frame() {
    if (_feed && _feedPace) {
        PacedFrames();
    } else {
        RunFrame(nullptr, true, true);
    }
}

void Engine::PacedFrames() {
    // At most this many fed frames in one display frame; beyond, the watching falls behind
    // rather than stalling the window.
    constexpr int c_max_paced_frames = 8;
    const double now = _backend.RealTime();
    const double elapsed = std::clamp(now - _lastPacedRealtime, 0.0, _config.maxDeltaTime);
    _lastPacedRealtime = now;
    const double rate = *_feedPace;
    // What a stall leaves owing is dropped, as a long frame of the game is.
    _paceBudget =
        std::min(_paceBudget + elapsed * rate, _config.maxDeltaTime * std::max(rate, 1.0));
    int ran = 0;
    while (ran < c_max_paced_frames && _feed && _feedPace) {
        if (!_pendingFed) {
            _pendingFed = _feed();
        }
        if (!_pendingFed) {
            // The recording is over: what follows runs live.
            SetFrameFeed({});
            break;
        }
        const double length =
            static_cast<double>(std::max<std::int64_t>(_pendingFed->Micros, 0)) / 1e6;
        // A frame is run once half of it is owed, so that a display as fast as the recording
        // runs one a frame however the two clocks jitter.
        if (_paceBudget < length / 2) {
            break;
        }
        _paceBudget -= length;
        FedFrame fed = *_pendingFed;
        _pendingFed.reset();
        RunFrame(&fed, ran == 0, false);
        ++ran;
        if (_quit) {
            break;
        }
    }
    if (ran == 0 && _feed && _feedPace) {
        HeldFrame();
        return;
    }
    if (ran == 0) {
        RunFrame(nullptr, true, true);
        return;
    }
    if (_backend.WantsFrames()) {
        Present();
    }
}

void Engine::HeldFrame() {
    _inFrame = true;
    PollInput();
    RunStarts();
    ForEachLive(Component::c_update, [&](Component& c) {
        if (c.RunsWhileHeld()) {
            Guard("Update", c, &Component::Update);
        }
    });
    ForEachLive(Component::c_late_update, [&](Component& c) {
        if (c.RunsWhileHeld()) {
            Guard("LateUpdate", c, &Component::LateUpdate);
        }
    });
    if (_backend.WantsFrames()) {
        Present();
    }
    EndOfFrame();
    _scenes.EndOfFrame();
    EndOfFrame();
    _inFrame = false;
}

void Engine::RunFrame(const FedFrame* paced, bool pollInput, bool draw) {
    _inFrame = true;
    BeginClock(paced);
    if (pollInput) {
        PollInput();
    } else {
        _input.BeginFrame();
    }

    RunStarts();
    RunFixedSteps();
    ForEachLive(Component::c_update, [&](Component& c) { Guard("Update", c, &Component::Update); });
    _scheduler.Run(Clock());
    ForEachLive(Component::c_late_update,
                [&](Component& c) { Guard("LateUpdate", c, &Component::LateUpdate); });

    // Fed frames run as fast as they can: a few a second are drawn, to show the way.
    draw = draw && _backend.WantsFrames();
    if (draw && _fedFrame && !paced) {
        double now = _backend.RealTime();
        draw = now - _lastFedDraw >= c_fed_draw_interval;
        if (draw) {
            _lastFedDraw = now;
        }
    }
    if (draw) {
        Present();
    }

    EndOfFrame();
    _scenes.EndOfFrame();
    // A scene switch builds the new scene here, and its builder and Awake calls may destroy
    // objects (a template's spare parts): they go within this frame too, so the new scene's first
    // frame starts with no object marked for destruction.
    EndOfFrame();
    _services->SaveChanged();
    _time.EndFrame();
    _inFrame = false;
}

const DrawList& Engine::DrawFrame() {
    _drawList.Clear();
    _render->Build(_drawList);
    return _drawList;
}

void Engine::MarkDestroy(GameObject& object) {
    object._destroyPending = true;
    for (GameObject* child : object._children) {
        MarkDestroy(*child);
    }
}

void Engine::Destroy(GameObject& object) {
    if (object._destroyPending || object._destroyed) {
        return;
    }
    MarkDestroy(object);
    _destroyQueue.push_back(&object);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    if (object._parent) {
        _log.Warning("DontDestroyOnLoad only works for root objects: " + object.Name);
        return;
    }
    object.SetSceneRecursive(0);
}

GameObject* Engine::Find(std::string_view name) const {
    for (auto& object : _objects) {
        if (!object->_destroyed && object->ActiveInHierarchy() && object->Name == name) {
            return object.get();
        }
    }
    return nullptr;
}

void Engine::UnloadScene(int sceneId) {
    for (auto& object : _objects) {
        if (!object->_parent && object->_sceneId == sceneId && !object->_destroyed) {
            Destroy(*object);
        }
    }
    EndOfFrame();
}

void Engine::DestroyNow(GameObject& object) {
    if (object._destroyed) {
        return;
    }
    auto children = object._children;
    for (GameObject* child : children) {
        DestroyNow(*child);
    }
    for (auto& owned : object._components) {
        Component& c = *owned;
        Disable(c);
        if (c._awoken) {
            Guard("OnDestroy", c, &Component::OnDestroy);
        }
        _scheduler.Forget(c);
        _components[c._registryIndex] = nullptr;
        for (std::size_t k = 0; k < std::size(_perFrame); ++k) {
            if (c._callIndex[k] != Component::c_not_listed) {
                _perFrame[k][c._callIndex[k]] = nullptr;
                c._callIndex[k] = Component::c_not_listed;
            }
        }
        if (c._startIndex != Component::c_not_listed) {
            _unstarted[c._startIndex] = nullptr;
            c._startIndex = Component::c_not_listed;
        }
    }
    object._destroyed = true;
    if (object._parent) {
        std::erase(object._parent->_children, &object);
        object._parent = nullptr;
    }
    // Every handle to the object or its components now reads as empty.
    object._life.reset();
}

void Engine::EndOfFrame() {
    if (_destroyQueue.empty() && !_compactPending && !_perFrameCompactPending &&
        !_unstartedCompactPending) {
        return;
    }
    // OnDestroy may destroy more objects: drain until nothing is left.
    while (!_destroyQueue.empty()) {
        auto queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (GameObject* object : queue) {
            DestroyNow(*object);
        }
    }
    // A scene unloaded from inside a pass over the components (a handler that loads a scene)
    // leaves the lists as they are until the pass is over; the next frame compacts them.
    if (_passDepth > 0) {
        _compactPending = true;
        return;
    }
    _compactPending = false;
    std::erase(_components, nullptr);
    for (std::size_t i = 0; i < _components.size(); ++i) {
        _components[i]->_registryIndex = i;
    }
    // The per-frame lists keep what may still have their call, in the same order.
    _perFrameCompactPending = false;
    constexpr unsigned c_bits[] = {Component::c_update, Component::c_fixed_update,
                                   Component::c_late_update};
    for (std::size_t k = 0; k < std::size(_perFrame); ++k) {
        std::vector<Component*>& list = _perFrame[k];
        std::size_t kept = 0;
        for (Component* c : list) {
            if (!c) {
                continue;
            }
            if (!(c->_calls & c_bits[k])) {
                c->_callIndex[k] = Component::c_not_listed;
                continue;
            }
            c->_callIndex[k] = kept;
            list[kept++] = c;
        }
        list.resize(kept);
    }
    _unstartedCompactPending = false;
    std::size_t waiting = 0;
    for (Component* c : _unstarted) {
        if (!c) {
            continue;
        }
        if (c->_started) {
            c->_startIndex = Component::c_not_listed;
            continue;
        }
        c->_startIndex = waiting;
        _unstarted[waiting++] = c;
    }
    _unstarted.resize(waiting);
    std::erase_if(_objects, [](const std::unique_ptr<GameObject>& o) { return o->_destroyed; });
}

}  // namespace bl
