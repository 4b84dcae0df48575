// Sections: the page's side (listeners, storage, tabs) · the backend · input and focus.

#include "platform/backend/web/WebBackend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "platform/backend/web/WebAudio.h"
#include "platform/backend/web/WebPainter.h"
#include "platform/base/AtomicFile.h"
#include "platform/base/Log.h"
#include "platform/render/Letterbox.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiQuery.h"

// ---- the page's side ---------------------------------------------------------------------------

// Pointer events of the canvas: the first pointer pressed is followed until it is lifted; any
// other one (a second finger) is ignored, so two fingers neither zoom nor send twice. Positions
// go out in the canvas's own pixels.
// clang-format off
EM_JS(void, bl_web_listen, (), {
    const canvas = document.getElementById("game");
    let active = null;
    const at = (e) => {
        const r = canvas.getBoundingClientRect();
        return [(e.clientX - r.left) * canvas.width / Math.max(r.width, 1),
                (e.clientY - r.top) * canvas.height / Math.max(r.height, 1)];
    };
    canvas.addEventListener("pointerdown", (e) => {
        e.preventDefault();
        if (active !== null) return;
        active = e.pointerId;
        try { canvas.setPointerCapture(e.pointerId); } catch (err) {}
        const p = at(e);
        _bl_web_pointer(0, p[0], p[1]);
    });
    canvas.addEventListener("pointermove", (e) => {
        if (e.pointerId !== active) return;
        e.preventDefault();
        const p = at(e);
        _bl_web_pointer(1, p[0], p[1]);
    });
    const end = (e) => {
        if (e.pointerId !== active) return;
        e.preventDefault();
        active = null;
        const p = at(e);
        _bl_web_pointer(2, p[0], p[1]);
    };
    canvas.addEventListener("pointerup", end);
    canvas.addEventListener("pointercancel", end);
    canvas.addEventListener("contextmenu", (e) => e.preventDefault());
    const keys = {Escape: 1, " ": 2, Enter: 3, Backspace: 4, Tab: 5, "`": 6, ArrowUp: 7,
                  ArrowDown: 8, ArrowLeft: 9, ArrowRight: 10, "-": 11, "+": 12, "=": 12};
    const key = (e, down) => {
        let code = keys[e.key] || 0;
        if (!code && e.key.length === 1) {
            const c = e.key.toLowerCase();
            if (c >= "a" && c <= "z") code = 100 + c.charCodeAt(0) - 97;
            else if (c >= "0" && c <= "9") code = 200 + c.charCodeAt(0) - 48;
        }
        if (!code && e.key.length > 1 && e.key.length < 4 && e.key[0] === "F") {
            const n = Number(e.key.substring(1));
            if (n >= 1 && n <= 12) code = 300 + n - 1;
        }
        if (code) {
            _bl_web_key(code, down ? 1 : 0);
            if (code === 5 || code === 2) e.preventDefault();
        }
        if (down && e.key.length === 1 && !e.ctrlKey && !e.metaKey) {
            const bytes = lengthBytesUTF8(e.key) + 1;
            const text = _malloc(bytes);
            stringToUTF8(e.key, text, bytes);
            _bl_web_text(text);
            _free(text);
        }
    };
    window.addEventListener("keydown", (e) => key(e, true));
    window.addEventListener("keyup", (e) => key(e, false));
    window.addEventListener("blur", () => _bl_web_focus(0));
    window.addEventListener("focus", () => _bl_web_focus(1));
    document.addEventListener("visibilitychange", () => _bl_web_visible(document.hidden ? 0 : 1));
    window.addEventListener("pagehide", () => _bl_web_visible(0));
});

// The canvas's size on the page in CSS pixels times the device pixel ratio (at most 2: more
// pixels than that cost frame time on a phone for no visible gain).
EM_JS(void, bl_web_canvas_fit, (int* width, int* height, double* cssScale), {
    const canvas = document.getElementById("game");
    const ratio = Math.min(window.devicePixelRatio || 1, 2);
    const w = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const h = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== w) canvas.width = w;
    if (canvas.height !== h) canvas.height = h;
    HEAP32[width >> 2] = w;
    HEAP32[height >> 2] = h;
    HEAPF64[cssScale >> 3] = ratio;
});

// A flush asked for while IDBFS copies is run once that copy ends: two copies at once may
// store an older state last. A failed copy is tried again, a few times.
EM_JS(void, bl_web_flush, (), {
    const page = Module.bloblandsPage || (Module.bloblandsPage = {});
    if (page.flushing) { page.flushAgain = true; return; }
    page.flushing = true;
    FS.syncfs(false, (err) => {
        page.flushing = false;
        // A file that went away while the copy waited for IndexedDB (a temporary file renamed,
        // a finished battle removed) fails that copy: the next one sees the folder as it is now.
        if (err) {
            page.flushFailures = (page.flushFailures || 0) + 1;
            if (page.flushFailures <= 5) page.flushAgain = true;
            else console.error("Bloblands: progress could not be stored in the browser", err);
        } else {
            page.flushFailures = 0;
        }
        if (page.flushAgain) {
            page.flushAgain = false;
            setTimeout(() => _bl_web_flush_again(), err ? 200 : 0);
        }
    });
});

