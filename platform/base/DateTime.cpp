/*
 * Converts between calendar fields, fixed-width text and one signed count of seconds from
 * 1970-01-01 00:00:00, with no time zone applied. Parse reads the digits and hands them to
 * FromCivil, which checks them and builds the count; ToString goes back through Civil, which
 * splits the count into a day number and a second of the day. Calendar fields out of range are
 * refused, while raw or shifted counts are clamped to the years 1 to 9999.
 */
#include "platform/base/DateTime.h"

#include <cstdio>

namespace bl {

namespace {

constexpr std::int64_t c_seconds_per_day = 86400;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years start in March here, so a leap day comes last and shifts no later month. 1970-01-01
    // becomes year 1969, era 4, yoe 369, doy 306, doe 135080, and 4 * 146097 + 135080 - 719468
    // gives 0.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Ymd {
    std::int64_t year;
    int month;
    int day;
};

// The inverse of DaysFromCivil.
constexpr Ymd CivilFromDays(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters only on the final day
    // of an era: doe 146096 gives 145999 / 365 = 399, where 146000 would give year 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {era * 400 + yoe + (m <= 2 ? 1 : 0), m, d};
}

constexpr bool IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

// The month must already be 1 to 12, since it indexes the table.
constexpr int DaysInMonth(int y, int m) {
    constexpr int c_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeapYear(y) ? 29 : c_days[m - 1];
}

// Floor division, so that moments before 1970 fall into the day they belong to.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    // For -1 second the plain quotient is 0; the correction makes it day -1, 1969-12-31.
    return a / b - ((a % b != 0 && (a < 0) != (b < 0)) ? 1 : 0);
}

// Reads exactly `count` decimal digits at `pos`; -1 if any is not a digit.
int ReadDigits(std::string_view text, std::size_t pos, std::size_t count) {
    int value = 0;
    // No bounds check here: the caller must ensure the text reaches pos + count.
    for (std::size_t i = pos; i < pos + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return -1;
        }
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

const std::int64_t DateTime::c_min_seconds = DaysFromCivil(1, 1, 1) * c_seconds_per_day;
const std::int64_t DateTime::c_max_seconds =
    DaysFromCivil(9999, 12, 31) * c_seconds_per_day + c_seconds_per_day - 1;

std::optional<DateTime> DateTime::FromCivil(const CivilTime& c) {
    // The month is tested before DaysInMonth uses it. A second of 60 is refused.
    if (c.Year < 1 || c.Year > 9999 || c.Month < 1 || c.Month > 12 || c.Day < 1 ||
        c.Day > DaysInMonth(c.Year, c.Month) || c.Hour < 0 || c.Hour > 23 || c.Minute < 0 ||
        c.Minute > 59 || c.Second < 0 || c.Second > 59) {
        return std::nullopt;
    }
    return DateTime(DaysFromCivil(c.Year, c.Month, c.Day) * c_seconds_per_day + c.Hour * 3600 +
                    c.Minute * 60 + c.Second);
}

DateTime DateTime::FromSeconds(std::int64_t seconds) {
    return DateTime(seconds < c_min_seconds   ? c_min_seconds
                    : seconds > c_max_seconds ? c_max_seconds
                                              : seconds);
}

// The length test comes first, which keeps the fixed indexes inside the text. "02/29/2023
// 00:00:00" has the right shape but yields nullopt, as 2023 is no leap year.
std::optional<DateTime> DateTime::Parse(std::string_view text) {
    // "MM/dd/yyyy HH:mm:ss": fixed widths, fixed separators.
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':') {
        return std::nullopt;
    }
    CivilTime c{ReadDigits(text, 6, 4),  ReadDigits(text, 0, 2),  ReadDigits(text, 3, 2),
                ReadDigits(text, 11, 2), ReadDigits(text, 14, 2), ReadDigits(text, 17, 2)};
    // A non-digit reads as -1, which FromCivil refuses like any other out-of-range part.
    return FromCivil(c);
}

std::int64_t DateTime::Days() const {
    return FloorDiv(_seconds, c_seconds_per_day);
}

CivilTime DateTime::Civil() const {
    const std::int64_t days = Days();
    // Days rounds down, so this stays within 0 to 86399 even before 1970.
    const std::int64_t secondOfDay = _seconds - days * c_seconds_per_day;
    const Ymd ymd = CivilFromDays(days);
    return {static_cast<int>(ymd.year),
            ymd.month,
            ymd.day,
            static_cast<int>(secondOfDay / 3600),
            static_cast<int>(secondOfDay / 60 % 60),
            static_cast<int>(secondOfDay % 60)};
}

DateTime DateTime::Date() const {
    // The lower bound is itself a midnight, so rounding down cannot leave the range.
    return DateTime(Days() * c_seconds_per_day);
}

DateTime DateTime::AddSeconds(std::int64_t seconds) const {
    // _seconds lies in [c_min_seconds, c_max_seconds], so these differences cannot overflow.
    if (seconds > c_max_seconds - _seconds) {
        return DateTime(c_max_seconds);
    }
    if (seconds < c_min_seconds - _seconds) {
        return DateTime(c_min_seconds);
    }
    return DateTime(_seconds + seconds);
}

std::string DateTime::ToString() const {
    const CivilTime c = Civil();
    char text[32];
    // Zero padding gives the 19 characters that Parse accepts.
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", c.Month, c.Day, c.Year,
                  c.Hour, c.Minute, c.Second);
    return text;
}

}  // namespace bl
