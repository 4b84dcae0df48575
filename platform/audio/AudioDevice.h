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
    // Starts a voice and returns its id (never 0); 0 when nothing could be played. `pitch` 1
    // plays the clip as it is; 1.1 plays it a tenth faster and higher.
    virtual int Play(std::shared_ptr<const AudioSamples> clip, float volume, bool loop,
                     float pitch) = 0;
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    virtual void SetVolume(int voice, float volume) = 0;

    // Music: a piece streamed beside the voices and looping, that fades in while whatever music
    // played fades out (a cross-fade), and fades out when stopped (platform/audio/MusicMixer.h).
    // Stop, IsPlaying and SetVolume take the voice it returns. A device without a music stream
    // plays it as a looping voice.
    virtual int PlayMusic(std::shared_ptr<const AudioSamples> clip, float volume) {
        return Play(std::move(clip), volume, true, 1);
    }
    // Whether what is played is heard (a sound card, or SDL's disk recording): music is only
    // rendered for a device that is.
    virtual bool Audible() const { return false; }
};

// The pitches a voice can take; a device keeps one resampled copy of a clip per pitch step.
inline constexpr float c_min_pitch = 0.5f, c_max_pitch = 2;
inline constexpr int c_pitch_steps = 100;  // pitch steps per unit of pitch

// `clip` played at `pitch`: resampled by linear interpolation, so it lasts 1 / pitch as long.
// The pitch is clamped to c_min_pitch … c_max_pitch; a pitch of 1 (or not finite) copies it.
AudioSamples Repitched(const AudioSamples& clip, float pitch);

}  // namespace bl
