// Sections: renderer choice · software GL · window creation · input · presenting and pacing ·
// screenshots · the build's window backend.

#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend/sdl/DeferredAudio.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlPainter.h"
#include "platform/backend/sdl/SoftwareGlChoice.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/render/Sprite.h"

namespace bl {

struct SdlBackend::State {
    Log* log = nullptr;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlPainter> painter;
    std::unique_ptr<DeferredAudio> audio;
    NullAudio nullAudio;
    bool vsync = true;
    bool quit = false, focus = true;
    // Whether the window has ever been given focus. An X server without a window manager (Xvfb)
    // may report a loss of focus for a window that never had it: that must not pause the game.
    bool hadFocus = false;
    std::optional<SDL_FingerID> finger;  // the first finger down, while it stays down
    DrawList last;                       // the frame on screen, for screenshots
    Uint64 start = 0, lastPresent = 0;   // lastPresent: 0 until the first frame
    double framePeriod = 1.0 / 60;
    FontFiles fonts;
    // On a software GL without a kept choice: the renderers are timed before the second frame.
    bool timeRenderers = false;
    std::string glDriver, choiceFile;
    std::uint64_t presented = 0;
    bool software = false;  // the window draws with SDL's software renderer

    ~State() {
        painter.reset();
        audio.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        TTF_Quit();
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }

    Vec2 WindowToLogical(float x, float y) const {
        if (!painter)
            return {};
        int ww = 1, wh = 1, pw = 1, ph = 1;
        SDL_GetWindowSize(window, &ww, &wh);
        SDL_GetRendererOutputSize(renderer, &pw, &ph);
        return painter->CurrentLetterbox().ToLogical(x * pw / std::max(ww, 1),
                                                     y * ph / std::max(wh, 1));
    }
};

// ---- renderer choice -------------------------------------------------------------------------

namespace {

// No screen at all (the dummy driver of tests, the invisible offscreen one): nothing to
// accelerate, and the software renderer draws such a window without loading a GL driver.
bool HasNoScreen() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && (std::strcmp(driver, "dummy") == 0 || std::strcmp(driver, "offscreen") == 0);
}

Key KeyFrom(SDL_Keycode k) {
    if (k >= SDLK_a && k <= SDLK_z)
        return static_cast<Key>(static_cast<int>(Key::A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) {
        return static_cast<Key>(static_cast<int>(Key::Num0) + (k - SDLK_0));
    }
    if (k >= SDLK_F1 && k <= SDLK_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (k - SDLK_F1));
    }
    switch (k) {
        case SDLK_ESCAPE:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_BACKQUOTE:
            return Key::BackQuote;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_MINUS:
        case SDLK_KP_MINUS:
            return Key::Minus;
        case SDLK_PLUS:
        case SDLK_EQUALS:
        case SDLK_KP_PLUS:
            return Key::Plus;
        default:
            return Key::Unknown;
    }
}

// An SDL stream that appends what is written to a string (the PNG encoder writes in order).
SDL_RWops* StringWriter(std::string& bytes) {
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) {
        return nullptr;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = &bytes;
    rw->size = [](SDL_RWops* self) -> Sint64 {
        return static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
    };
    rw->seek = [](SDL_RWops* self, Sint64 offset, int whence) -> Sint64 {
        const auto size =
            static_cast<Sint64>(static_cast<std::string*>(self->hidden.unknown.data1)->size());
        // Only asking where the end is: the stream is written in order.
        return offset == 0 && (whence == RW_SEEK_CUR || whence == RW_SEEK_END) ? size : -1;
    };
    rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
    rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
        static_cast<std::string*>(self->hidden.unknown.data1)
            ->append(static_cast<const char*>(data), size * count);
        return count;
    };
    rw->close = [](SDL_RWops* self) -> int {
        SDL_FreeRW(self);
        return 0;
    };
    return rw;
}

