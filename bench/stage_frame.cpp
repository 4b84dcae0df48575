// The window's frame on the largest stage, beside bare SDL drawing as many circles over one
// full-screen texture, interleaved in one process so that the ratios are fair on a noisy machine.
//
// The game: the Gameplay scene of a level after the camera's zoom-in (the AI plays, the player
// holds still) in a window of the game's own backend; after every frame the units in flight are
// topped up to N (each of a random owned node's team and dressed by it, spawned at a random spot
// of the view, flying to a random node). Timed per frame: the whole Engine::Frame ("frame") and,
// after it, one more build and present of the same scene ("draw").
// The yardstick: a bare SDL window of the same size and renderer that copies one full-screen
// texture and draws N circles of 16 triangles (the units' size) in one SDL_RenderGeometry call.
//
// usage: bench_stage_frame [N=3000] [level=15] [frames=120] [reps=5] [sims=gb] [renderer=gl]
//                          [bare=same]
//   sims: g the game, b bare SDL
//   renderer: gl (SDL's accelerated renderer: llvmpipe under Xvfb), software, or auto (the
//             game's own choice: on a software GL both are timed during the warm-up)
//   bare: the bare window's renderer: same (as the game's window), gl or software
// Run under Xvfb: xvfb-run -a -s "-screen 0 1080x1920x24" build/release/bench/bench_stage_frame
// Prints each simulation's min and median per rep (ms a frame), how often the window drew its
// still layer again (two presents a frame), and the game's ratios to bare SDL per repetition.
// BENCH_SCREENSHOT=file.png saves the game's last frame.

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "battle/CamIn.h"
#include "battle/Node.h"
#include "battle/PoolUnits.h"
#include "battle/Unit.h"
#include "model/Level.h"
#include "platform/backend/sdl/SdlBackend.h"
#include "platform/base/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "scenes/GameplayScene.h"

namespace {

using namespace bl;
using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct Stats {
    double min = 0, median = 0;
};

Stats Summary(std::vector<double> v) {
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2]};
}

constexpr float c_unit_radius_pixels = 7;  // logical pixels, when no unit of the game flies

class GameWindow {
public:
    bool Open(int level, RendererChoice renderer, std::string& error) {
        _log.SetEcho(false);
        SdlOptions options;
        options.vsync = false;
        options.audio = false;
        options.renderer = renderer;
        _backend = SdlBackend::Create(options, _log, error);
        if (!_backend)
            return false;
        _engine = std::make_unique<Engine>(*_backend);
        std::string dir = (std::filesystem::temp_directory_path() / "bloblands-frame-XXXXXX");
        if (mkdtemp(dir.data()))
            _dir = dir;
        _engine->Services().Open(_dir, BLOBLANDS_BENCH_DATA);
        _engine->Log().SetEcho(false);
        RegisterGameplayScene(*_engine);
        Level::SetCurrent(*_engine, level - 1);
        _engine->Scenes().LoadScene(c_gameplay_scene);
        // The camera's zoom at the stage's start moves every display on screen, so nothing can
        // be kept from one frame to the next: it is over before anything is timed.
        const auto start = Clock::now();
        for (int i = 0;
             i < 30 || (IntroRunning() && Clock::now() - start < std::chrono::seconds(20)); ++i)
            _engine->Frame();
        // The units' own speed would empty the sky in seconds; a slower clock keeps the same
        // battle going through every repetition.
        _engine->Time().SetTimeScale(0.25);
        return _engine->FindObjectOfType<Node>() != nullptr ||
               (error = "the level has no node", false);
    }
    ~GameWindow() {
        _engine.reset();
        _backend.reset();
        std::error_code ignored;
        if (!_dir.empty())
            std::filesystem::remove_all(_dir, ignored);
    }
    bool IntroRunning() const {
        CamIn* intro = _engine->FindObjectOfType<CamIn>();
        return intro && intro->Enabled();
    }
    std::string RendererName() const { return _backend->RendererName(); }
    std::uint64_t StillRedraws() const { return _backend->StillRedraws(); }
    bool Screenshot(const std::string& path, std::string& error) {
        return _backend->SaveScreenshot(path, error);
    }

