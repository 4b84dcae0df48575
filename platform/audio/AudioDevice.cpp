/*
 * Resamples a clip to another pitch by stepping through it at that rate and blending neighbouring
 * samples.
 */
#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>

namespace bl {

AudioSamples Repitched(const AudioSamples& clip, float pitch) {
    // An empty clip must leave here, because size() - 1 below would wrap round.
    if (!std::isfinite(pitch) || pitch == 1 || clip.samples.size() < 2) {
        return clip;
    }
    const double step = std::clamp(pitch, c_min_pitch, c_max_pitch);
    const std::size_t last = clip.samples.size() - 1;
    // Five samples (last index 4) at pitch 2 give floor(4 / 2) + 1 = 3, read at 0, 2 and 4.
    const auto length = static_cast<std::size_t>(std::floor(static_cast<double>(last) / step)) + 1;
    AudioSamples out{clip.name, {}};
    out.samples.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        double at = static_cast<double>(i) * step;
        auto left = std::min(static_cast<std::size_t>(at), last);
        std::size_t right = std::min(left + 1, last);
        double f = at - static_cast<double>(left);
        out.samples.push_back(
            static_cast<float>(clip.samples[left] * (1 - f) + clip.samples[right] * f));
    }
    return out;
}

}  // namespace bl
