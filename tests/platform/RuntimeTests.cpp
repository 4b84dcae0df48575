// The engine's lifecycle, destruction, events and scenes, as game code relies on them.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/runtime/Event.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace bl {
namespace {

using test::HeadlessWorld;
using Calls = std::vector<std::string>;

// Writes "<name>.<call>" for every engine call it receives.
class Recorder : public Component {
public:
    // The list is held by reference, so it must outlive the component. The tests declare it before
    // the world: locals die in reverse order, and calls noted while the world is torn down still
    // have a live list to go to.
    Recorder(Calls& calls, std::string name) : _calls(calls), _name(std::move(name)) {}
    // Lets a test act in the middle of a frame. It runs inside Update, after the call itself is
    // noted, and may stay empty.
    std::function<void()> OnUpdate;

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override {
        Note("Update");
        if (OnUpdate) {
            OnUpdate();
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* call) { _calls.push_back(_name + "." + call); }
    Calls& _calls;
    std::string _name;
};

// A component without per-frame calls.
class Idle : public Component {};

// The list is compared whole, so a second FixedUpdate in the first frame, or a call out of turn,
// fails as surely as a missing one.
TEST(Lifecycle, FirstFrameRunsStartThenFixedStepThenUpdateThenLateUpdate) {
    Calls calls;
    HeadlessWorld world(0.02);
    GameObject& object = world.GetEngine().CreateObject("a");
    object.AddComponent<Recorder>(calls, "a");
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable"}))
        << "Awake and OnEnable run inside AddComponent";
    world.Step();
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update",
                            "a.LateUpdate"}));
}

TEST(Lifecycle, ObjectCreatedDuringUpdateStartsInTheNextFrame) {
    Calls calls;
    HeadlessWorld world(0.02);
    Recorder& spawner = world.GetEngine().CreateObject("s").AddComponent<Recorder>(calls, "s");
    bool spawned = false;
    spawner.OnUpdate = [&] {
        // The hook runs in each Update of the spawner; without the flag the second frame would
        // create another "b" and blur what is counted.
        if (!spawned) {
            spawned = true;
            world.GetEngine().CreateObject("b").AddComponent<Recorder>(calls, "b");
        }
    };
    world.Step();
    Calls firstFrame = calls;
    // Only Start and Update must be absent here. Awake and OnEnable of "b" run inside
    // AddComponent, so they already stand in the first frame's list.
    EXPECT_EQ(std::count(firstFrame.begin(), firstFrame.end(), "b.Start"), 0);
    EXPECT_EQ(std::count(firstFrame.begin(), firstFrame.end(), "b.Update"), 0);
    calls.clear();
    world.Step();
    auto start = std::find(calls.begin(), calls.end(), "b.Start");
    auto update = std::find(calls.begin(), calls.end(), "b.Update");
    ASSERT_NE(start, calls.end());
    EXPECT_LT(start, update);
}

// The engine keeps short lists of the components that still have per-frame calls or have yet
// to start; whatever they drop or gain, calls keep their creation order.
TEST(Lifecycle, PerFrameCallsKeepCreationOrderAsComponentsComeGoAndWake) {
    Calls calls;
    HeadlessWorld world(0.02);
    Engine& engine = world.GetEngine();
    auto make = [&](const char* name) -> GameObject& {
        GameObject& object = engine.CreateObject(name);
        object.AddComponent<Recorder>(calls, name);
        return object;
    };
    // Gives the names of the components updated since the last call, in order, and empties the
    // list so that the next check sees only newer frames. The dot in ".Update" matters:
    // "a.FixedUpdate" and "a.LateUpdate" end in "Update" too, but not in ".Update".
    auto updates = [&] {
        Calls order;
        for (const auto& call : calls) {
            if (call.ends_with(".Update")) {
                order.push_back(call.substr(0, call.find('.')));
            }
        }
        calls.clear();
        return order;
    };
    make("a");
    GameObject& b = make("b");
    GameObject& sleeper = make("s");
    // Put to sleep after its component was added, so "s" has had Awake but not Start. Its place
    // between "b" and "c" is already fixed by its creation.
    sleeper.SetActive(false);
    // Components without per-frame calls between them change nothing.
    for (int i = 0; i < 50; ++i) {
        engine.CreateObject("idle").AddComponent<Idle>();
    }
    make("c");
    world.Step();
    EXPECT_EQ(updates(), (Calls{"a", "b", "c"}));
    // Destroyed between two frames, "b" still gets the whole next frame and is missing only from
    // the one after.
    engine.Destroy(b);
    world.Step();
    EXPECT_EQ(updates(), (Calls{"a", "b", "c"})) << "gone at the end of the frame";
    world.Step();
    EXPECT_EQ(updates(), (Calls{"a", "c"}));
    make("d");
    // "s" wakes after "d" was created, yet must come before both "c" and "d": creation order
    // counts, not the order of starting.
    sleeper.SetActive(true);
    world.Step();
    EXPECT_EQ(updates(), (Calls{"a", "s", "c", "d"})) << "a late starter keeps its place";
    // A further frame, in which nobody starts any more, must show the same order as the one that
    // took in "s" and "d".
    world.Step();
    EXPECT_EQ(updates(), (Calls{"a", "s", "c", "d"}));
}