    // Keeps `units` in flight, from random spots of the view to random nodes.
    void TopUp(int units) {
        std::vector<Unit*> flying = _engine->FindObjectsOfType<Unit>();
        std::vector<Node*> nodes = _engine->FindObjectsOfType<Node>();
        Camera* camera = _engine->Render().MainCamera();
        if (nodes.empty() || !camera)
            return;
        Vec2 low = camera->ScreenToWorldPoint({0, 0, 0}).xy();
        Vec2 high = camera->ScreenToWorldPoint({c_screen_width, c_screen_height, 0}).xy();
        std::uniform_real_distribution<float> x(low.x, high.x), y(low.y, high.y);
        std::vector<Node*> sources;
        for (Node* node : nodes) {
            if (node->Fraction() >= 0 && node->Painter())
                sources.push_back(node);
        }
        if (sources.empty())
            return;
        for (auto n = static_cast<int>(flying.size()); n < units; ++n) {
            // Dressed by the node it leaves, as a sent unit is.
            Node& from = *sources[_random() % sources.size()];
            IUnit& unit = PoolUnits::GetUnit(*_engine);
            unit.SetFraction(from.Fraction());
            from.Painter()->PaintUnit(unit);
            unit.MoveTo(*nodes[_random() % nodes.size()]);
            unit.SetHardPosition({x(_random), y(_random), 0});
            unit.Activate();
        }
        _inFlight = static_cast<int>(flying.size());
    }
    int InFlight() const { return _inFlight; }

    // A flying unit's ball on screen: its radius in logical pixels (0 while none flies).
    float UnitRadius() const {
        std::vector<Unit*> flying = _engine->FindObjectsOfType<Unit>();
        Camera* camera = _engine->Render().MainCamera();
        if (flying.empty() || !camera)
            return 0;
        for (Unit* unit : flying) {
            SpriteRenderer* skin = unit->SkinSprite();
            if (!skin || !skin->Sprite || skin->Sprite->Empty())
                continue;
            const Sprite* ball =
                skin->Sprite->Small() ? skin->Sprite->Small().get() : skin->Sprite.get();
            float scale = std::abs(skin->GetTransform().LossyScale().x) * camera->PixelsPerUnit();
            return ball->Bounds().Size().x * scale / 2;
        }
        return 0;
    }

    void Rep(int units, int frames, std::vector<double>& frameMs, std::vector<double>& drawMs) {
        for (int i = 0; i < frames; ++i) {
            TopUp(units);
            auto t0 = Clock::now();
            _engine->Frame();
            auto t1 = Clock::now();
            _backend->Present(_engine->DrawFrame());
            auto t2 = Clock::now();
            frameMs.push_back(Ms(t1 - t0));
            drawMs.push_back(Ms(t2 - t1));
        }
    }

private:
    Log _log;
    std::unique_ptr<SdlBackend> _backend;
    std::unique_ptr<Engine> _engine;
    std::filesystem::path _dir;
    std::mt19937 _random{11};
    int _inFlight = 0;
};

class BareWindow {
public:
    bool Open(bool software, std::string& error) {
        _window = SDL_CreateWindow("bare", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 540,
                                   960, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (_window)
            _renderer = SDL_CreateRenderer(
                _window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
        if (!_renderer) {
            error = SDL_GetError();
            return false;
        }
        SDL_GetRendererOutputSize(_renderer, &_w, &_h);
        _backdrop = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      _w, _h);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(_w) * _h);
        for (int y = 0; y < _h; ++y)
            for (int x = 0; x < _w; ++x)
                pixels[static_cast<std::size_t>(y) * _w + x] =
                    0xff000000u | (static_cast<std::uint32_t>(x * 255 / _w) << 16) |
                    (static_cast<std::uint32_t>(y * 255 / _h) << 8) | 0x60u;
        SDL_UpdateTexture(_backdrop, nullptr, pixels.data(), _w * 4);
        return true;
    }
    ~BareWindow() {
        if (_backdrop)
            SDL_DestroyTexture(_backdrop);
        if (_renderer)
            SDL_DestroyRenderer(_renderer);
        if (_window)
            SDL_DestroyWindow(_window);
    }

    void Rep(int units, int frames, float radiusPixels, std::vector<double>& ms) {
        std::uniform_real_distribution<float> x(0, static_cast<float>(_w)),
            y(0, static_cast<float>(_h));
        std::vector<SDL_FPoint> at(static_cast<std::size_t>(units));
        for (auto& p : at)
            p = {x(_random), y(_random)};
        float radius = radiusPixels * static_cast<float>(_w) / c_screen_width;
        constexpr int c_segments = 16;
        for (int f = 0; f < frames; ++f) {
            auto t0 = Clock::now();
            _vertices.clear();
            _indices.clear();
            for (std::size_t u = 0; u < at.size(); ++u) {
                at[u].x += 0.5f;
                if (at[u].x > static_cast<float>(_w))
                    at[u].x = 0;
                SDL_Color color =
                    u % 2 ? SDL_Color{232, 74, 95, 255} : SDL_Color{46, 135, 222, 255};
                int base = static_cast<int>(_vertices.size());
                _vertices.push_back({at[u], color, {0, 0}});
                for (int s = 0; s < c_segments; ++s) {
                    double t = 2 * std::numbers::pi * s / c_segments;
                    _vertices.push_back({{at[u].x + radius * static_cast<float>(std::cos(t)),
                                          at[u].y + radius * static_cast<float>(std::sin(t))},
                                         color,
                                         {0, 0}});
                    _indices.insert(_indices.end(),
                                    {base, base + 1 + s, base + 1 + (s + 1) % c_segments});
                }
            }
            SDL_RenderCopy(_renderer, _backdrop, nullptr, nullptr);
            SDL_RenderGeometry(_renderer, nullptr, _vertices.data(),
                               static_cast<int>(_vertices.size()), _indices.data(),
                               static_cast<int>(_indices.size()));
            SDL_RenderPresent(_renderer);
            SDL_Event event;
            while (SDL_PollEvent(&event)) {
            }
            ms.push_back(Ms(Clock::now() - t0));
        }
    }

private:
    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    SDL_Texture* _backdrop = nullptr;
    int _w = 0, _h = 0;
    std::vector<SDL_Vertex> _vertices;
    std::vector<int> _indices;
    std::mt19937 _random{5};
};

}  // namespace