// The moment the first frame went to the canvas, for the page's load benchmark.
EM_JS(void, bl_web_first_frame, (), {
    const page = Module.bloblandsPage || (Module.bloblandsPage = {});
    page.firstFrame = performance.now();
});

EM_JS(int, bl_web_open, (const char* address), {
    let url = UTF8ToString(address);
    // A page shipped in the packed content is read from it and shown from memory.
    const local = url.startsWith("file://") ? decodeURIComponent(url.substring(7)) : null;
    if (local !== null) {
        try {
            const bytes = FS.readFile(local);
            const type = local.endsWith(".html") ? "text/html" : "text/plain";
            url = URL.createObjectURL(new Blob([bytes], {type: type}));
        } catch (err) {
            return 0;
        }
    }
    const opened = window.open(url, "_blank", "noopener,noreferrer");
    // With noopener, window.open returns null even when it opened the tab.
    return opened !== undefined ? 1 : 0;
});
// clang-format on

namespace bl {

struct WebBackend::State {
    Log* log = nullptr;
    std::unique_ptr<WebPainter> painter;
    std::unique_ptr<WebAudio> audio;
    double start = 0;
    bool visible = true, windowFocus = true;
    bool presented = false;
    // The game's frame, and its engine for the page's queries; set by RunFrames.
    std::function<void()> frame;
    Engine* engine = nullptr;
    struct Event {
        enum Kind { Down, Move, Up, KeyDown, KeyUp, Text } kind;
        float x = 0, y = 0;
        Key key = Key::Unknown;
        std::string text;
    };
    std::vector<Event> queue;
};

namespace {

// The one page's backend, reached by the page's listeners.
WebBackend::State* g_page = nullptr;

Key KeyFromCode(int code) {
    if (code >= 100 && code < 126)
        return static_cast<Key>(static_cast<int>(Key::A) + (code - 100));
    if (code >= 200 && code < 210)
        return static_cast<Key>(static_cast<int>(Key::Num0) + (code - 200));
    if (code >= 300 && code < 312)
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - 300));
    constexpr Key c_named[] = {Key::Unknown,   Key::Escape, Key::Space,     Key::Return,
                               Key::Backspace, Key::Tab,    Key::BackQuote, Key::Up,
                               Key::Down,      Key::Left,   Key::Right,     Key::Minus,
                               Key::Plus};
    if (code >= 0 && code < static_cast<int>(std::size(c_named)))
        return c_named[code];
    return Key::Unknown;
}

}  // namespace

// ---- the backend -------------------------------------------------------------------------------

std::unique_ptr<WebBackend> WebBackend::Create(Log& log, std::string& error) {
    if (g_page) {
        error = "the page already has its game";
        return nullptr;
    }
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = false;
    attributes.depth = false;
    attributes.stencil = false;
    attributes.antialias = true;
    attributes.preserveDrawingBuffer = false;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#game", &attributes);
    if (context <= 0) {
        error = "the browser gives no WebGL 2 context to the page's canvas";
        return nullptr;
    }
    emscripten_webgl_make_context_current(context);
    auto state = std::make_unique<State>();
    state->log = &log;
    state->painter = std::make_unique<WebPainter>(log);
    state->audio = std::make_unique<WebAudio>();
    state->start = emscripten_get_now();
    g_page = state.get();
    bl_web_listen();
    SetFileReplacedHook(&FlushPersistentStorage);
    return std::unique_ptr<WebBackend>(new WebBackend(std::move(state)));
}

WebBackend::WebBackend(std::unique_ptr<State> state) : _state(std::move(state)) {}

WebBackend::~WebBackend() {
    SetFileReplacedHook(nullptr);
    g_page = nullptr;
}

double WebBackend::RealTime() {
    return (emscripten_get_now() - _state->start) / 1000.0;
}

void WebBackend::Present(const DrawList& frame) {
    int width = 1, height = 1;
    double ratio = 1;
    bl_web_canvas_fit(&width, &height, &ratio);
    _state->painter->Draw(frame, width, height);
    if (!_state->presented) {
        _state->presented = true;
        bl_web_first_frame();
    }
}

bool WebBackend::HasFocus() const {
    return _state->visible && _state->windowFocus;
}

AudioDevice& WebBackend::Audio() {
    return *_state->audio;
}

bool WebBackend::SaveScreenshot(const std::string&, std::string& error) {
    error = "the page takes no screenshots itself; the browser's own screenshot shows the canvas";
    return false;
}

