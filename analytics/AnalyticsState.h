#pragma once
// The class-wide state of the analytics classes, reset in one call: the current analytics
// manager and its ad-manager hook, the session and scene clocks of the time events, and the pair
// of managers the ad hooks last connected. Called through ResetClassWideState
// (app/ClassWideState.h) by every fresh headless world.

struct AnalyticsState {
    static void Reset();
};