int main(int argc, char** argv) {
    auto arg = [&](int i, int fallback) { return argc > i ? std::atoi(argv[i]) : fallback; };
    int units = arg(1, 3000), level = arg(2, 15), frames = arg(3, 120), reps = arg(4, 5);
    std::string sims = argc > 5 ? argv[5] : "gb";
    std::string rendererName = argc > 6 ? argv[6] : "gl";
    RendererChoice renderer = rendererName == "software" ? RendererChoice::Software
                              : rendererName == "auto"   ? RendererChoice::Auto
                                                         : RendererChoice::Accelerated;
    bool game = sims.find('g') != std::string::npos, bare = sims.find('b') != std::string::npos;
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_stage_frame: needs a display: run under xvfb-run\n");
        return 1;
    }
    std::string error;
    GameWindow window;
    if (game && !window.Open(level, renderer, error)) {
        std::fprintf(stderr, "bench_stage_frame: %s\n", error.c_str());
        return 1;
    }
    // The warm-up first: on a software GL the game's own choice is made during it.
    float radius = c_unit_radius_pixels;
    if (game) {
        std::vector<double> warmFrames, warmDraws;
        window.Rep(units, 10, warmFrames, warmDraws);
        if (window.UnitRadius() > 0)
            radius = window.UnitRadius();
    }
    BareWindow yardstick;
    const std::string bareName = argc > 7 ? argv[7] : "same";
    bool software = bareName == "software" ||
                    (bareName == "same" && (game ? window.RendererName() == "software"
                                                 : renderer == RendererChoice::Software));
    if (bare && !yardstick.Open(software, error)) {
        std::fprintf(stderr, "bench_stage_frame: bare SDL: %s\n", error.c_str());
        return 1;
    }
    std::printf("N=%d level=%d frames=%d reps=%d renderer=%s, bare %s\n", units, level, frames,
                reps, game ? window.RendererName().c_str() : "-", software ? "software" : "gl");
    std::printf("circles of the bare window: radius %.2f logical pixels (the game's unit: %.2f)\n",
                radius, game ? window.UnitRadius() : 0.0f);
    std::vector<double> frameMin, drawMin, bareMin, frameMed, drawMed, bareMed;
    for (int r = 0; r < reps; ++r) {
        std::vector<double> f, d, b;
        const std::uint64_t redrawn = game ? window.StillRedraws() : 0;
        if (game)
            window.Rep(units, frames, f, d);
        if (bare)
            yardstick.Rep(units, frames, radius, b);
        Stats sf = Summary(f), sd = Summary(d), sb = Summary(b);
        std::printf(
            "rep %d: frame %.2f / %.2f ms, draw %.2f / %.2f ms, bare %.2f / %.2f ms "
            "(min / median), in flight %d, still layer drawn %llu times",
            r, sf.min, sf.median, sd.min, sd.median, sb.min, sb.median, window.InFlight(),
            static_cast<unsigned long long>(game ? window.StillRedraws() - redrawn : 0));
        if (game && bare)
            std::printf(", frame/bare %.2f / %.2f, draw/bare %.2f / %.2f", sf.min / sb.min,
                        sf.median / sb.median, sd.min / sb.min, sd.median / sb.median);
        std::printf("\n");
        frameMin.push_back(sf.min);
        frameMed.push_back(sf.median);
        drawMin.push_back(sd.min);
        drawMed.push_back(sd.median);
        bareMin.push_back(sb.min);
        bareMed.push_back(sb.median);
    }
    if (const char* shot = std::getenv("BENCH_SCREENSHOT");
        shot && game && !window.Screenshot(shot, error))
        std::fprintf(stderr, "bench_stage_frame: %s\n", error.c_str());
    std::printf("best: frame %.2f / %.2f ms, draw %.2f / %.2f ms, bare %.2f / %.2f ms\n",
                Summary(frameMin).min, Summary(frameMed).min, Summary(drawMin).min,
                Summary(drawMed).min, Summary(bareMin).min, Summary(bareMed).min);
    return 0;
}
