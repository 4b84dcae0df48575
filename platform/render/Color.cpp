/*
 * Blends colours and converts them to and from hex text.
 */
#include "platform/render/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bl {

Color Color::Lerp(Color a, Color b, float t) {
    // A t outside 0 to 1 gives an end colour, not an extrapolated one.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

std::optional<Color> Color::FromHex(std::string_view hex) {
    if (hex.empty() || hex[0] != '#' || (hex.size() != 7 && hex.size() != 9)) {
        return std::nullopt;
    }
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        // Marks a character that is not a hex digit, which makes the whole text fail.
        return -1;
    };
    // Alpha stays 1 when the text has only six digits.
    float out[4] = {1, 1, 1, 1};
    // Runs three times for 7 characters and four times for 9.
    for (size_t i = 0; i * 2 + 1 < hex.size(); ++i) {
        int hi = nibble(hex[1 + i * 2]), lo = nibble(hex[2 + i * 2]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        out[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Color{out[0], out[1], out[2], out[3]};
}

std::string Color::ToHex() const {
    auto byte = [](float v) {
        // Rounds to the nearest byte, so 0.5 becomes 128 (80 in hex) and colours read by FromHex
        // come back unchanged.
        return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
    };
    // Room for '#', eight digits and the terminator.
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X%02X", byte(r), byte(g), byte(b), byte(a));
    return buf;
}

}  // namespace bl
