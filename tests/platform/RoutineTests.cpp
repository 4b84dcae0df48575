// Timed routines and delayed calls: when they resume, and what stops them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/fixtures/HeadlessWorld.h"

namespace bl {
namespace {

using test::HeadlessWorld;

class Waiter : public Component {
public:
    std::vector<std::uint64_t> resumedAt;  // frame numbers

    Routine Seconds(double s) {
        co_await WaitForSeconds{s};
        resumedAt.push_back(GetTime().FrameCount());
    }
    Routine Realtime(double s) {
        co_await WaitForSecondsRealtime{s};
        resumedAt.push_back(GetTime().FrameCount());
    }
    Routine Frames(int n) {
        for (int i = 0; i < n; ++i) {
            co_await NextFrame{};
            resumedAt.push_back(GetTime().FrameCount());
        }
    }
    Routine Until(const bool& flag) {
        co_await WaitUntil{[&flag] { return flag; }};
        resumedAt.push_back(GetTime().FrameCount());
    }
    Routine Forever(int& ticks) {
        for (;;) {
            ++ticks;
            co_await WaitForSeconds{0.1};
        }
    }
};

struct Fixture {
    // Frames of 0.1 s make the frame arithmetic easy to read.
    HeadlessWorld world{0.1};
    Waiter& waiter = world.GetEngine().CreateObject("w").AddComponent<Waiter>();
};

TEST(Routines, BodyRunsAtOnceUpToItsFirstWait) {
    Fixture f;
    int ticks = 0;
    f.waiter.StartCoroutine(f.waiter.Forever(ticks));
    EXPECT_EQ(ticks, 1);
}

TEST(Routines, WaitsResumeOnTheFrameTheyAreDue) {
    struct Case {
        const char* what;
        double timeScale;
        int frames;  // frames run
        std::vector<std::uint64_t> want;
    };
    // Started before frame 0, at time 0; frame n begins at time (n + 1) × 0.1 × scale.
    for (const Case& c : std::vector<Case>{
             {"0.3 s at scale 1 resumes in frame 2", 1.0, 6, {2}},
             {"0.3 s at scale 0.5 takes twice the time", 0.5, 8, {5}},
             {"scale 0 freezes a scaled wait", 0.0, 10, {}},
         }) {
        Fixture f;
        f.world.GetEngine().Time().SetTimeScale(c.timeScale);
        f.waiter.StartCoroutine(f.waiter.Seconds(0.3));
        f.world.Step(c.frames);
        EXPECT_EQ(f.waiter.resumedAt, c.want) << c.what;
    }
}

TEST(Routines, ZeroWaitYieldsOneFrameAndRealtimeWaitIgnoresTimeScale) {
    Fixture f;
    f.waiter.StartCoroutine(f.waiter.Seconds(0));
    EXPECT_TRUE(f.waiter.resumedAt.empty());
    f.world.Step();
    EXPECT_EQ(f.waiter.resumedAt, (std::vector<std::uint64_t>{0}));

    Fixture g;
    g.world.GetEngine().Time().SetTimeScale(0);
    g.waiter.StartCoroutine(g.waiter.Realtime(0.25));
    g.world.Step(5);
    EXPECT_EQ(g.waiter.resumedAt, (std::vector<std::uint64_t>{2}));
}

TEST(Routines, NextFrameAndWaitUntilResumeAfterUpdate) {
    Fixture f;
    f.waiter.StartCoroutine(f.waiter.Frames(3));
    f.world.Step(4);
    EXPECT_EQ(f.waiter.resumedAt, (std::vector<std::uint64_t>{0, 1, 2}));

    Fixture g;
    bool flag = false;
    g.waiter.StartCoroutine(g.waiter.Until(flag));
    g.world.Step(3);
    EXPECT_TRUE(g.waiter.resumedAt.empty());
    flag = true;
    g.world.Step(2);
    EXPECT_EQ(g.waiter.resumedAt, (std::vector<std::uint64_t>{3}));
}

TEST(Routines, DeactivationStopsThemForGoodButDisablingTheComponentDoesNot) {
    Fixture f;
    int ticks = 0;
    f.waiter.StartCoroutine(f.waiter.Forever(ticks));
    f.waiter.SetEnabled(false);
    f.world.Step(3);
    EXPECT_EQ(ticks, 4) << "a disabled component's routines keep running";
    f.waiter.SetEnabled(true);
    f.waiter.GetGameObject().SetActive(false);
    f.world.Step(3);
    f.waiter.GetGameObject().SetActive(true);
    f.world.Step(3);
    EXPECT_EQ(ticks, 4) << "routines stopped by deactivation do not resume on reactivation";
    EXPECT_EQ(f.world.GetEngine().Scheduler().RoutineCount(), 0u);
}

TEST(Routines, StopOneStopAllAndStartingOnAnInactiveObject) {
    Fixture f;
    int a = 0, b = 0;
    RoutineId first = f.waiter.StartCoroutine(f.waiter.Forever(a));
    f.waiter.StartCoroutine(f.waiter.Forever(b));
    f.waiter.StopCoroutine(first);
    f.world.Step(2);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 3);
    f.waiter.StopAllCoroutines();
    f.world.Step(2);
    EXPECT_EQ(b, 3);