bool SavePng(SDL_Renderer* renderer, const std::string& path, std::string& error) {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!shot) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
        return false;
    }
    bool ok = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels,
                                   shot->pitch) == 0;
    if (!ok) {
        error = std::string("cannot read the frame: ") + SDL_GetError();
    } else {
        // Encoded in memory, then written with every write and the close checked: the encoder
        // does not report a full disk, and a truncated picture must not pass for a screenshot.
        std::string png;
        SDL_RWops* out = StringWriter(png);
        if (!out || IMG_SavePNG_RW(shot, out, 1) != 0) {
            error = "cannot encode " + path + ": " + IMG_GetError();
            ok = false;
        } else if (FileWrite write = WriteOutputFile(path, png); !write) {
            error = write.Error;
            ok = false;
        }
    }
    SDL_FreeSurface(shot);
    return ok;
}

}  // namespace

// ---- software GL: timing and the kept choice ---------------------------------------------------

namespace {

// "GL_RENDERER | GL_VERSION" of the GL renderer's context (current after its creation), or
// empty when `renderer` is not a GL one.
std::string GlDriverName(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    if (!getString)
        return {};
    constexpr unsigned int c_gl_renderer = 0x1F01, c_gl_version = 0x1F02;
    const unsigned char* name = getString(c_gl_renderer);
    const unsigned char* version = getString(c_gl_version);
    if (!name)
        return {};
    std::string text(reinterpret_cast<const char*>(name));
    if (version)
        text += std::string(" | ") + reinterpret_cast<const char*>(version);
    return text;
}

std::optional<Drawer> KeptDrawer(const std::string& file, const std::string& driver) {
    return file.empty() ? std::nullopt : RendererFile::Load(file, driver);
}

void KeepDrawer(const std::string& file, const std::string& driver, Drawer drawer, double gl,
                double software, Log& log) {
    std::string error;
    if (!file.empty() && !RendererFile::Store(file, driver, drawer, gl, software, error))
        log.Warning("cannot keep the renderer choice in " + file + ": " + error);
}

// A hidden window of the game's size with one renderer and a painter of the window's kind.
struct TimedWindow {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlPainter> painter;

