// The engine's own cost, without physics or drawing:
//   BM_IdleComponents/1000   one frame with 1000 components that do nothing
//   BM_Routines/10000        one frame in which 10,000 routines resume (each waits a frame)
//   BM_EventAddRemoveAfterThrow/40000  40,000 listener add/remove cycles on an event one of
//                            whose listeners has thrown once

#include <benchmark/benchmark.h>

#include <stdexcept>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Event.h"

namespace {

using namespace bl;

// Times component updates, coroutine resumes and listener changes, each in a benchmark of its own.
// The two frame benchmarks build an engine on a headless backend, run one frame untimed, then
// advance the clock by 1/60 s and run a frame per iteration. The event benchmark needs no engine
// and builds a new Event each iteration. Each reports iterations times its argument as items, so
// the rate is per component, coroutine or add/remove cycle.
class Idle : public Component {
protected:
    void Update() override {}
};

class Looper : public Component {
public:
    int Ticks = 0;
    // Never finishes, so the number of live coroutines stays constant during the run. Each resume
    // adds one to the shared Ticks and suspends again at co_await.
    Routine Loop() {
        for (;;) {
            ++Ticks;
            co_await NextFrame{};
        }
    }
};

void BM_IdleComponents(benchmark::State& state) {
    HeadlessBackend backend;
    backend.SetWantsFrames(false);
    Engine engine(backend);
    for (int i = 0; i < state.range(0); ++i) {
        engine.CreateObject("idle").AddComponent<Idle>();
    }
    engine.Frame();
    for (auto _ : state) {
        backend.Advance(1.0 / 60);
        engine.Frame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_IdleComponents)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_Routines(benchmark::State& state) {
    HeadlessBackend backend;
    backend.SetWantsFrames(false);
    Engine engine(backend);
    auto& looper = engine.CreateObject("routines").AddComponent<Looper>();
    for (int i = 0; i < state.range(0); ++i) {
        // One component hosts all the coroutines, so the component count does not affect the
        // result.
        looper.StartCoroutine(looper.Loop());
    }
    engine.Frame();
    for (auto _ : state) {
        backend.Advance(1.0 / 60);
        engine.Frame();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Routines)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_EventAddRemoveAfterThrow(benchmark::State& state) {
    for (auto _ : state) {
        Event<> event;
        event.AddListener([] { throw std::runtime_error("listener failed"); });
        // The throw happens once per iteration, inside the timing, but against 40,000 cycles.
        try {
            event.Invoke();
        } catch (const std::runtime_error&) {
        }
        for (int i = 0; i < state.range(0); ++i) {
            // The value AddListener returns goes straight to RemoveListener, so each listener is
            // removed before the next is added.
            event.RemoveListener(event.AddListener([] {}));
        }
        benchmark::DoNotOptimize(event.ListenerCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventAddRemoveAfterThrow)->Arg(40000)->Unit(benchmark::kMillisecond);

}  // namespace
