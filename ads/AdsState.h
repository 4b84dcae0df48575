#pragma once
// The class-wide state of the ad classes, reset in one call: the façade's manager, the ad
// manager and its announcement hook, the seconds since the last ad and the analytics sinks.
// Called through ResetClassWideState (app/ClassWideState.h) by every fresh headless world.

struct AdsState {
    static void Reset();
};
