#pragma once
// The class-wide state of the economy classes, reset in one call: the money event's listeners,
// the current gift menu and the current production upgrade. Called through ResetClassWideState
// (app/ClassWideState.h) by every fresh headless world.

struct EconomyState {
    static void Reset();
};
