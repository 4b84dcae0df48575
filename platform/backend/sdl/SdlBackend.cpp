// Sections: renderer choice · window creation · input · presenting and pacing · screenshots.

#include "platform/backend/sdl/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend/sdl/DeferredAudio.h"
#include "platform/backend/sdl/SdlAudio.h"
#include "platform/backend/sdl/SdlPainter.h"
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
    auto open = [&](bool software, bool vsync) -> bool {
        state->painter.reset();
        if (state->renderer)
            SDL_DestroyRenderer(state->renderer);
        if (state->window)
            SDL_DestroyWindow(state->window);
        state->renderer = nullptr;
        // Off: the software renderer's frames go to the X server without a GL upload.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, software ? "0" : "1");
        state->window = SDL_CreateWindow("Bloblands", SDL_WINDOWPOS_CENTERED,
                                         SDL_WINDOWPOS_CENTERED, size.first, size.second,
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!state->window)
            return false;
        Uint32 flags = software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
        if (!software && vsync)
            flags |= SDL_RENDERER_PRESENTVSYNC;
        state->renderer = SDL_CreateRenderer(state->window, -1, flags);
        if (!state->renderer)
            return false;
        // A window on SDL's software renderer draws sprites from the atlas too (within a pixel
        // of their triangles): drawing every unit's triangles was most of its frame.
        state->painter = std::make_unique<SdlPainter>(
            state->renderer, fonts, log,
            software ? SdlSpriteAtlas::Renderers::Any : SdlSpriteAtlas::Renderers::Blending);
        return true;
    };
    bool software = options.renderer == RendererChoice::Software ||
                    (options.renderer == RendererChoice::Auto && HasNoScreen());
    // On a GL that rasterises on the CPU (llvmpipe under Xvfb) too: the window's frame is built
    // for it (the still layer kept in a texture, the sprites as quads of one atlas), and SDL's
    // own software renderer draws every sprite as its triangles, a busy battle tens of times
    // slower. So the software renderer is never chosen by timing, only asked for, or taken when
    // there is no screen or no GL.
    bool opened = open(software, options.vsync);
    if (!opened && !software) {
        software = true;
        opened = open(true, false);
    }
    if (!opened) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return nullptr;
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
    return _state->painter->CachedTexts();
}

std::uint64_t SdlBackend::StillRedraws() const {
    return _state->painter->StillRedraws();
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
    _state->painter->Draw(frame);
    SDL_RenderPresent(_state->renderer);
    _state->last = frame;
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

}  // namespace bl
