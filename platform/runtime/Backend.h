#pragma once
// What the engine needs from the machine it runs on. Two implementations: headless
// (platform/backend/headless: a manual clock, scripted input, drawing kept in memory)
// and sdl (platform/backend/sdl: a window, mouse and touch, SDL2_mixer).

#include <algorithm>
#include <string>

#include "platform/audio/AudioDevice.h"
#include "platform/input/Input.h"
#include "platform/render/DrawList.h"

namespace bl {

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

private:
    int _targetFrameRate = 0;
};

}  // namespace bl
