#pragma once
// The sound output a backend provides: plays mono 32-bit float PCM at 44.1 kHz.
// Headless keeps a record of what was played; the SDL backend mixes it with SDL2_mixer.

#include <memory>
#include <string>
#include <vector>

namespace bl {

inline constexpr int c_audio_rate = 44100;

// Samples of one sound, shared by every source that plays it.
struct AudioSamples {
    std::string name;
    std::vector<float> samples;  // mono, -1 … 1, at c_audio_rate
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // Starts a voice and returns its id (never 0); 0 when nothing could be played.
    virtual int Play(std::shared_ptr<const AudioSamples> clip, float volume, bool loop) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;
};

}  // namespace bl
