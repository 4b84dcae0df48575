/*
 * Expands one 64-bit seed into four state words and derives integers and floats from them. Every
 * draw goes through Next, which advances the shared state, so the number and order of draws decide
 * what later callers get. An integer Range may use several draws, a float one uses one, and an
 * empty range uses none.
 */
#include "platform/runtime/Random.h"

namespace bl {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}
}  // namespace

void Random::SetState(const std::array<std::uint64_t, 4>& state) {
    if ((state[0] | state[1] | state[2] | state[3]) == 0) {
        return;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        _s[i] = state[i];
    }
}

void Random::Seed(std::uint64_t seed) {
    // SplitMix advances `seed` by reference, so each word is mixed from a different counter value.
    for (auto& s : _s) {
        s = SplitMix(seed);
    }
}

// xoshiro256**
std::uint64_t Random::Next() {
    std::uint64_t result = Rotl(_s[1] * 5, 7) * 9;
    std::uint64_t t = _s[1] << 17;
    _s[2] ^= _s[0];
    _s[3] ^= _s[1];
    _s[1] ^= _s[2];
    _s[0] ^= _s[3];
    _s[2] ^= t;
    _s[3] = Rotl(_s[3], 45);
    return result;
}

int Random::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    // The span can exceed INT_MAX (e.g. INT_MIN … INT_MAX): work in 64 bits.
    std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    // Rejection keeps the draw unbiased.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // `limit` is a multiple of span, so every remainder is equally likely: span 10 rejects only
    // the top six 64-bit values.
    std::uint64_t r;
    do {
        r = Next();
    } while (r >= limit);
    return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
}

float Random::Value() {
    // 24 random bits over 2^24 steps, so both 0 and 1 can come out.
    std::uint64_t bits = Next() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max) {
    // Negated so that a NaN bound also returns min.
    if (!(max > min)) {
        return min;
    }
    return min + (max - min) * Value();
}

}  // namespace bl
