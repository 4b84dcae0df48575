#pragma once
// The backend of tests and simulations: no window, a clock that moves only when told, input
// fed by the caller, sound recorded instead of played, and the last frame kept in memory.

#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/Backend.h"

namespace bl {

// Records what would have been played.
class RecordingAudio final : public AudioDevice {
public:
    struct Played {
        std::string clip;
        float volume;
        bool loop;
        float pitch;
    };
    int Play(std::shared_ptr<const AudioSamples> clip, float volume, bool loop,
             float pitch) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void SetVolume(int voice, float volume) override;
    const std::vector<Played>& History() const { return _history; }

private:
    std::vector<Played> _history;
    std::vector<int> _looping;
    int _next = 1;
};

class HeadlessBackend final : public Backend {
public:
    // Moves the real-time clock on. The frame loop reads it at the start of every frame.
    void Advance(double seconds) { _now += seconds; }
    void SetFocus(bool focus) { _focus = focus; }
    // Off: frames are not drawn (simulations); on by default, so tests can read them.
    void SetWantsFrames(bool wants) { _wantsFrames = wants; }
    bool WantsFrames() const override { return _wantsFrames; }
    void RequestQuit() { _quit = true; }
    // Input events that the next frame's PollInput hands over, in order.
    void QueuePointerDown(Vec2 at) { _queue.push_back({InputEvent::Down, at, {}, {}}); }
    void QueuePointerMove(Vec2 at) { _queue.push_back({InputEvent::Move, at, {}, {}}); }
    void QueuePointerUp(Vec2 at) { _queue.push_back({InputEvent::Up, at, {}, {}}); }
    void QueueKeyDown(Key key) { _queue.push_back({InputEvent::KeyDown, {}, key, {}}); }
    void QueueKeyUp(Key key) { _queue.push_back({InputEvent::KeyUp, {}, key, {}}); }
    void QueueScroll(Vec2 notches) { _queue.push_back({InputEvent::Scroll, notches, {}, {}}); }
    void QueueText(std::string text) {
        _queue.push_back({InputEvent::Text, {}, {}, std::move(text)});
    }
    const DrawList& LastFrame() const { return _last; }
    RecordingAudio& Recorded() { return _audio; }

    double RealTime() override { return _now; }
    void PollInput(Input& input) override;
    void Present(const DrawList& frame) override { _last = frame; }
    bool QuitRequested() const override { return _quit; }
    bool HasFocus() const override { return _focus; }
    AudioDevice& Audio() override { return _audio; }
    bool SaveScreenshot(const std::string& path, std::string& error) override;

private:
    double _now = 0;
    bool _focus = true;
    bool _quit = false;
    bool _wantsFrames = true;
    struct InputEvent {
        enum Kind { Down, Move, Up, KeyDown, KeyUp, Text, Scroll } kind;
        Vec2 at;
        Key key;
        std::string text;
    };
    std::vector<InputEvent> _queue;
    DrawList _last;
    RecordingAudio _audio;
};

}  // namespace bl
