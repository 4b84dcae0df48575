/*
 * Mixes looping clips into a shared buffer and limits the result. Play, Stop and SetVolume only
 * change a voice's settings; MixInto advances gain and position and drops voices that have faded
 * out. Limiter is separate, and carries its gain from one block to the next.
 */
#include "platform/audio/MusicMixer.h"

#include <algorithm>
#include <cmath>

namespace bl {

namespace {
// Gain change per frame: a 2 s fade moves by 1 / (2 * c_audio_rate). Zero or negative seconds give
// a full step, so the fade completes on the next mixed frame.
double FadeStep(double seconds) {
    return seconds > 0 ? 1.0 / (seconds * c_audio_rate) : 1.0;
}
}  // namespace

int MusicMixer::Play(int id, std::shared_ptr<const AudioSamples> clip, float volume,
                     double fadeSeconds) {
    const float level = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    int playing = 0;
    for (Voice& v : _voices) {
        if (v.clip == clip && playing == 0) {
            // The same piece again (the next scene's): it carries on, fading back in.
            v.stopping = false;
            // The gain is left where it stood, so a voice caught at 0.4 needs only 60% of the fade
            // time to reach 1.
            v.step = FadeStep(fadeSeconds);
            v.volume = level;
            playing = v.id;
        } else if (!v.stopping) {
            v.stopping = true;
            v.step = -FadeStep(fadeSeconds);
        }
    }
    if (playing != 0) {
        return playing;
    }
    // Checked after the loop, so a null or empty clip still fades out the other voices. It also
    // keeps empty clips out of _voices, which MixInto relies on when it indexes samples.
    if (!clip || clip->samples.empty()) {
        return 0;
    }
    Voice v;
    v.id = id;
    v.clip = std::move(clip);
    v.volume = level;
    v.step = FadeStep(fadeSeconds);
    _voices.push_back(std::move(v));
    return id;
}

void MusicMixer::Stop(int id, double fadeSeconds) {
    for (Voice& v : _voices) {
        if (v.id == id && !v.stopping) {
            v.stopping = true;
            v.step = -FadeStep(fadeSeconds);
        }
    }
}

void MusicMixer::SetVolume(int id, float volume) {
    for (Voice& v : _voices) {
        if (v.id == id) {
            v.volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
        }
    }
}

bool MusicMixer::IsPlaying(int id) const {
    return std::any_of(_voices.begin(), _voices.end(),
                       [id](const Voice& v) { return v.id == id && !v.stopping; });
}

bool MusicMixer::Has(int id) const {
    return std::any_of(_voices.begin(), _voices.end(), [id](const Voice& v) { return v.id == id; });
}

void MusicMixer::MixInto(float* out, std::size_t frames, int channels) {
    const auto width = static_cast<std::size_t>(std::max(channels, 1));
    for (Voice& v : _voices) {
        const std::vector<float>& samples = v.clip->samples;
        for (std::size_t f = 0; f < frames; ++f) {
            v.gain = std::clamp(v.gain + v.step, 0.0, 1.0);
            const float s = samples[v.at] * v.volume * static_cast<float>(v.gain);
            if (++v.at == samples.size()) {
                v.at = 0;
            }
            for (std::size_t c = 0; c < width; ++c) {
                out[f * width + c] += s;
            }
        }
    }
    // A new voice also starts at gain 0, hence the test for stopping.
    std::erase_if(_voices, [](const Voice& v) { return v.stopping && v.gain <= 0; });
}

Limiter::Limiter(float ceiling, double releaseSeconds)
    : _ceiling(std::clamp(ceiling, 0.01f, 1.0f)),
      _release(static_cast<float>(
          1 - std::exp(-1.0 / (std::max(releaseSeconds, 0.001) * c_audio_rate)))) {}

void Limiter::Process(float* interleaved, std::size_t frames, int channels) {
    const auto width = static_cast<std::size_t>(std::max(channels, 1));
    for (std::size_t f = 0; f < frames; ++f) {
        float* frame = interleaved + f * width;
        float peak = 0;
        for (std::size_t c = 0; c < width; ++c) {
            // One infinite or NaN sample would otherwise spoil _gain for later frames too.
            if (!std::isfinite(frame[c])) {
                frame[c] = 0;
            }
            peak = std::max(peak, std::abs(frame[c]));
        }
        // Recovery comes before the test, so the raised gain is the one checked. With a ceiling of
        // 0.89, a peak of 1.78 sets the gain to 0.5 for all channels alike, keeping their balance.
        _gain += (1 - _gain) * _release;
        if (peak * _gain > _ceiling) {
            _gain = _ceiling / peak;
        }
        for (std::size_t c = 0; c < width; ++c) {
            frame[c] = std::clamp(frame[c] * _gain, -_ceiling, _ceiling);
        }
    }
}

}  // namespace bl
