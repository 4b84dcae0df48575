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
    bool Loop = false;
    bool Mute = false;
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
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    int _voice = 0;
};

}  // namespace bl
