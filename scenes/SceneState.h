#pragma once
// The class-wide state of the scene classes, reset in one call: the scene the loading screen
// goes to and its background load, the current rate-us window and the review manager a test
// put in its place. Called through ResetClassWideState (app/ClassWideState.h) by every fresh
// headless world.

struct SceneState {
    static void Reset();
};