void WebBackend::RunFrames(Engine& engine, std::function<void()> frame) {
    _state->engine = &engine;
    _state->frame = std::move(frame);
    emscripten_set_main_loop_arg([](void* state) { static_cast<State*>(state)->frame(); },
                                 _state.get(), 0, true);
}

std::function<bool(const std::string& url)> WebBackend::LinkOpener() const {
    return &OpenInBrowserTab;
}

std::unique_ptr<Backend> CreateWindowBackend(const std::string&, Log& log, std::string& error) {
    std::string why;
    auto backend = WebBackend::Create(log, why);
    if (!backend) {
        error = "cannot draw in this page (" + why + ")";
    }
    return backend;
}

bool DrawFrameToPng(const DrawList&, int, int, const std::string&, std::string& error) {
    error = "the page draws no frame offscreen; the browser's own screenshot shows the canvas";
    return false;
}

// ---- input and focus ---------------------------------------------------------------------------

void WebBackend::PollInput(Input& input) {
    const Letterbox box = _state->painter->CurrentLetterbox();
    for (const State::Event& e : _state->queue) {
        switch (e.kind) {
            case State::Event::Down:
                input.PointerDown(box.ToLogical(e.x, e.y));
                break;
            case State::Event::Move:
                input.PointerMove(box.ToLogical(e.x, e.y));
                break;
            case State::Event::Up:
                input.PointerUp(box.ToLogical(e.x, e.y));
                break;
            case State::Event::KeyDown:
                input.KeyDown(e.key);
                break;
            case State::Event::KeyUp:
                input.KeyUp(e.key);
                break;
            case State::Event::Text:
                input.Text(e.text);
                break;
        }
    }
    _state->queue.clear();
}

bool OpenInBrowserTab(const std::string& url) {
    return bl_web_open(url.c_str()) != 0;
}

void FlushPersistentStorage() {
    bl_web_flush();
}

}  // namespace bl

extern "C" {

EMSCRIPTEN_KEEPALIVE void bl_web_pointer(int kind, double x, double y) {
    using Event = bl::WebBackend::State::Event;
    if (!bl::g_page || kind < 0 || kind > 2 || !std::isfinite(x) || !std::isfinite(y))
        return;
    bl::g_page->audio->Unlock();
    const Event::Kind kinds[] = {Event::Down, Event::Move, Event::Up};
    bl::g_page->queue.push_back(
        {kinds[kind], static_cast<float>(x), static_cast<float>(y), {}, {}});
}

EMSCRIPTEN_KEEPALIVE void bl_web_key(int code, int down) {
    using Event = bl::WebBackend::State::Event;
    if (!bl::g_page)
        return;
    bl::Key key = bl::KeyFromCode(code);
    if (key == bl::Key::Unknown)
        return;
    if (down)
        bl::g_page->audio->Unlock();
    bl::g_page->queue.push_back({down ? Event::KeyDown : Event::KeyUp, 0, 0, key, {}});
}

EMSCRIPTEN_KEEPALIVE void bl_web_text(const char* text) {
    using Event = bl::WebBackend::State::Event;
    if (!bl::g_page || !text)
        return;
    bl::g_page->queue.push_back({Event::Text, 0, 0, bl::Key::Unknown, text});
}

EMSCRIPTEN_KEEPALIVE void bl_web_focus(int focused) {
    if (bl::g_page)
        bl::g_page->windowFocus = focused != 0;
}

EMSCRIPTEN_KEEPALIVE void bl_web_visible(int visible) {
    if (!bl::g_page)
        return;
    const bool hidden = !visible;
    const bool wasVisible = bl::g_page->visible;
    bl::g_page->visible = !hidden;
    bl::g_page->audio->SetSuspended(hidden);
    if (hidden && wasVisible) {
        // No frame runs in a hidden tab: run the one that pauses the battle and keeps it now.
        if (bl::g_page->frame)
            bl::g_page->frame();
        bl::FlushPersistentStorage();
    }
}

EMSCRIPTEN_KEEPALIVE void bl_web_flush_again() {
    bl::FlushPersistentStorage();
}

// Where a press reaches the named button and how large it is on screen, in logical screen
// pixels (origin bottom-left): `out` gets x, y, width, height. The browser test finds the
// buttons it taps with it, as a scenario's `press` does. 0 when the button is not there to press.
EMSCRIPTEN_KEEPALIVE int bl_web_press_point(const char* name, float* out) {
    if (!bl::g_page || !bl::g_page->engine || !name || !out)
        return 0;
    bl::Engine& engine = *bl::g_page->engine;
    std::string why;
    const std::optional<bl::Vec2> at = bl::ui::PressPoint(engine, name, why);
    const bl::ui::RectTransform* rect = bl::ui::FindRect(engine, name);
    if (!at || !rect)
        return 0;
    const bl::Vec2 size = rect->ScreenRect().Size();
    out[0] = at->x;
    out[1] = at->y;
    out[2] = size.x;
    out[3] = size.y;
    return 1;
}
}
