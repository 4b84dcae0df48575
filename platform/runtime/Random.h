#pragma once
// The engine's random generator: seedable, the same sequence on every machine.
// One shared instance (Engine::Random) serves every draw that the game gives to "the shared
// generator"; features that need their own sequence construct their own Random with a seed.

#include <array>
#include <cstdint>

namespace bl {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }
    void Seed(std::uint64_t seed);

    // Integer in [min, max): max is excluded; returns min when max <= min.
    int Range(int min, int max);
    // Float in [min, max]: both ends included; returns min when max <= min.
    float Range(float min, float max);
    // Float in [0, 1], both ends included.
    float Value();
    // The next raw 64-bit draw.
    std::uint64_t Next();

    // The generator's whole state, to continue a recorded run's sequence exactly.
    std::array<std::uint64_t, 4> State() const { return {_s[0], _s[1], _s[2], _s[3]}; }
    // An all-zero state (which would draw zeros for ever) is refused and leaves the state as is.
    void SetState(const std::array<std::uint64_t, 4>& state);

private:
    std::uint64_t _s[4];
};

}  // namespace bl
