/*
 * Sets the backend's target frame rate once, at start.
 */
#include "battle/FPSUnlock.h"

#include "platform/runtime/Backend.h"
#include "platform/runtime/Engine.h"

void FPSUnlock::Start() {
    GetEngine().Backend().SetTargetFrameRate(c_frame_rate);
}
