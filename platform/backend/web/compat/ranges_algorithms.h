// The few range algorithms the game uses, for emscripten 3.1.6's libc++, which has none yet:
// std::ranges::find, any_of and sort with the standard's arguments (projection included).
// Forced into every file of the browser build; the other builds use their library's own.
#pragma once

#include <algorithm>
#include <functional>
#include <iterator>

namespace std::ranges {

inline constexpr struct {
    template <class Range, class Value, class Projection = std::identity>
    constexpr auto operator()(Range&& range, const Value& value, Projection projection = {}) const {
        auto it = std::begin(range);
        for (const auto end = std::end(range); it != end; ++it) {
            if (std::invoke(projection, *it) == value)
                break;
        }
        return it;
    }
} find{};

inline constexpr struct {
    template <class Range, class Predicate, class Projection = std::identity>
    constexpr bool operator()(Range&& range, Predicate predicate,
                              Projection projection = {}) const {
        for (auto&& item : range) {
            if (std::invoke(predicate, std::invoke(projection, item)))
                return true;
        }
        return false;
    }
} any_of{};

inline constexpr struct {
    template <class Range, class Compare = std::less<>, class Projection = std::identity>
    constexpr auto operator()(Range&& range, Compare compare = {},
                              Projection projection = {}) const {
        std::sort(std::begin(range), std::end(range), [&](const auto& a, const auto& b) {
            return std::invoke(compare, std::invoke(projection, a), std::invoke(projection, b));
        });
        return std::end(range);
    }
} sort{};

}  // namespace std::ranges

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string>

namespace std {

// Nor has it from_chars for floating point: a decimal number read as the standard's does (no
// leading space or plus sign, the longest number at the start; out of range reported).
inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    if (first == last || *first == ' ' || *first == '\t' || *first == '\n' || *first == '+')
        return {first, errc::invalid_argument};
    const string text(first, last);
    const char* start = text.c_str();
    const char* digits = start + (*start == '-' ? 1 : 0);
    // strtod would read these as hexadecimal, which the general format does not take.
    if (digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        return {first + (digits - start) + 1, errc()};
    char* end = nullptr;
    errno = 0;
    const double parsed = strtod(start, &end);
    if (end == start)
        return {first, errc::invalid_argument};
    const char* stop = first + (end - start);
    if (errno == ERANGE)
        return {stop, errc::result_out_of_range};
    value = parsed;
    return {stop, errc()};
}

}  // namespace std