    TimedWindow(bool software, int w, int h, const FontFiles& fonts, Log& log) {
        if (software)
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        window =
            SDL_CreateWindow("Bloblands", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI);
        if (window)
            renderer = SDL_CreateRenderer(
                window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
        if (renderer)
            painter = std::make_unique<SdlPainter>(
                renderer, fonts, log,
                software ? SdlSpriteAtlas::Renderers::Any : SdlSpriteAtlas::Renderers::Blending);
    }
    ~TimedWindow() {
        painter.reset();
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
    }
    TimedWindow(const TimedWindow&) = delete;
    TimedWindow& operator=(const TimedWindow&) = delete;

    double Frame(const DrawList& frame) {
        const Uint64 start = SDL_GetPerformanceCounter();
        painter->Draw(frame);
        SDL_RenderPresent(renderer);
        return static_cast<double>(SDL_GetPerformanceCounter() - start) /
               static_cast<double>(SDL_GetPerformanceFrequency());
    }
};

double Median(std::vector<double> times) {
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

constexpr int c_timed_units = 1500;

bool OpenRenderer(SdlBackend::State& s, bool software) {
    if (software)  // off: the frames go to the X server without a GL upload
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Uint32 flags = software ? SDL_RENDERER_SOFTWARE
                            : SDL_RENDERER_ACCELERATED | (s.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    s.renderer = SDL_CreateRenderer(s.window, -1, flags);
    if (!s.renderer)
        return false;
    s.painter = std::make_unique<SdlPainter>(
        s.renderer, s.fonts, *s.log,
        software ? SdlSpriteAtlas::Renderers::Any : SdlSpriteAtlas::Renderers::Blending);
    s.software = software;
    return true;
}

// Puts the game's window on SDL's software renderer or on GL; back on the other (false) when the
// one asked for does not open. The painter's kept pictures are made again on the new renderer.
bool SwitchRenderer(SdlBackend::State& s, bool software) {
    if (s.renderer && s.software == software)
        return true;
    s.painter.reset();
    if (s.renderer)
        SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    if (OpenRenderer(s, software))
        return true;
    s.log->Warning(std::string(software ? "SDL's software renderer" : "GL") +
                   " does not open: " + SDL_GetError());
    if (!OpenRenderer(s, !software)) {
        // Neither opens again: nothing is left to draw with, and the game closes.
        s.log->Error(std::string("the window lost its renderer: ") + SDL_GetError());
        s.quit = true;
    }
    return false;
}

// Draws a busy battle on GL and on SDL's software renderer, frame about, in two hidden windows
// of the game's size, so that both meet the same load; keeps the faster (GL unless clearly
// slower) and switches the game's window to it.
void ChooseByTiming(SdlBackend::State& s) {
    const Uint64 began = SDL_GetPerformanceCounter();
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    int w = 0, h = 0;
    SDL_GetWindowSize(s.window, &w, &h);
    std::vector<double> gl, software;
    {
        TimedWindow glWindow(false, w, h, s.fonts, *s.log);
        TimedWindow softwareWindow(true, w, h, s.fonts, *s.log);
        const bool glOk = glWindow.painter != nullptr,
                   softwareOk = softwareWindow.painter != nullptr;
        // The first two frames of each fill the atlas, the glyph cache and the GL's shaders.
        constexpr int c_warm = 2, c_rounds = 7;
        constexpr double c_budget = 0.6;  // seconds: fewer rounds on a very slow machine
        for (int f = 0; f < c_warm + c_rounds; ++f) {
            const DrawList frame = BusyBattleFrame(c_timed_units, f);
            if (glOk) {
                double t = glWindow.Frame(frame);
                if (f >= c_warm)
                    gl.push_back(t);
            }
            if (softwareOk) {
                double t = softwareWindow.Frame(frame);
                if (f >= c_warm)
                    software.push_back(t);
            }
            if (f < c_warm + 2)
                continue;
            // Three rounds settle a wide gap; the budget bounds a very slow machine.
            const double a = Median(gl), b = Median(software);
            if (a > 3 * b || b > 3 * a ||
                static_cast<double>(SDL_GetPerformanceCounter() - began) / frequency > c_budget)
                break;
        }
    }
    const double glSeconds = Median(gl), softwareSeconds = Median(software);
    Drawer drawer = FasterDrawer(glSeconds, softwareSeconds);
    if (!SwitchRenderer(s, drawer == Drawer::Software))
        drawer = s.software ? Drawer::Software : Drawer::Gl;
    const double took = static_cast<double>(SDL_GetPerformanceCounter() - began) / frequency;
    s.log->Info(
        "software GL '" + s.glDriver + "': a busy battle's frame takes " +
        std::to_string(glSeconds * 1000) + " ms on it, " + std::to_string(softwareSeconds * 1000) +
        " ms on SDL's software renderer: " + (drawer == Drawer::Software ? "software" : "GL") +
        " kept (timed in " + std::to_string(took * 1000) + " ms)");
    // A renderer that could not draw at all leaves nothing to keep: timed again next start.
    if (!gl.empty() || !software.empty())
        KeepDrawer(s.choiceFile, s.glDriver, drawer, glSeconds, softwareSeconds, *s.log);
}

}  // namespace

// ---- window creation -------------------------------------------------------------------------

std::unique_ptr<SdlBackend> SdlBackend::Create(const SdlOptions& options, Log& log,
                                               std::string& error) {
    FontFiles fonts = FontFiles::Find(error);
    if (fonts.regular.empty())
        return nullptr;
    // A touch must not also arrive as a mouse click, nor a click as a touch.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
    SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // A window nobody can see or close would run for ever: SDL's drivers without a screen are
    // taken only when asked for by name (the tests' dummy driver), never as a fallback.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strstr(asked, driver) != nullptr)) {
        error = std::string("no display: SDL found only its invisible '") + driver + "' driver";
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    auto state = std::make_unique<State>();
    state->log = &log;
    state->vsync = options.vsync;
    state->fonts = fonts;
    state->choiceFile = options.rendererChoiceFile;
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }

    // A portrait window taller than the desktop (a 768-pixel laptop screen) shrinks to fit it.
    std::pair<int, int> size{std::max(options.windowWidth, 1), std::max(options.windowHeight, 1)};
    SDL_Rect usable;
    if (options.fitToDisplay && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 &&
        usable.w > 0) {
        double fit = std::min({1.0, 0.95 * usable.w / size.first, 0.9 * usable.h / size.second});
        size = {std::max(1, static_cast<int>(size.first * fit)),
                std::max(1, static_cast<int>(size.second * fit))};
    }
    auto open = [&](bool software) -> bool {
        state->painter.reset();
        if (state->renderer)
            SDL_DestroyRenderer(state->renderer);
        if (state->window)
            SDL_DestroyWindow(state->window);
        state->renderer = nullptr;
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, software ? "0" : "1");
        state->window = SDL_CreateWindow("Bloblands", SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, size.first, size.second,
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        // A window on SDL's software renderer draws sprites from the atlas too (within a pixel
        // of their triangles): drawing every unit's triangles was most of its frame.
        return state->window && OpenRenderer(*state, software);
    };
    bool software = options.renderer == RendererChoice::Software ||
                    (options.renderer == RendererChoice::Auto && HasNoScreen());
    bool opened = open(software);
    if (!opened && !software) {
        software = true;
        opened = open(true);
    }
    if (!opened) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    // A GL that rasterises on the CPU (llvmpipe under Xvfb, a machine without a GPU driver) may
    // draw the game slower than SDL's software renderer or faster: the choice made on this
    // driver before is taken; without one, the two are timed before the second frame.
    if (!software && options.renderer == RendererChoice::Auto) {
        std::string driver = GlDriverName(state->renderer);
        if (IsSoftwareGl(driver)) {
            state->glDriver = driver;
            std::optional<Drawer> kept = KeptDrawer(state->choiceFile, driver);
            // Until the timing, the first frames are drawn on the software renderer: GL's first
            // frame on the CPU compiles its shaders, the software renderer's has none to make.
            state->timeRenderers = !kept;
            if (!kept || *kept == Drawer::Software)
                software = SwitchRenderer(*state, true);
            if (!state->renderer) {
                error = std::string("cannot open the window: ") + SDL_GetError();
                return nullptr;
            }
        }
    }
    SDL_SetWindowMinimumSize(state->window, 135, 240);
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(state->renderer, &info) != 0)
        info.name = "unknown";
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(state->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
        state->framePeriod = 1.0 / mode.refresh_rate;
    }
    if (options.audio)
        state->audio = std::make_unique<DeferredAudio>(log);
#if !defined(__ANDROID__) && !defined(__IPHONEOS__)
    // On a phone this would raise the on-screen keyboard; the console is a desktop tool.
    SDL_StartTextInput();
#endif
    state->start = SDL_GetPerformanceCounter();
    log.Info(std::string("window renderer: ") + info.name);
    return std::unique_ptr<SdlBackend>(new SdlBackend(std::move(state)));
}

SdlBackend::SdlBackend(std::unique_ptr<State> state) : _state(std::move(state)) {}
SdlBackend::~SdlBackend() = default;

std::string SdlBackend::RendererName() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(_state->renderer, &info) == 0 ? info.name : "unknown";
}

