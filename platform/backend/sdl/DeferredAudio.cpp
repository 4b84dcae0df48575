/*
 * Opens the sound device on a worker thread and forwards calls to it once it is there. The future
 * doubles as the state: while it is valid the device has not been collected, and Take empties it
 * into _device. Play and PlayMusic go through Device, which blocks; the other calls go through
 * Ready, which only polls. If opening failed, both hand out the null device.
 */
#include "platform/backend/sdl/DeferredAudio.h"

#include <chrono>
#include <utility>

#include <SDL.h>

#include "platform/base/Log.h"

namespace bl {

DeferredAudio::DeferredAudio(Log& log) : _log(log) {
    // The worker holds `log` by reference, so the log must outlive the opening.
    _opening = std::async(std::launch::async, [&log] {
        Opened opened;
        opened.device = SdlAudio::Open(log, opened.error);
        // SDL keeps its error text and other state per thread; this thread ends here.
        SDL_TLSCleanup();
        return opened;
    });
}

DeferredAudio::~DeferredAudio() {
    if (_opening.valid()) {
        _opening.wait();
    }
}

void DeferredAudio::Take() const {
    // get() leaves the future invalid, so this runs once and a failure is logged once, on the
    // calling thread.
    Opened opened = _opening.get();
    _device = std::move(opened.device);
    if (!_device) {
        _log.Warning(opened.error);
    }
}

AudioDevice& DeferredAudio::Device() {
    if (_opening.valid()) {
        Take();
    }
    if (_device) {
        return *_device;
    }
    return _none;
}

AudioDevice* DeferredAudio::Ready() const {
    if (_opening.valid()) {
        if (_opening.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
            return nullptr;
        }
        Take();
    }
    if (_device) {
        return _device.get();
    }
    return &_none;
}

int DeferredAudio::Play(std::shared_ptr<const AudioSamples> clip, float volume, bool loop,
                        float pitch) {
    return Device().Play(std::move(clip), volume, loop, pitch);
}

int DeferredAudio::PlayMusic(std::shared_ptr<const AudioSamples> clip, float volume) {
    return Device().PlayMusic(std::move(clip), volume);
}

bool DeferredAudio::Audible() const {
    AudioDevice* device = Ready();
    return !device || device->Audible();
}

void DeferredAudio::Stop(int voice) {
    if (AudioDevice* device = Ready()) {
        device->Stop(voice);
    }
}

bool DeferredAudio::IsPlaying(int voice) const {
    AudioDevice* device = Ready();
    return device && device->IsPlaying(voice);
}

void DeferredAudio::SetVolume(int voice, float volume) {
    if (AudioDevice* device = Ready()) {
        device->SetVolume(voice, volume);
    }
}

}  // namespace bl
