#pragma once

#include <memory>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace bl {
struct AsyncOperation;
}  // namespace bl

// The background load of a scene, kept for the whole process.
class FancyLoad {
public:
    static void LoadScene(bl::Engine& engine, const std::string& sceneName);
    // Progress scaled so that 1 means the scene has been read; 0 before any load.
    static float LoadProcent();
    static void Reset();

private:
    static std::string _sceneToLoad;
    static std::shared_ptr<bl::AsyncOperation> _asyncLoad;
};
