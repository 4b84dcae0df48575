#pragma once
// A local civil date and time to the second (no time zone), as the game stores and compares
// it: install date, last start, timer marks. Years 1 to 9999; values outside saturate.

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace bl {

// The parts of a civil date-time; month 1..12, day 1..31, hour 0..23, minute and second 0..59.
struct CivilTime {
    int Year = 1970;
    int Month = 1;
    int Day = 1;
    int Hour = 0;
    int Minute = 0;
    int Second = 0;
};

class DateTime {
public:
    // Seconds since 1970-01-01 00:00:00 of the first and last representable moments.
    static const std::int64_t c_min_seconds;
    static const std::int64_t c_max_seconds;

    // 01/01/1970 00:00:00.
    DateTime() = default;
    // The date-time with these parts, or nullopt when a part is out of range (Feb 30, hour 24...).
    static std::optional<DateTime> FromCivil(const CivilTime& civil);
    // The date-time this many seconds after 1970-01-01 00:00:00, saturated to years 1..9999.
    static DateTime FromSeconds(std::int64_t seconds);
    // Parses the invariant general format "MM/dd/yyyy HH:mm:ss"; nullopt on any other text.
    static std::optional<DateTime> Parse(std::string_view text);

    // Seconds since 1970-01-01 00:00:00.
    std::int64_t Seconds() const { return _seconds; }
    // Whole days since 1970-01-01 (negative before it).
    std::int64_t Days() const;
    // The year, month, day, hour, minute and second.
    CivilTime Civil() const;
    // Midnight at the start of the same day.
    DateTime Date() const;
    // This moment moved by `seconds` (either sign), saturated to years 1..9999.
    DateTime AddSeconds(std::int64_t seconds) const;
    // Formats as "MM/dd/yyyy HH:mm:ss", for example "12/22/2026 22:08:11".
    std::string ToString() const;

    // Seconds from `b` to `a` (negative when `a` is earlier).
    friend std::int64_t operator-(DateTime a, DateTime b) { return a._seconds - b._seconds; }
    friend auto operator<=>(DateTime a, DateTime b) = default;

private:
    explicit DateTime(std::int64_t seconds) : _seconds(seconds) {}
    std::int64_t _seconds = 0;
};

}  // namespace bl
