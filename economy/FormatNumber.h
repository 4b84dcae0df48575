#pragma once
// The game's number texts (upgrade labels, rewards): at most seven significant digits, no
// trailing zeros, no exponent: 1.05, 1.5, 2, 1100, 0.0001, 12345680.

#include <string>

std::string FormatNumber(float value);
