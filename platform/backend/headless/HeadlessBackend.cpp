/*
 * Replays scripted input and keeps a record of sound instead of playing it. Queued events go to
 * Input in the order they were queued, once each, when PollInput runs. Play logs the request and
 * hands out a voice number; only looping voices count as playing, until Stop removes them.
 */
#include "platform/backend/headless/HeadlessBackend.h"

#include <algorithm>

namespace bl {

int RecordingAudio::Play(std::shared_ptr<const AudioSamples> clip, float volume, bool loop,
                         float pitch) {
    // A null clip is logged too, under an empty name, and still gets a voice number.
    _history.push_back({clip ? clip->name : std::string(), volume, loop, pitch});
    int voice = _next++;
    if (loop) {
        _looping.push_back(voice);
    }
    return voice;
}

void RecordingAudio::Stop(int voice) {
    // A one-shot or unknown voice is not in the list, so nothing happens.
    std::erase(_looping, voice);
}

bool RecordingAudio::IsPlaying(int voice) const {
    // One-shot sounds end at once when nothing plays them; loops play until stopped.
    return std::find(_looping.begin(), _looping.end(), voice) != _looping.end();
}

void RecordingAudio::SetVolume(int, float) {}

void HeadlessBackend::PollInput(Input& input) {
    for (auto& e : _queue) {
        switch (e.kind) {
            case InputEvent::Down:
                input.PointerDown(e.at);
                break;
            case InputEvent::Move:
                input.PointerMove(e.at);
                break;
            case InputEvent::Up:
                input.PointerUp(e.at);
                break;
            case InputEvent::KeyDown:
                input.KeyDown(e.key);
                break;
            case InputEvent::KeyUp:
                input.KeyUp(e.key);
                break;
            case InputEvent::Text:
                input.Text(e.text);
                break;
            case InputEvent::Scroll:
                // For a scroll, `at` holds wheel notches, not a position.
                input.Scroll(e.at);
                break;
        }
    }
    _queue.clear();
}

bool HeadlessBackend::SaveScreenshot(const std::string&, std::string& error) {
    error = "the headless backend has no screen; the application renders its frame offscreen";
    return false;
}

}  // namespace bl