size_t SdlBackend::CachedTexts() const {
    return _state->painter ? _state->painter->CachedTexts() : 0;
}

std::uint64_t SdlBackend::StillRedraws() const {
    return _state->painter ? _state->painter->StillRedraws() : 0;
}

double SdlBackend::RealTime() {
    return static_cast<double>(SDL_GetPerformanceCounter() - _state->start) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// ---- input -----------------------------------------------------------------------------------

void SdlBackend::PollInput(Input& input) {
    State& s = *_state;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The kept textures lost what was drawn into them.
                if (_state->painter)
                    _state->painter->ForgetKeptPictures();
                break;
            case SDL_QUIT:
                s.quit = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && s.hadFocus)
                    s.focus = false;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
                    s.focus = s.hadFocus = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                s.focus = false;
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                s.focus = true;
                break;
            case SDL_APP_TERMINATING:
                s.quit = true;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    input.PointerDown(s.WindowToLogical(static_cast<float>(e.button.x),
                                                        static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
                    input.PointerUp(s.WindowToLogical(static_cast<float>(e.button.x),
                                                      static_cast<float>(e.button.y)));
                }
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID && !s.finger) {
                    input.PointerMove(s.WindowToLogical(static_cast<float>(e.motion.x),
                                                        static_cast<float>(e.motion.y)));
                }
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (e.type == SDL_FINGERDOWN && !s.finger)
                    s.finger = e.tfinger.fingerId;
                if (!s.finger || *s.finger != e.tfinger.fingerId)
                    break;
                int ww = 1, wh = 1;
                SDL_GetWindowSize(s.window, &ww, &wh);
                Vec2 at = s.WindowToLogical(e.tfinger.x * static_cast<float>(ww),
                                            e.tfinger.y * static_cast<float>(wh));
                if (e.type == SDL_FINGERDOWN) {
                    input.PointerDown(at);
                } else if (e.type == SDL_FINGERMOTION) {
                    input.PointerMove(at);
                } else {
                    input.PointerUp(at);
                    s.finger.reset();
                }
                break;
            }
            case SDL_KEYDOWN:
                if (!e.key.repeat)
                    input.KeyDown(KeyFrom(e.key.keysym.sym));
                break;
            case SDL_KEYUP:
                input.KeyUp(KeyFrom(e.key.keysym.sym));
                break;
            case SDL_TEXTINPUT:
                input.Text(e.text.text);
                break;
            case SDL_MOUSEWHEEL: {
                // A touchpad's two-finger scroll comes as fractions of a notch.
                float sign = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                input.Scroll({sign * e.wheel.preciseX, sign * e.wheel.preciseY});
                break;
            }
            default:
                break;
        }
    }
}

