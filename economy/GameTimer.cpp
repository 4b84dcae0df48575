/*
 * Measures elapsed time as the difference between the device's clock and a date-time text kept in
 * the preferences. The asking call peeks first and restarts second, because the restart overwrites
 * the very text the count is worked out from. Peeking and restarting catch their exceptions
 * separately, so a read that throws still lets the restart run, and a write that throws does not
 * lose the hours already counted.
 */
#include "economy/GameTimer.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <string>

#include "model/Keys.h"
#include "platform/base/DateTime.h"
#include "platform/base/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace {

constexpr std::int64_t c_seconds_per_hour = 3600;

}  // namespace

int GameTimer::GetHoursScinceLastTime(bl::Engine& engine, std::string_view bonusName) {
    const int hours = PeekHoursSinceLastTime(engine, bonusName);
    Restart(engine, bonusName);
    return hours;
}

int GameTimer::PeekHoursSinceLastTime(bl::Engine& engine, std::string_view bonusName) {
    try {
        const bl::DateTime now = engine.Services().Device().Now();
        const auto key = Keys::LastTimeUse(bonusName);
        const std::string stored = key.Read(engine, now.ToString());
        const bl::DateTime last = bl::DateTime::Parse(stored).value_or(now);
        // Division of 64-bit seconds truncates toward zero, as the hour count must; the count of
        // hours between years 1 and 9999 always fits in an int.
        const std::int64_t hours = (now - last) / c_seconds_per_hour;
        // 7199 seconds give 1 hour, 3599 give 0 and −7199 give −1; the clamp keeps the narrowing
        // cast within range.
        return static_cast<int>(std::clamp<std::int64_t>(hours, std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max()));
    } catch (const std::exception& error) {
        engine.Log().Warning("Timer " + std::string(bonusName) + ": " + error.what());
        return 0;
    }
}

void GameTimer::Restart(bl::Engine& engine, std::string_view bonusName) {
    try {
        Keys::LastTimeUse(bonusName).Write(engine, engine.Services().Device().Now().ToString());
    } catch (const std::exception& error) {
        engine.Log().Warning("Timer " + std::string(bonusName) + ": " + error.what());
    }
}
