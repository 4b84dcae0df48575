#pragma once
// AnalyticEventDispatcher: reports the start and the end of every battle stage to AppMetrica
// ("level_start", "level_finish") and keeps the all-time count of stage starts. The stage
// manager calls both operations without an instance.

#include "platform/services/analytics/AnalyticsLog.h"

namespace bl {
class Engine;
}

class AnalyticEventDispatcher {
public:
    // At the very beginning of a stage's start: counts the start, reports "level_start" and
    // sends AppMetrica's buffer. Also marks the moment the stage's scene came up, from which
    // "time" of the finish event counts.
    static void LevelStartEvent(bl::Engine& engine);
    // Once per stage end: (100, true) for a win, before the level counter moves on; (0, false)
    // for a loss. Reports "level_finish" and sends AppMetrica's buffer.
    static void LevelFinishEvent(bl::Engine& engine, int progress, bool isWin);

    // The parameters both events share, in order, for the current level.
    static bl::AnalyticsParameters SharedParameters(bl::Engine& engine);
    // Seconds rounded to a whole number, a half to the even neighbour, saturated to int.
    static int RoundSeconds(double seconds);
    // Forgets the scene mark (tests).
    static void ResetStatics() { _sceneLoadedAt = 0; }

private:
    static inline double _sceneLoadedAt = 0;
};
