#pragma once
// AudioSource: plays AudioClips (synthesised samples) through the backend's sound output.

#include <memory>

#include "platform/audio/AudioDevice.h"
#include "platform/runtime/Component.h"

namespace bl {

using AudioClip = std::shared_ptr<const AudioSamples>;

class AudioSource : public Component {
public:
    AudioClip Clip;
    float Volume = 1;  // 0 … 1
    float Pitch = 1;   // 1 the clip's own; c_min_pitch … c_max_pitch
    bool Loop = false;
    bool Mute = false;
    // Plays Clip as the music (AudioDevice::PlayMusic: looping, cross-fading with the music
    // before, fading out when stopped) instead of as a voice.
    bool Music = false;
    // Plays Clip when the source is first updated and again whenever it is enabled after that
    // (the fields are set after the component is added, so Awake would be too early).
    bool PlayOnAwake = false;

    // Plays Clip from the start (stopping what this source played before).
    void Play();
    void Stop();
    bool IsPlaying() const;
    // Plays `clip` once beside whatever the source plays.
    void PlayOneShot(const AudioClip& clip, float volumeScale = 1);
    // Applies a changed Volume or Mute to the playing voice.
    void Refresh();

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int _voice = 0;
    bool _started = false;
};

}  // namespace bl
