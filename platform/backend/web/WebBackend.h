#pragma once
// The browser page (emscripten): WebGL 2 drawing into the page's canvas, pointer events for
// mouse and touch (the first finger down is the pointer, a second one is ignored), Web Audio,
// the page's size and device pixel ratio, focus and visibility. The page's script (index.html,
// bloblands-page.js) mounts the persistent storage and takes the one-tab lock before the
// program starts; this backend flushes that storage after every whole-file save.

#include <functional>
#include <memory>
#include <string>

#include "platform/runtime/Backend.h"

namespace bl {

class Log;

class WebBackend final : public Backend {
public:
    // Takes the page's canvas (#game) and its WebGL 2 context; nullptr with the reason in
    // `error` when the browser gives none.
    static std::unique_ptr<WebBackend> Create(Log& log, std::string& error);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    double RealTime() override;
    void PollInput(Input& input) override;
    void Present(const DrawList& frame) override;
    bool QuitRequested() const override { return false; }
    // False while the tab is hidden or the page's window has lost focus.
    bool HasFocus() const override;
    AudioDevice& Audio() override;
    bool SaveScreenshot(const std::string& path, std::string& error) override;
    // Hands `frame` to the browser, which calls it once a display frame, and once more when the
    // tab is hidden (another tab, the phone's home screen): no frame comes after that until it
    // shows again, so that one pauses and keeps the battle, and the storage is flushed after
    // it. Never returns. The page's own queries (bl_web_press_point) read `engine`.
    void RunFrames(Engine& engine, std::function<void()> frame) override;
    // Opens addresses in a tab of their own (OpenInBrowserTab).
    std::function<bool(const std::string& url)> LinkOpener() const override;

    struct State;

private:
    explicit WebBackend(std::unique_ptr<State> state);
    std::unique_ptr<State> _state;
};

// Opens `url` in a new tab of the browser (an address inside the packed content becomes a page
// of its own); false when the browser blocked it.
bool OpenInBrowserTab(const std::string& url);

// Copies what changed in the data folder to the browser's persistent storage now (the page
// mounted it there); a flush asked for while one runs follows it.
void FlushPersistentStorage();

}  // namespace bl
