// Frame cost of the SDL backend: 5000 circles in a few batches plus 100 texts, presented to a
// window. Run under Xvfb: xvfb-run -a -s "-screen 0 540x960x24" build/release/bench/bench_sdl_frame
// Arguments: circle segments (a circle is 3 triangles a segment with its fringe) and renderer
// (0 automatic choice, 1 accelerated, 2 software).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/base/Log.h"
#include "platform/render/Sprite.h"

namespace {

using namespace bl;

constexpr int c_circles = 5000, c_batches = 5, c_texts = 100, c_changing_texts = 10;

struct Scene {
    std::vector<Vec2> positions;
    std::vector<Color> colors;
    Sprite circle;
};

Scene MakeScene(int segments) {
    Scene scene;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> x(0, c_screen_width), y(0, c_screen_height);
    for (int i = 0; i < c_circles; ++i) {
        scene.positions.push_back({x(random), y(random)});
        scene.colors.push_back(i % 2 ? Color{0.91f, 0.29f, 0.37f, 1}
                                     : Color{0.18f, 0.53f, 0.87f, 1});
    }
    scene.circle = Sprite::Circle(6, Color::White(), segments);
    return scene;
}

void BuildFrame(const Scene& scene, DrawList& list, int frame) {
    list.Clear();
    for (int b = 0; b < c_batches; ++b) {
        GeometryBatch batch;
        for (int i = b; i < c_circles; i += c_batches) {
            Vec2 p = scene.positions[static_cast<size_t>(i)];
            p.x += static_cast<float>((frame + i) % 20);
            scene.circle.AppendTo(batch, SpriteTransform::TRS(p, 0, {1, 1}),
                                  scene.colors[static_cast<size_t>(i)]);
        }
        list.commands.push_back(std::move(batch));
    }
    for (int t = 0; t < c_texts; ++t) {
        // Most labels stay the same from frame to frame; a few counters change every frame.
        std::string text =
            t < c_changing_texts ? std::to_string(frame * 7 + t) : "Node " + std::to_string(t);
        list.commands.push_back(TextItem{text,
                                         {27.0f + 54.0f * static_cast<float>(t % 10),
                                          48.0f + 96.0f * static_cast<float>(t / 10)},
                                         t % 3 == 0 ? 28.0f : 18.0f,
                                         Color::White(),
                                         TextAlign::Center,
                                         t % 2 == 0,
                                         t % 4 == 0 ? Color::Black() : Color::Clear()});
    }
}

void BM_PresentFrame(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    Log log;
    log.SetEcho(false);
    SdlOptions options;
    options.vsync = false;
    options.audio = false;
    options.renderer = static_cast<RendererChoice>(state.range(1));
    std::string error;
    auto backend = SdlBackend::Create(options, log, error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    Scene scene = MakeScene(static_cast<int>(state.range(0)));
    DrawList list;
    Input input;
    int frame = 0;
    size_t triangles = 0;
    for (auto _ : state) {
        BuildFrame(scene, list, frame++);
        backend->PollInput(input);
        backend->Present(list);
    }
    for (const auto& c : list.commands) {
        if (auto* b = std::get_if<GeometryBatch>(&c))
            triangles += b->indices.size() / 3;
    }
    state.SetLabel(backend->RendererName() + ", " + std::to_string(triangles) + " triangles");
}
BENCHMARK(BM_PresentFrame)
    ->ArgsProduct({{13, 40}, {0, 1, 2}})
    ->ArgNames({"segments", "renderer"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);

// The engine's side of the same frame: placing the sprites into batches.
void BM_BuildFrame(benchmark::State& state) {
    Scene scene = MakeScene(static_cast<int>(state.range(0)));
    DrawList list;
    int frame = 0;
    for (auto _ : state) {
        BuildFrame(scene, list, frame++);
        benchmark::DoNotOptimize(list.commands.data());
    }
}
BENCHMARK(BM_BuildFrame)->Arg(13)->Arg(40)->Unit(benchmark::kMillisecond);

// Drawing the same frame offscreen (the headless runner's --screenshot path, PNG encoding
// excluded).
void BM_RenderOffscreen(benchmark::State& state) {
    Scene scene = MakeScene(13);
    DrawList list;
    BuildFrame(scene, list, 0);
    Image image;
    std::string error;
    for (auto _ : state) {
        if (!RenderDrawList(list, 540, 960, image, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_RenderOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