bool SdlBackend::QuitRequested() const {
    return _state->quit;
}
bool SdlBackend::HasFocus() const {
    return _state->focus;
}

AudioDevice& SdlBackend::Audio() {
    if (_state->audio)
        return *_state->audio;
    return _state->nullAudio;
}

// ---- presenting and pacing -------------------------------------------------------------------

void SdlBackend::Present(const DrawList& frame) {
    State& s = *_state;
    // The timing waits for the first frame to be on screen: the game shows at once.
    if (s.timeRenderers && s.presented > 0) {
        s.timeRenderers = false;
        ChooseByTiming(s);
    }
    if (!s.painter)
        return;
    s.painter->Draw(frame);
    SDL_RenderPresent(s.renderer);
    s.last = frame;
    ++s.presented;
}

void SdlBackend::WaitForNextFrame() {
    State& s = *_state;
    const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
    // The first frame waits for nothing: the window has shown none yet.
    if (s.vsync && s.lastPresent != 0) {
        // A present that waited for the display leaves nothing to sleep; one that did not
        // (no vsync, or a software GL that ignores it) sleeps out the rest of the frame.
        double elapsed =
            static_cast<double>(SDL_GetPerformanceCounter() - s.lastPresent) / frequency;
        const int target = TargetFrameRate();
        double remaining = (target > 0 ? 1.0 / target : s.framePeriod) - elapsed;
        if (remaining > 0.001)
            SDL_Delay(static_cast<Uint32>(remaining * 1000));
    }
    s.lastPresent = SDL_GetPerformanceCounter();
}

