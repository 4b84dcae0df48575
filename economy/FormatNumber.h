#pragma once
// The game's number texts (upgrade labels, rewards): at most seven significant digits, no
// trailing zeros, no exponent: 1.05, 1.5, 2, 1100, 0.0001, 12345680.

#include <string>

std::string FormatNumber(float value);

// A number that grows without bound, short enough for a button: below 1000 as FormatNumber,
// then three significant digits at most with K, M, B or T, rounded down so that a balance is
// never shown as more than it is: 999, 1K, 1.2K, 12.3K, 123K, 3.4M, 2.1B.
std::string ShortNumber(double value);
// `text` with every number of 1000 or more in it written as ShortNumber: "1100 Coins/lvl"
// reads "1.1K Coins/lvl".
std::string ShortNumbersIn(const std::string& text);
// "+330": a plus sign and `value` rounded to a whole number (saturated to the 64-bit range).
std::string FormatReward(double value);
// "+330", "+1.2K", "+2.1B": a plus sign and `value` rounded, short where it grows (ShortNumber).
std::string ShortReward(double value);
