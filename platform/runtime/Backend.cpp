/*
 * Runs frames back to back, checking for quit before each one.
 */
#include "platform/runtime/Backend.h"

#include "platform/runtime/Engine.h"

namespace bl {

void Backend::RunFrames(Engine& engine, std::function<void()> frame) {
    while (!engine.QuitRequested()) {
        frame();
    }
}

}  // namespace bl
