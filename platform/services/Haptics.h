#pragma once
// The vibration patterns the game plays on captures and drags. The desktop has no vibration, so
// the patterns are only recorded; the headless runner and tests read them back.

#include <cstddef>
#include <deque>
#include <optional>

namespace bl {

enum class HapticPattern { Warning, Success, RigidImpact, LightImpact };

class Haptics {
public:
    // How many of the latest patterns are kept.
    static constexpr std::size_t c_kept_patterns = 64;

    // Plays (records) a pattern; the oldest record is dropped past c_kept_patterns.
    void Play(HapticPattern pattern);
    // The latest patterns played, oldest first.
    const std::deque<HapticPattern>& Played() const { return _played; }
    // The last pattern played, if any.
    std::optional<HapticPattern> Last() const;
    // Forgets the recorded patterns.
    void Clear() { _played.clear(); }

private:
    std::deque<HapticPattern> _played;
};

}  // namespace bl
