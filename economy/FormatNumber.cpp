/*
 * Turns numbers into label text without exponents. FormatNumber is the base: it takes rounded
 * digits from printf and places the decimal point itself. ShortNumber hands small and non-finite
 * values to it and scales the others to a suffix. ShortNumbersIn applies that to numbers inside a
 * text, and the reward functions round first and put a plus sign in front.
 */
#include "economy/FormatNumber.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

std::string FormatNumber(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    if (value == 0) {
        return "0";
    }
    // "-d.dddddde±x": the seven significant digits, rounded once, and the decimal exponent.
    char buffer[32];
    // 1234.5 prints as "1.234500e+03": the digits become "12345" once the zeros are stripped, and
    // exponent 3 means four integer digits, giving "1234.5".
    std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));
    std::string text(buffer);
    bool negative = text[0] == '-';
    std::size_t start = negative ? 1 : 0;
    std::size_t e = text.find('e');
    std::string digits = text.substr(start, 1) + text.substr(start + 2, e - start - 2);
    int exponent = std::atoi(text.c_str() + e + 1);
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    std::string out;
    int integerDigits = exponent + 1;
    if (integerDigits <= 0) {
        // 0.0001 has digit "1" and exponent -4, so three zeros go between the point and the digit.
        out = "0." + std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
    } else if (static_cast<std::size_t>(integerDigits) >= digits.size()) {
        // 1100 is left with digits "11" but needs four integer digits, so two of the stripped
        // zeros are put back.
        out = digits + std::string(integerDigits - digits.size(), '0');
    } else {
        out = digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
    return negative ? "-" + out : out;
}

std::string ShortNumber(double value) {
    if (!std::isfinite(value) || std::fabs(value) < 1000) {
        return FormatNumber(static_cast<float>(value));
    }
    static constexpr const char* c_suffixes[] = {"K", "M", "B", "T"};
    double magnitude = std::fabs(value);
    int step = 0;
    // The step stops at the last suffix, so larger values keep T and just grow more digits. For
    // 3400000 it ends at 1, which divides by a million and gives 3.4M.
    while (step < 3 && magnitude >= std::pow(1e3, step + 2)) {
        ++step;
    }
    double scaled = magnitude / std::pow(1e3, step + 1);
    // Tenths below 100 (1.2K, 12.3K), whole numbers above (123K); a hair of tolerance keeps
    // 1.3 from flooring to 1.2 through its binary form.
    double shown = scaled < 100 ? std::floor(scaled * 10 + 1e-6) / 10 : std::floor(scaled + 1e-9);
    char buffer[32];
    // A whole result drops its decimal, so 2000 reads 2K and not 2.0K.
    if (std::floor(shown) == shown) {
        std::snprintf(buffer, sizeof buffer, "%.0f", shown);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f", shown);
    }
    return std::string(value < 0 ? "-" : "") + buffer + c_suffixes[step];
}

std::string ShortNumbersIn(const std::string& text) {
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) {
            out += text[i++];
            continue;
        }
        std::size_t end = i;
        // A point belongs to the number only when a digit follows, so the full stop in "1100." is
        // copied as ordinary text.
        while (end < text.size() && (std::isdigit(static_cast<unsigned char>(text[end])) ||
                                     (text[end] == '.' && end + 1 < text.size() &&
                                      std::isdigit(static_cast<unsigned char>(text[end + 1]))))) {
            ++end;
        }
        std::string number = text.substr(i, end - i);
        double value = std::strtod(number.c_str(), nullptr);
        // Numbers below 1000 are copied as written, so "0.50" keeps its last zero.
        out += value >= 1000 ? ShortNumber(value) : number;
        i = end;
    }
    return out;
}

std::string FormatReward(double value) {
    constexpr double c_limit = 9.2e18;  // inside the 64-bit range
    double rounded = std::isfinite(value) ? std::round(value) : 0;
    // Casting a double outside the 64-bit range is undefined, so the limit must be applied before
    // the cast.
    rounded = std::fmin(std::fmax(rounded, -c_limit), c_limit);
    return "+" + std::to_string(static_cast<long long>(rounded));
}

std::string ShortReward(double value) {
    double rounded = std::isfinite(value) ? std::round(value) : 0;
    // Negative values are raised to zero, so -5 reads "+0", as do NaN and infinities.
    return "+" + ShortNumber(std::fmax(rounded, 0));
}