TEST(Lifecycle, InactiveObjectAwakesOnFirstActivationAndTemplatesAwakeAfterTheBuild) {
    Calls calls;
    HeadlessWorld world;
    GameObject& object = world.GetEngine().CreateObject("a");
    // The object is inactive before it gets its component, so AddComponent makes no calls; they
    // wait for the activation and then run inside SetActive.
    object.SetActive(false);
    object.AddComponent<Recorder>(calls, "a");
    EXPECT_TRUE(calls.empty());
    object.SetActive(true);
    EXPECT_EQ(calls, (Calls{"a.Awake", "a.OnEnable"}));

    calls.clear();
    // The callback builds the whole tree before anything awakes, so an Awake can rely on its
    // children being there. "built" marks the end of the callback: a call made during the build
    // would stand before it. Afterwards the root gets both its calls before the child gets its
    // first.
    world.GetEngine().Instantiate([&](GameObject& root) {
        root.AddComponent<Recorder>(calls, "root");
        world.GetEngine().CreateObject("child", &root).AddComponent<Recorder>(calls, "child");
        calls.push_back("built");
    });
    EXPECT_EQ(calls,
              (Calls{"built", "root.Awake", "root.OnEnable", "child.Awake", "child.OnEnable"}));
}

TEST(Lifecycle, DisabledComponentSkipsUpdateButObjectDeactivationCallsOnDisable) {
    Calls calls;
    HeadlessWorld world;
    GameObject& object = world.GetEngine().CreateObject("a");
    Recorder& r = object.AddComponent<Recorder>(calls, "a");
    world.Step();
    calls.clear();
    // Disabling leaves OnDisable as the only call of the frame: FixedUpdate and LateUpdate are
    // skipped as well as Update.
    r.SetEnabled(false);
    world.Step();
    EXPECT_EQ(calls, (Calls{"a.OnDisable"}));
    r.SetEnabled(true);
    // Cleared after enabling, so that the OnEnable this may cause does not show up in the
    // comparison below.
    calls.clear();
    GameObject& child = world.GetEngine().CreateObject("c", &object);
    child.AddComponent<Recorder>(calls, "c");
    // Deactivating the parent reaches the child without changing the child's own flag: ActiveSelf
    // stays true while ActiveInHierarchy turns false. OnDisable goes to the parent first here,
    // whereas destruction starts with the children.
    object.SetActive(false);
    EXPECT_FALSE(child.ActiveInHierarchy());
    EXPECT_TRUE(child.ActiveSelf());
    EXPECT_EQ(calls, (Calls{"c.Awake", "c.OnEnable", "a.OnDisable", "c.OnDisable"}));
}

TEST(Destroy, TakesEffectAtTheEndOfTheFrameChildrenFirstAndEmptiesHandles) {
    Calls calls;
    HeadlessWorld world;
    Engine& engine = world.GetEngine();
    GameObject& parent = engine.CreateObject("p");
    Recorder& pr = parent.AddComponent<Recorder>(calls, "p");
    engine.CreateObject("c", &parent).AddComponent<Recorder>(calls, "c");
    Handle<GameObject> handle(parent);
    Handle<Recorder> componentHandle(pr);
    world.Step();
    calls.clear();

    bool sawAliveAfterDestroy = false;
    // The parent destroys itself in its own Update, before the child's turn. Both must still get
    // the rest of the frame, and the handle must still lead to the object, now marked as pending.
    pr.OnUpdate = [&] {
        engine.Destroy(parent);
        sawAliveAfterDestroy = static_cast<bool>(handle) && handle->DestroyPending();
    };
    world.Step();
    EXPECT_TRUE(sawAliveAfterDestroy)
        << "a destroyed object still works until the end of the frame";
    // How many fixed steps fall into a frame depends on its length, which this test leaves at the
    // default, so they are taken out before the order is compared.
    std::erase_if(calls, [](const std::string& c) { return c.ends_with("FixedUpdate"); });
    EXPECT_EQ(calls, (Calls{"p.Update", "c.Update", "p.LateUpdate", "c.LateUpdate", "c.OnDisable",
                            "c.OnDestroy", "p.OnDisable", "p.OnDestroy"}));
    // Handles to the object and to its component both turn empty, though neither was reset by
    // hand.
    EXPECT_FALSE(handle);
    EXPECT_FALSE(componentHandle);
    EXPECT_EQ(engine.ObjectCount(), 0u);
}

