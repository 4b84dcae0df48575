#pragma once
// Engine: the world the game runs in. Owns the scene objects, the frame loop and the
// engine services (time, input, random, log, physics, drawing, audio, scenes).
//
// One frame, in order:
//   poll input → Start of new components → fixed steps (each: FixedUpdate, physics step,
//   trigger contacts to both colliders) → Update → routines and delayed calls due →
//   LateUpdate → draw → end of frame (destroys, background loads, scene switch).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "platform/runtime/SceneManager.h"
#include "platform/runtime/Scheduler.h"
#include "platform/runtime/Time.h"

namespace bl {

class Backend;
class Physics2D;
class RenderWorld;
class Services;

// A builder of an object tree (a "prefab"): fills in the root it is given.
using Template = std::function<void(GameObject& root)>;

// One frame of a recorded run: its real length and the time scale it ran at.
struct FedFrame {
    std::int64_t Micros = 0;
    double TimeScale = 1;
};

// The whole frame clock (time, fixed-step phase), to put a recorded run's clock back exactly.
struct ClockState {
    Time::State Frame;
    double FixedAccumulator = 0;
    double FixedTime = 0;
};

struct EngineConfig {
    std::uint64_t seed = 1;
    // A frame longer than this counts as this long (a stall must not fast-forward the game).
    double maxDeltaTime = 0.25;
    // At most this many fixed steps in one frame; the rest of the debt is dropped.
    int maxFixedSteps = 12;
};

class Engine {
public:
    Engine(bl::Backend& backend, EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Runs one frame.
    void Frame();

    // A new active object with no components, in the active scene (or under `parent`).
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // A copy of a template under `parent` at a local position; its components get Awake and
    // OnEnable after the whole tree is built.
    GameObject& Instantiate(const Template& build, GameObject* parent = nullptr, Vec3 position = {},
                            Vec3 eulerAngles = {});
    // The object and its children go at the end of the frame.
    void Destroy(GameObject& object);
    // Moves a root object (and its children) to the scene kept across loads.
    void DontDestroyOnLoad(GameObject& object);

    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& object : _objects) {
            if (object->_destroyed || (!includeInactive && !object->ActiveInHierarchy())) {
                continue;
            }
            if (T* found = object->GetComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& object : _objects) {
            if (object->_destroyed || (!includeInactive && !object->ActiveInHierarchy())) {
                continue;
            }
            for (auto& c : object->Components()) {
                if (auto* found = dynamic_cast<T*>(c.get())) {
                    out.push_back(found);
                }
            }
        }
        return out;
    }
    // The first active object of this name, or nullptr.
    GameObject* Find(std::string_view name) const;
    std::size_t ObjectCount() const { return _objects.size(); }

    bl::Time& Time() { return _time; }
    bl::Input& Input() { return _input; }
    bl::Random& Random() { return _random; }
    bl::Log& Log() { return _log; }
    bl::Scheduler& Scheduler() { return _scheduler; }
    SceneManager& Scenes() { return _scenes; }
    Physics2D& Physics() { return *_physics; }
    RenderWorld& Render() { return *_render; }
    bl::Backend& Backend() { return _backend; }
    // Platform services (stores, device, resources …), set up by the application.
    bl::Services& Services() { return *_services; }
    // The frame drawn last.
    const DrawList& LastFrame() const { return _drawList; }
    // Draws the scene as it stands now into LastFrame (for a screenshot of a run that does
    // not draw every frame).
    const DrawList& DrawFrame();
    SchedulerClock Clock() const;

    // Destroys every object of a scene at once (scene switches only).
    void UnloadScene(int sceneId);

