/*
 * Tracks at most one voice on the backend's audio device: Play stores its id, the other methods
 * act through it, and 0 means none. One-shot voices are not stored, so Stop and Refresh leave them
 * alone.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/runtime/Backend.h"
#include "platform/runtime/Engine.h"

namespace bl {

namespace {
float Level(float volume, bool mute) {
    return mute ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}
}  // namespace

void AudioSource::OnEnable() {
    // Before Start has run this does nothing; Start then plays the clip itself, and later enables
    // play it from here.
    if (PlayOnAwake && _started) {
        Play();
    }
}

void AudioSource::Start() {
    _started = true;
    if (PlayOnAwake && !IsPlaying()) {
        Play();
    }
}

void AudioSource::Play() {
    Stop();
    if (!Clip) {
        return;
    }
    AudioDevice& device = GetEngine().Backend().Audio();
    _voice = Music ? device.PlayMusic(Clip, Level(Volume, Mute))
                   : device.Play(Clip, Level(Volume, Mute), Loop, Pitch);
}

void AudioSource::Stop() {
    if (_voice != 0) {
        GetEngine().Backend().Audio().Stop(_voice);
        _voice = 0;
    }
}

bool AudioSource::IsPlaying() const {
    return _voice != 0 && GetEngine().Backend().Audio().IsPlaying(_voice);
}

void AudioSource::PlayOneShot(const AudioClip& clip, float volumeScale) {
    if (clip && !Mute) {
        // The product is clamped too: Volume 0.5 with a scale of 3 plays at 1.
        GetEngine().Backend().Audio().Play(clip, Level(Volume * volumeScale, false), false, Pitch);
    }
}

void AudioSource::Refresh() {
    if (_voice != 0) {
        GetEngine().Backend().Audio().SetVolume(_voice, Level(Volume, Mute));
    }
}

void AudioSource::OnDisable() {
    Stop();
}
void AudioSource::OnDestroy() {
    Stop();
}

}  // namespace bl