TEST(Events, ListenersOfDestroyedObjectsAreSkippedAndOthersRunInOrder) {
    Calls calls;
    HeadlessWorld world;
    Engine& engine = world.GetEngine();
    Recorder& a = engine.CreateObject("a").AddComponent<Recorder>(calls, "a");
    Recorder& b = engine.CreateObject("b").AddComponent<Recorder>(calls, "b");
    Event<int> changed;
    std::vector<std::string> heard;
    changed.AddListener(a, [&](int v) { heard.push_back("a" + std::to_string(v)); });
    changed.AddListener(b, [&](int v) { heard.push_back("b" + std::to_string(v)); });
    // This listener has no owner whose destruction could end it; only removing it by its id does.
    // The expected list follows from that: all three hear 1 and 2, "a" is gone for 3, and only "b"
    // is left for 4.
    int free = changed.AddListener([&](int v) { heard.push_back("free" + std::to_string(v)); });
    changed.Invoke(1);
    engine.Destroy(a.GetGameObject());
    changed.Invoke(2);  // destroy is pending: a still hears
    world.Step();
    changed.Invoke(3);
    changed.RemoveListener(free);
    changed.Invoke(4);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "free1", "a2", "b2", "free2", "b3",
                                               "free3", "b4"}));
}

TEST(Events, ListenerAddedOrRemovedDuringARunTakesEffectOnTheNextRun) {
    Event<> ping;
    int first = 0, second = 0, late = 0;
    // Captured by reference, because the second listener gets its id only after the first has been
    // added.
    int secondId = 0;
    ping.AddListener([&] {
        ++first;
        // A removal counts at once, even within a run: the second listener comes later in the same
        // run and is not called.
        ping.RemoveListener(secondId);
        ping.AddListener([&] { ++late; });
    });
    secondId = ping.AddListener([&] { ++second; });
    ping.Invoke();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(late, 0);
    // Only the listener added in the first run is called now. This run adds another one, which has
    // to wait again, so late is 1 and not 2. It also removes the same id a second time, which must
    // do no harm.
    ping.Invoke();
    EXPECT_EQ(late, 1);
}

// A listener that throws must not leave the event half-run: the exception reaches the caller,
// later runs call everyone again, and a removed listener lets go of what it holds (a run left
// open kept every removed listener, so add/remove cycles piled up and slowed to a crawl).
TEST(Events, AListenerThatThrowsLeavesTheEventWorking) {
    Event<int> hit;
    std::vector<int> heard;
    bool raise = true;
    hit.AddListener([&](int v) {
        if (raise) {
            throw std::runtime_error("listener failed");
        }
        heard.push_back(v);
    });
    EXPECT_THROW(hit.Invoke(1), std::runtime_error);
    raise = false;
    auto held = std::make_shared<int>(0);
    for (int i = 0; i < 3; ++i) {
        int id = hit.AddListener([held](int) {});
        // Two owners: the local pointer and the listener's capture. Back to one after the removal
        // means that the event has let go of the function itself, not just marked it as removed.
        EXPECT_EQ(held.use_count(), 2);
        hit.RemoveListener(id);
        EXPECT_EQ(held.use_count(), 1) << "cycle " << i << ": the removed listener is still kept";
    }
    hit.Invoke(2);
    // The first run threw before it noted its 1, so only the 2 is there.
    EXPECT_EQ(heard, std::vector<int>{2});
    EXPECT_EQ(hit.ListenerCount(), 1);

    // The same holds when the throw comes from a nested run of the same event.
    Event<> outer;
    // The first call starts a nested run and the second one throws, so the exception leaves two
    // open runs of the same event. If either stayed open, the listener removed below would still
    // hold its capture.
    int depth = 0;
    outer.AddListener([&] {
        if (++depth == 1) {
            outer.Invoke();
        } else {
            throw std::runtime_error("inner run failed");
        }
    });
    EXPECT_THROW(outer.Invoke(), std::runtime_error);
    int id = outer.AddListener([held] {});
    outer.RemoveListener(id);
    EXPECT_EQ(held.use_count(), 1);
}