    f.waiter.GetGameObject().SetActive(false);
    EXPECT_FALSE(f.waiter.StartCoroutine(f.waiter.Forever(a)));
    EXPECT_EQ(f.world.Logged().Count("inactive"), 1);
}

TEST(Routines, ARoutineThatDeactivatesItsOwnObjectFinishesSafely) {
    struct SelfStopper : Component {
        int after = 0;
        Routine Run() {
            co_await NextFrame{};
            GetGameObject().SetActive(false);
            ++after;  // the body runs on to its next wait, then the routine is dropped
            co_await NextFrame{};
            ++after;
        }
    };
    HeadlessWorld world(0.1);
    auto& s = world.GetEngine().CreateObject("s").AddComponent<SelfStopper>();
    s.StartCoroutine(s.Run());
    world.Step(4);
    EXPECT_EQ(s.after, 1);
}

TEST(DelayedCalls, SurviveDeactivationUntilCancelled) {
    Fixture f;
    int calls = 0;
    f.waiter.Invoke("SetInactive", 0.3, [&] { ++calls; });
    EXPECT_TRUE(f.waiter.IsInvoking("SetInactive"));
    EXPECT_FALSE(f.waiter.IsInvoking("Other"));
    f.waiter.GetGameObject().SetActive(false);
    f.world.Step(4);
    EXPECT_EQ(calls, 1) << "a delayed call keeps running on an inactive object";
    EXPECT_FALSE(f.waiter.IsInvoking("SetInactive"));

    f.waiter.Invoke("SetInactive", 0.3, [&] { ++calls; });
    f.waiter.CancelInvoke("SetInactive");
    f.world.Step(5);
    EXPECT_EQ(calls, 1);

    int repeats = 0;
    f.waiter.InvokeRepeating("Tick", 0.1, 0.2, [&] { ++repeats; });
    f.world.Step(6);  // due at 0.1, 0.3, 0.5 (frames 1, 3, 5)
    EXPECT_EQ(repeats, 3);
    f.waiter.CancelInvoke();
    f.world.Step(4);
    EXPECT_EQ(repeats, 3);
}

// Dropped calls are kept for reuse: one scheduled afterwards must run as itself, and a dropped
// one must let go of what it holds.
TEST(DelayedCalls, ACallScheduledAfterOthersWereDroppedRunsAsScheduled) {
    Fixture f;
    auto held = std::make_shared<int>(0);
    f.waiter.InvokeRepeating("Tick", 0.1, 0.1, [held] { ++*held; });
    f.waiter.CancelInvoke("Tick");
    f.world.Step();
    EXPECT_EQ(held.use_count(), 1) << "the dropped call still holds its capture";
    int once = 0;
    f.waiter.Invoke("Once", 0.2, [&] { ++once; });
    EXPECT_TRUE(f.waiter.IsInvoking("Once"));
    EXPECT_FALSE(f.waiter.IsInvoking("Tick"));
    f.world.Step(8);
    EXPECT_EQ(once, 1) << "it ran once, not repeating as the dropped call did";
    EXPECT_EQ(*held, 0);
    EXPECT_FALSE(f.waiter.IsInvoking());
}

TEST(DelayedCalls, EndWithTheirComponentAndFreezeAtTimeScaleZero) {
    Fixture f;
    int calls = 0;
    f.waiter.Invoke("Later", 0.2, [&] { ++calls; });
    f.world.GetEngine().Time().SetTimeScale(0);
    f.world.Step(5);
    EXPECT_EQ(calls, 0);
    f.world.GetEngine().Destroy(f.waiter.GetGameObject());
    f.world.GetEngine().Time().SetTimeScale(1);
    f.world.Step(5);
    EXPECT_EQ(calls, 0);
}

// Many units each keep a pending "SetInactive": cancelling, asking and running must treat each
// owner's calls as its own, in the order they were scheduled, whoever cancels them and when.
TEST(DelayedCalls, EachOwnersCallsAreItsOwnAndRunInSchedulingOrder) {
    HeadlessWorld world(0.1);
    Engine& engine = world.GetEngine();
    std::vector<Waiter*> owners;
    for (int i = 0; i < 4; ++i) {
        owners.push_back(&engine.CreateObject("u" + std::to_string(i)).AddComponent<Waiter>());
    }
    std::vector<std::string> ran;
    auto note = [&](std::string what) { return [&ran, what] { ran.push_back(what); }; };
    // Due in one frame, scheduled in this order: the order holds though the owners differ.
    owners[2]->Invoke("SetInactive", 0.2, note("2a"));
    owners[0]->Invoke("SetInactive", 0.2, note("0a"));
    owners[1]->Invoke("SetInactive", 0.2, [&] {
        ran.push_back("1a");
        owners[3]->CancelInvoke("SetInactive");  // a call cancels another owner's, due later
    });
    owners[3]->Invoke("SetInactive", 0.2, note("3a"));
    owners[3]->Invoke("Other", 0.2, note("3b"));
    owners[2]->Invoke("SetInactive", 0.2, note("2b"));
    owners[0]->Invoke("SetInactive", 0.2, note("0b"));
    owners[0]->CancelInvoke("SetInactive");  // both of owner 0's, nobody else's
    EXPECT_FALSE(owners[0]->IsInvoking());
    EXPECT_TRUE(owners[2]->IsInvoking("SetInactive"));
    EXPECT_EQ(engine.Scheduler().InvokeCount(), 5u);
    world.Step(4);
    EXPECT_EQ(ran, (std::vector<std::string>{"2a", "1a", "3b", "2b"}));
    EXPECT_EQ(engine.Scheduler().InvokeCount(), 0u);
    for (Waiter* w : owners) {
        EXPECT_FALSE(w->IsInvoking());
    }

    // A destroyed owner's calls go with it; a new owner starts with none of them.
    owners[1]->Invoke("SetInactive", 0.2, note("1c"));
    engine.Destroy(owners[1]->GetGameObject());
    world.Step();
    auto& fresh = engine.CreateObject("fresh").AddComponent<Waiter>();
    EXPECT_FALSE(fresh.IsInvoking());
    world.Step(4);
    EXPECT_EQ(ran.size(), 4u);
    EXPECT_EQ(engine.Scheduler().InvokeCount(), 0u);
}

// A battle drops far more calls than it keeps: once the dropped ones are cleared out of the
// scheduler's list, the calls still pending have moved, and each owner must still cancel, ask
// for and run exactly its own, in the order they were scheduled.
TEST(DelayedCalls, CallsLeftAfterManyWereDroppedStayTheirOwnersOwn) {
    HeadlessWorld world(0.1);
    Engine& engine = world.GetEngine();
    std::vector<Waiter*> owners;
    for (int i = 0; i < 300; ++i) {
        owners.push_back(&engine.CreateObject("u" + std::to_string(i)).AddComponent<Waiter>());
    }
    std::vector<int> ran;
    for (int i = 0; i < 300; ++i) {
        owners[static_cast<std::size_t>(i)]->Invoke("SetInactive", 0.5,
                                                    [&ran, i] { ran.push_back(i); });
        if (i % 3 == 0) {
            owners[static_cast<std::size_t>(i)]->Invoke("Other", 0.5,
                                                        [&ran, i] { ran.push_back(1000 + i); });
        }
    }
    // All "SetInactive" calls but those of every tenth owner go: far more dropped than kept.
    for (int i = 0; i < 300; ++i) {
        if (i % 10 != 0) {
            owners[static_cast<std::size_t>(i)]->CancelInvoke("SetInactive");
        }
    }
    world.Step();  // the frame's pass clears the dropped calls out
    EXPECT_EQ(engine.Scheduler().InvokeCount(), 30u + 100u);
    // Now, after the move, cancel by owner again: the tenth owners' "Other" where there is one.
    for (int i = 0; i < 300; i += 10) {
        Waiter& w = *owners[static_cast<std::size_t>(i)];
        EXPECT_TRUE(w.IsInvoking("SetInactive")) << i;
        EXPECT_EQ(w.IsInvoking("Other"), i % 3 == 0) << i;
        w.CancelInvoke("Other");
    }
    EXPECT_FALSE(owners[1]->IsInvoking("SetInactive"));
    EXPECT_TRUE(owners[3]->IsInvoking("Other"));
    world.Step(6);
    std::vector<int> want;
    for (int i = 0; i < 300; ++i) {
        if (i % 10 == 0) {
            want.push_back(i);
        }
        if (i % 3 == 0 && i % 10 != 0) {
            want.push_back(1000 + i);
        }
    }
    EXPECT_EQ(ran, want);
    EXPECT_EQ(engine.Scheduler().InvokeCount(), 0u);
}

}  // namespace
}  // namespace bl
