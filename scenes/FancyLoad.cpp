/*
 * Keeps one background scene load in static members, which LoadScene replaces, LoadProcent reads
 * and Reset clears.
 */
#include "scenes/FancyLoad.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"

std::string FancyLoad::_sceneToLoad;

std::shared_ptr<bl::AsyncOperation> FancyLoad::_asyncLoad;

void FancyLoad::LoadScene(bl::Engine& engine, const std::string& sceneName) {
    _sceneToLoad = sceneName;
    // A failed request also replaces the earlier operation, so LoadProcent then answers 0.
    _asyncLoad = engine.Scenes().LoadSceneAsync(sceneName);
    if (_asyncLoad) {
        _asyncLoad->AllowSceneActivation = true;
    } else {
        engine.Log().Error("Unknown scene to load: " + sceneName);
    }
}

float FancyLoad::LoadProcent() {
    // A Progress of 0.45 gives 0.5, and 0.9 gives 1.
    return _asyncLoad ? _asyncLoad->Progress / 0.9f : 0.0f;
}

void FancyLoad::Reset() {
    _sceneToLoad.clear();
    _asyncLoad.reset();
}