    // The clock as it stands, and putting it back (at the start of a recorded run).
    ClockState SaveClock() const;
    void RestoreClock(const ClockState& state);
    // Frames take their length and time scale from `feed` instead of the backend's clock while
    // it hands out frames; once it returns nothing it is dropped and the clock goes on from
    // where the fed frames left it. An empty function drops a feed at once.
    void SetFrameFeed(std::function<std::optional<FedFrame>()> feed);
    bool HasFrameFeed() const { return static_cast<bool>(_feed); }
    // How fast fed frames play. Without a pace (the default) one fed frame runs per Frame, as
    // fast as the machine goes (a resumed battle catching up, a headless replay). With one, a
    // Frame runs as many fed frames as their recorded lengths fit in the real time since the
    // last Frame times `rate` (a replay watched in the window: 1 the recorded pace, 2 twice as
    // fast, 0 holds it); a Frame that runs none is held: it reads the input, runs Update and
    // LateUpdate of the components that RunWhileHeld, and draws, without moving the clock.
    void SetFeedPace(std::optional<double> rate);
    std::optional<double> FeedPace() const { return _feedPace; }

    // Whether Quit was asked for.
    bool QuitRequested() const { return _quit; }
    void Quit() { _quit = true; }

private:
    friend class GameObject;
    friend class Component;

    void Register(Component& component);
    void AwakeAndEnable(Component& component);
    void Disable(Component& component);
    void FinishBuild(GameObject& object);
    void FinishBuilds();
    void RunStarts();
    void RunFixedSteps();
    void BeginClock(const FedFrame* paced);
    // One frame of the game; `paced` is the fed frame it runs when fed frames are paced.
    void RunFrame(const FedFrame* paced, bool pollInput, bool draw);
    // The fed frames due at the pace, or a held frame when none is.
    void PacedFrames();
    void HeldFrame();
    void PollInput();
    void Present();
    template <class Call>
    void ForEachLive(unsigned kind, Call call);
    // The per-frame list of a call bit (Component::c_update …).
    static std::size_t CallList(unsigned kind);
    void Guard(const char* what, Component& component, void (Component::*call)());
    void DestroyNow(GameObject& object);
    void EndOfFrame();
    void MarkDestroy(GameObject& object);

    bl::Backend& _backend;
    EngineConfig _config;
    bl::Log _log;
    bl::Time _time;
    bl::Input _input;
    bl::Random _random;
    bl::Scheduler _scheduler{_log};
    SceneManager _scenes{*this};
    std::unique_ptr<Physics2D> _physics;
    std::unique_ptr<RenderWorld> _render;
    std::unique_ptr<bl::Services> _services;
    DrawList _drawList;

    std::vector<std::unique_ptr<GameObject>> _objects;
    std::vector<Component*> _components;  // creation order; null once destroyed
    // The components that may still have each per-frame call (by the call's bit number), in
    // creation order; null once destroyed. A component whose base version of the call ran has
    // none and leaves the list at the next compaction.
    std::vector<Component*> _perFrame[3];
    bool _perFrameCompactPending = false;
    // The components that have not started yet, in creation order; null once destroyed.
    std::vector<Component*> _unstarted;
    bool _unstartedCompactPending = false;
    std::vector<GameObject*> _destroyQueue;
    std::vector<GameObject*> _builtDuringBuild;  // objects made inside the current build
    // The children that an activation change walks, level by level (GameObject::PropagateActive):
    // one list for every change instead of a copy of the children at each one.
    std::vector<GameObject*> _activationWalk;
    std::function<std::optional<FedFrame>()> _feed;
    // Added to the backend's clock, so that real time goes on smoothly after fed frames.
    double _realtimeOffset = 0;
    bool _fedFrame = false;
    double _lastBackendRealtime = 0;
    double _lastFedDraw = -1;
    std::optional<double> _feedPace;
    std::optional<FedFrame> _pendingFed;  // taken from the feed, waiting for its turn
    double _paceBudget = 0;               // recorded seconds the pace allows to run now
    double _lastPacedRealtime = 0;
    double _fixedAccumulator = 0;
    double _fixedTime = 0;
    int _buildDepth = 0;
    bool _quit = false;
    bool _inFrame = false;
    int _passDepth = 0;  // inside a pass over _components
    bool _compactPending = false;
};

}  // namespace bl
