/*
 * Turns the start and end of a stage into AppMetrica events built on one shared parameter list,
 * and sends the buffer after each. LevelStartEvent stores the engine time in _sceneLoadedAt and
 * LevelFinishEvent subtracts it to get the stage's duration, so a finish has to follow its own
 * start for "time" to be right.
 */
#include "analytics/AnalyticEventDispatcher.h"

#include <cmath>
#include <limits>

#include "model/Keys.h"
#include "model/Level.h"
#include "platform/services/analytics/AnalyticsClients.h"

bl::AnalyticsParameters AnalyticEventDispatcher::SharedParameters(bl::Engine& engine) {
    int level = Level::Current(engine);
    return {{"level_number", level},
            {"level_name", "level_" + std::to_string(level)},
            {"level_count", Keys::LevelStartCountAllTime.Read(engine)},
            {"level_diff", std::string("normal")},
            {"level_loop", 1},
            {"level_random", true},
            {"level_type", std::string("normal")},
            {"game_mode", std::string("endless")}};
}

// Splits the value into floor and remainder, so negatives work too: 2.5 gives 2 because 2 is even,
// 3.5 gives 4, and -1.5 gives -2.
int AnalyticEventDispatcher::RoundSeconds(double seconds) {
    // NaN fails the comparison and becomes 0, as does negative infinity; positive infinity becomes
    // the largest int.
    if (!std::isfinite(seconds)) {
        return seconds > 0 ? std::numeric_limits<int>::max() : 0;
    }
    double whole = std::floor(seconds);
    double rest = seconds - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0)) {
        whole += 1;
    }
    // Converting a double outside int's range is undefined behaviour, so both ends are clamped
    // before the cast.
    if (whole >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (whole <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(whole);
}

void AnalyticEventDispatcher::LevelStartEvent(bl::Engine& engine) {
    _sceneLoadedAt = engine.Time().TimeSinceStart();
    // The new count is written before SharedParameters reads it back, so "level_count" already
    // includes this start. At the largest int it stays put instead of overflowing.
    int count = Keys::LevelStartCountAllTime.Read(engine);
    count = count < std::numeric_limits<int>::max() ? count + 1 : count;
    Keys::LevelStartCountAllTime.Write(engine, count);
    auto& metrica = bl::AnalyticsClients::Of(engine).AppMetrica();
    metrica.ReportEvent("level_start", SharedParameters(engine));
    metrica.SendEventsBuffer();
}

void AnalyticEventDispatcher::LevelFinishEvent(bl::Engine& engine, int progress, bool isWin) {
    auto parameters = SharedParameters(engine);
    parameters.emplace_back("result", std::string(isWin ? "win" : "lose"));
    parameters.emplace_back("time", RoundSeconds(engine.Time().TimeSinceStart() - _sceneLoadedAt));
    parameters.emplace_back("progress", progress);
    parameters.emplace_back("continue", 0);
    auto& metrica = bl::AnalyticsClients::Of(engine).AppMetrica();
    metrica.ReportEvent("level_finish", parameters);
    metrica.SendEventsBuffer();
}
