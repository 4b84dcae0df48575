#include "economy/FormatNumber.h"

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
        out = "0." + std::string(static_cast<std::size_t>(-integerDigits), '0') + digits;
    } else if (static_cast<std::size_t>(integerDigits) >= digits.size()) {
        out = digits + std::string(integerDigits - digits.size(), '0');
    } else {
        out = digits.substr(0, integerDigits) + "." + digits.substr(integerDigits);
    }
    return negative ? "-" + out : out;
}
