#pragma once
// GameTimer: whole hours since a named timer was last asked, on the device's local clock. Every
// question restarts the timer: the current time is stored as text (the invariant date-time
// format, "12/22/2026 22:08:11") under "LAST_TIME_USE_" + the timer's name.
//
//   int hours = GameTimer::GetHoursScinceLastTime(engine, Keys::c_passive_income_timer);
//
// The first question answers 0. A stored text that does not read as a date-time counts as now
// (0 hours) and is overwritten. A clock set back answers a negative count and stores the earlier
// time. Anything else failing answers 0.

#include <string_view>

namespace bl {
class Engine;
}

class GameTimer {
public:
    // Hours since the last call with the same name, truncated toward zero; restarts the timer.
    static int GetHoursScinceLastTime(bl::Engine& engine, std::string_view bonusName);
    // The same count without restarting the timer, for an offer that restarts it only once it
    // is taken (Restart), so that closing the game before then loses nothing.
    static int PeekHoursSinceLastTime(bl::Engine& engine, std::string_view bonusName);
    // Restarts the timer at the current time.
    static void Restart(bl::Engine& engine, std::string_view bonusName);
};
