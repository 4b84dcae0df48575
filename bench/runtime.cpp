// The engine's own cost, without physics or drawing:
//   BM_IdleComponents/1000   one frame with 1000 components that do nothing
//   BM_Routines/10000        one frame in which 10,000 routines resume (each waits a frame)

#include <benchmark/benchmark.h>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/runtime/Engine.h"

namespace {

using namespace bl;

class Idle : public Component {
protected:
    void Update() override {}
};

class Looper : public Component {
public:
    int Ticks = 0;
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

}  // namespace