// ---- screenshots -----------------------------------------------------------------------------

bool SdlBackend::SaveScreenshot(const std::string& path, std::string& error) {
    if (!_state->painter) {
        error = "the window has no renderer";
        return false;
    }
    // What was presented is gone from the back buffer; draw the kept frame again to read it.
    _state->painter->Draw(_state->last);
    return SavePng(_state->renderer, path, error);
}

std::uint32_t Image::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

namespace {

// Runs `use` on a software renderer drawing into a fresh width × height surface.
template <typename Use>
bool WithOffscreenRenderer(const DrawList& list, int width, int height, std::string& error,
                           Use use) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        error = "an offscreen frame needs a size from 1 to 16384 pixels a side";
        return false;
    }
    FontFiles fonts = FontFiles::Find(error);
    if (fonts.regular.empty())
        return false;
    if (TTF_Init() != 0) {
        error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return false;
    }
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    bool ok = false;
    if (!renderer) {
        error = std::string("cannot make an offscreen renderer: ") + SDL_GetError();
    } else {
        Log log;
        log.SetEcho(false);
        LogCapture capture(log);
        {
            SdlPainter painter(renderer, fonts, log);
            painter.Draw(list);
            ok = use(renderer);
        }
        SDL_DestroyRenderer(renderer);
        if (ok && capture.Count(LogLevel::Error) > 0) {
            error = capture.Lines().front().text;
            ok = false;
        }
    }
    if (target)
        SDL_FreeSurface(target);
    TTF_Quit();
    return ok;
}

}  // namespace

bool RenderDrawList(const DrawList& list, int width, int height, Image& image, std::string& error) {
    return WithOffscreenRenderer(list, width, height, error, [&](SDL_Renderer* renderer) {
        image.width = width;
        image.height = height;
        image.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
        // RGBA8888 is a packed format: 0xRRGGBBAA in each pixel's native integer.
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, image.pixels.data(),
                                 width * 4) != 0) {
            error = std::string("cannot read the frame: ") + SDL_GetError();
            return false;
        }
        return true;
    });
}

bool RenderDrawListToPng(const DrawList& list, int width, int height, const std::string& path,
                         std::string& error) {
    return WithOffscreenRenderer(list, width, height, error, [&](SDL_Renderer* renderer) {
        return SavePng(renderer, path, error);
    });
}

// ---- the build's window backend ----------------------------------------------------------------

std::unique_ptr<Backend> CreateWindowBackend(const std::string& dataDir, Log& log,
                                             std::string& error) {
    // Without a display SDL would fall back to an invisible offscreen window: say so instead.
    // A variable set to nothing (DISPLAY= in a script) names no display either.
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error =
            "no display (DISPLAY and WAYLAND_DISPLAY are unset or empty); run with --headless "
            "to play without a window";
        return nullptr;
    }
    SdlOptions sdl;
    sdl.rendererChoiceFile = (std::filesystem::path(dataDir) / "renderer.json").string();
    // BLOBLANDS_RENDERER=gl or software forces a renderer.
    if (const char* forced = std::getenv("BLOBLANDS_RENDERER")) {
        if (std::string_view(forced) == "gl") {
            sdl.renderer = RendererChoice::Accelerated;
        } else if (std::string_view(forced) == "software") {
            sdl.renderer = RendererChoice::Software;
        } else if (*forced) {
            log.Warning(std::string("BLOBLANDS_RENDERER must be gl or software, not '") + forced +
                        "': choosing as usual");
        }
    }
    std::string why;
    auto backend = SdlBackend::Create(sdl, log, why);
    if (!backend) {
        error = "cannot open a window (" + why + "); run with --headless to play without one";
    }
    return backend;
}

bool DrawFrameToPng(const DrawList& frame, int width, int height, const std::string& path,
                    std::string& error) {
    return RenderDrawListToPng(frame, width, height, path, error);
}

}  // namespace bl
