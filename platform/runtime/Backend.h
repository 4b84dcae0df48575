#pragma once
// What the engine needs from the machine it runs on. Three implementations: headless
// (platform/backend/headless: a manual clock, scripted input, drawing kept in memory), sdl
// (platform/backend/sdl: a window, mouse and touch, SDL2_mixer) and web (platform/backend/web:
// the browser page). A build holds one window backend, sdl or web, which also supplies the free
// functions at the end.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"

namespace bl {

class Engine;
class Log;

class Backend {
public:
    virtual ~Backend() = default;

    // Seconds since start-up on the backend's clock (the headless clock moves only when told).
    virtual double RealTime() = 0;
    // Feeds this frame's pointer, key and text events into `input`.
    virtual void PollInput(Input& input) = 0;
    // Shows the frame. Headless keeps it for tests to read.
    virtual void Present(const DrawList& frame) = 0;
    // The window was closed (or the process was asked to stop).
    virtual bool QuitRequested() const = 0;
    // False while the window has lost focus (the game pauses then).
    virtual bool HasFocus() const = 0;
    virtual AudioDevice& Audio() = 0;
    // Writes the last presented frame as a PNG; false with a message in `error` when it cannot.
    virtual bool SaveScreenshot(const std::string& path, std::string& error) = 0;
    // Waits until the next frame is due (the window paces to the display; headless returns).
    virtual void WaitForNextFrame() {}
    // Whether frames are to be drawn at all (a headless simulation that nobody looks at skips
    // building them; Engine::DrawFrame still makes one on demand).
    virtual bool WantsFrames() const { return true; }
    // The frame rate the game asks for; 0 (the default) leaves the pace to the display. The
    // window paces its frames to it; headless only keeps it.
    void SetTargetFrameRate(int framesPerSecond) {
        _targetFrameRate = std::max(0, framesPerSecond);
    }
    int TargetFrameRate() const { return _targetFrameRate; }
    // Runs `frame` once a frame until the engine is asked to quit. A page cannot loop: the
    // browser calls the frames, and this returns only when the page is closed (never, to the
    // program).
    virtual void RunFrames(Engine& engine, std::function<void()> frame);
    // How a web address is opened here; empty: the engine's default (xdg-open on the desktop).
    virtual std::function<bool(const std::string& url)> LinkOpener() const { return {}; }

private:
    int _targetFrameRate = 0;
};

// The game's window on this build (a desktop window, or the page's canvas): nullptr with what
// went wrong, worded for the player, in `error`. `dataDir` is the player's data folder, where
// the window keeps what it learnt of the machine (the renderer that works).
std::unique_ptr<Backend> CreateWindowBackend(const std::string& dataDir, Log& log,
                                             std::string& error);

// Draws `frame` offscreen into a `width` x `height` PNG, needing no window (a headless run's
// screenshot); false with the reason in `error` when this build cannot.
bool DrawFrameToPng(const DrawList& frame, int width, int height, const std::string& path,
                    std::string& error);

}  // namespace bl
