/*
 * Records scene requests during the frame and carries them out in EndOfFrame, so a scene is not
 * torn down by the code that asked for the switch. At most one switch happens per call: a finished
 * background load goes first, and a pending plain load waits for the next call.
 */
#include "platform/runtime/SceneManager.h"

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace bl {

void SceneManager::Register(const std::string& name, Builder builder) {
    _builders[name] = std::move(builder);
}

bool SceneManager::LoadScene(const std::string& name) {
    if (!HasScene(name)) {
        _engine.Log().Error("Scene '" + name + "' couldn't be loaded: no such scene");
        return false;
    }
    _pending = name;
    return true;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
    if (!HasScene(name)) {
        _engine.Log().Error("Scene '" + name + "' couldn't be loaded: no such scene");
        return nullptr;
    }
    _async = std::make_shared<AsyncOperation>();
    _asyncName = name;
    _asyncFrames = 0;
    return _async;
}

void SceneManager::EndOfFrame() {
    if (_async) {
        // Six calls raise the progress by 0.15 each; the seventh is the earliest that can switch.
        if (_asyncFrames < c_async_frames) {
            ++_asyncFrames;
            _async->Progress = 0.9f * static_cast<float>(_asyncFrames) / c_async_frames;
        } else if (_async->AllowSceneActivation) {
            // Moved out first, so that a load started by the scene's builder isn't lost.
            auto done = std::move(_async);
            Switch(_asyncName);
            done->Progress = 1;
            done->IsDone = true;
            return;
        }
    }
    if (!_pending.empty()) {
        std::string name = std::move(_pending);
        _pending.clear();
        Switch(name);
    }
}

void SceneManager::Switch(const std::string& name) {
    _engine.UnloadScene(_activeId);
    ++_activeId;
    _activeName = name;
    // A copy, so the builder may register its own name again while running.
    Builder builder = _builders.at(name);
    builder(_engine);
    _engine.Services().GetTrace().Write("scene_loaded", {{"scene", name}});
}

}  // namespace bl
