/*
 * Keeps played patterns in a bounded queue: new ones join at the back, and past the limit the
 * oldest leaves.
 */
#include "platform/services/Haptics.h"

namespace bl {

void Haptics::Play(HapticPattern pattern) {
    _played.push_back(pattern);
    if (_played.size() > c_kept_patterns) {
        _played.pop_front();
    }
}

std::optional<HapticPattern> Haptics::Last() const {
    if (_played.empty()) {
        return std::nullopt;
    }
    return _played.back();
}

}  // namespace bl
