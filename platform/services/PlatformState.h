#pragma once
// The class-wide state of the engine layer's services, reset in one call: the debug console's
// commands and developer switch, and the live analytics clients. Called through
// ResetClassWideState (app/ClassWideState.h) by every fresh headless world.

namespace bl {

struct PlatformState {
    static void Reset();
};

}  // namespace bl