TEST(Scenes, PlainLoadSwitchesAtTheEndOfTheFrameAndKeepsPersistentObjects) {
    Calls calls;
    HeadlessWorld world;
    Engine& engine = world.GetEngine();
    engine.Scenes().Register("Menu", [&](Engine& e) { e.CreateObject("menu-root"); });
    engine.Scenes().Register("Gameplay", [&](Engine& e) { e.CreateObject("stage-root"); });
    GameObject& keeper = engine.CreateObject("keeper");
    // A plain load removes the objects of the old scene; this one is exempt and must still be
    // found after the switch.
    engine.DontDestroyOnLoad(keeper);
    engine.CreateObject("old").AddComponent<Recorder>(calls, "old");
    ASSERT_TRUE(engine.Scenes().LoadScene("Menu"));
    EXPECT_NE(engine.Find("old"), nullptr) << "nothing changes before the end of the frame";
    world.Step();
    EXPECT_EQ(engine.Find("old"), nullptr);
    EXPECT_NE(engine.Find("menu-root"), nullptr);
    EXPECT_NE(engine.Find("keeper"), nullptr);
    EXPECT_EQ(engine.Scenes().ActiveSceneName(), "Menu");
    // The load destroys old objects the regular way, so their components still get OnDestroy.
    EXPECT_EQ(calls.back(), "old.OnDestroy");
    // An unregistered name is refused at once and logged with that name.
    EXPECT_FALSE(engine.Scenes().LoadScene("Nowhere"));
    EXPECT_EQ(world.Logged().Count("Nowhere"), 1);
}

TEST(Scenes, BackgroundLoadReportsProgressOverSeveralFramesThenSwitches) {
    HeadlessWorld world;
    Engine& engine = world.GetEngine();
    engine.Scenes().Register("Menu", [](Engine& e) { e.CreateObject("menu-root"); });
    auto load = engine.Scenes().LoadSceneAsync("Menu");
    ASSERT_TRUE(load);
    std::vector<float> progress;
    for (int i = 0; i < SceneManager::c_async_frames; ++i) {
        world.Step();
        progress.push_back(load->Progress);
        // Progress moves on its own during these frames; the scene is not built until the load is
        // activated.
        EXPECT_EQ(engine.Find("menu-root"), nullptr);
    }
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.front(), 0.0f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    // Held back here, the load stays unfinished through three more frames. Once allowed again, a
    // single frame builds the scene and takes Progress from 0.9 to 1.
    load->AllowSceneActivation = false;
    world.Step(3);
    EXPECT_FALSE(load->IsDone) << "an unallowed activation holds at 0.9";
    load->AllowSceneActivation = true;
    world.Step();
    EXPECT_TRUE(load->IsDone);
    EXPECT_FLOAT_EQ(load->Progress, 1.0f);
    EXPECT_NE(engine.Find("menu-root"), nullptr);
}

TEST(Random, RangeFollowsTheEngineConventionsAndRepeatsForASeed) {
    Random a(7), b(7);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i) {
        int v = a.Range(0, 3);
        // Each draw moves the generator on, so both must make the same calls in the same order,
        // integer and float alike, to stay in step.
        ASSERT_EQ(v, b.Range(0, 3));
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "integer maximum is exclusive";
        sawMin |= v == 0;
        sawMaxMinusOne |= v == 2;
        float f = a.Range(-0.5f, 0.5f);
        ASSERT_EQ(f, b.Range(-0.5f, 0.5f));
        ASSERT_GE(f, -0.5f);
        // Unlike the integer range, the float range may return its maximum.
        ASSERT_LE(f, 0.5f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // An empty range gives its minimum, and so does a reversed one: 5 to 2 yields 5.
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
    // The width of this range, 2^32 - 1, does not fit in an int, so Range must not compute it as
    // one. The maximum stays exclusive even here.
    int wide = a.Range(INT_MIN, INT_MAX);
    EXPECT_LT(wide, INT_MAX);
}

}  // namespace
}  // namespace bl
