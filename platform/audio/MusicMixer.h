#pragma once
// MusicMixer: the music beside the sound voices. Pieces stream from their samples and loop; a
// piece started fades in while every other fades out over the same time (a cross-fade between
// two scenes' music), and a stopped piece fades out. A piece asked for again while it fades out
// (the next scene plays the same) fades back in from where it is. The backend's audio thread
// calls MixInto; the owner keeps other threads out meanwhile (it holds no lock of its own).

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/audio/AudioDevice.h"

namespace bl {

// Seconds music takes to fade in or out.
inline constexpr double c_music_fade_seconds = 1.5;

class MusicMixer {
public:
    // Starts `clip` at `volume` (0 … 1) under voice id `id`, or takes up the same clip still
    // fading out (answering its id instead). Returns the id it plays under.
    int Play(int id, std::shared_ptr<const AudioSamples> clip, float volume,
             double fadeSeconds = c_music_fade_seconds);
    void Stop(int id, double fadeSeconds = c_music_fade_seconds);
    void SetVolume(int id, float volume);
    // Playing and not fading out.
    bool IsPlaying(int id) const;
    bool Has(int id) const;

    // Adds the music to `out`: `frames` frames of `channels` interleaved samples at c_audio_rate.
    void MixInto(float* out, std::size_t frames, int channels);

private:
    struct Voice {
        int id = 0;
        std::shared_ptr<const AudioSamples> clip;
        std::size_t at = 0;  // next sample
        float volume = 1;
        double gain = 0;  // the fade's level now
        double step = 0;  // per frame, towards 1 (fading in) or 0 (out)
        bool stopping = false;
    };
    std::vector<Voice> _voices;
};

// A peak limiter for the final mix: a frame that would pass the ceiling turns the gain down to
// fit at once, and the gain recovers over `releaseSeconds`, so no sample ever leaves -ceiling …
// ceiling and a mix that stays below it passes untouched.
class Limiter {
public:
    explicit Limiter(float ceiling = 0.89f, double releaseSeconds = 0.3);
    void Process(float* interleaved, std::size_t frames, int channels);
    float Ceiling() const { return _ceiling; }
    float Gain() const { return _gain; }

private:
    float _ceiling;
    float _release;  // share of the way back to 1 per frame
    float _gain = 1;
};

}  // namespace bl
