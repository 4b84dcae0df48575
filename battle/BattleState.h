#pragma once
// The class-wide state of the battle classes, reset in one call: the run's fraction counts,
// difficulty row and stage (GameManager), the current unit pool and the current arrow pool, the
// battle to resume or replay next and the running recorder (BattleRecorder).
// Called through ResetClassWideState (app/ClassWideState.h) by every fresh headless world.

struct BattleState {
    static void Reset();
};
