/*
 * Loads an upgrade's purchase count from the store once, keeps it in memory, and does the price
 * arithmetic in 64 bits before clamping to int.
 */
#include "economy/AbstractUpgrade.h"

#include <algorithm>
#include <limits>

#include "model/Keys.h"

int AbstractUpgrade::Saturate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

int AbstractUpgrade::Linear(std::int64_t a, std::int64_t b, int n) {
    return Saturate(a + b * n);
}

int AbstractUpgrade::Count() {
    // A stored -1 would look unloaded and be read again on every call.
    if (_count == -1) {
        _count = Keys::Upgrade(UpgradeCode()).Read(GetEngine());
    }
    return _count;
}

void AbstractUpgrade::SetCount(int value) {
    Keys::Upgrade(UpgradeCode()).Write(GetEngine(), value);
    _count = value;
}
