#include "battle/LevelController.h"

#include "platform/runtime/Engine.h"
#include "platform/services/ContentCache.h"
#include "platform/services/Log.h"
#include "platform/services/Services.h"

void LevelController::Awake() {
    if (Stages.empty()) {
        LoadFrom(GetEngine().Services().ContentDir() / "stages");
    }
}

void LevelController::LoadFrom(const std::filesystem::path& dir) {
    // Parsed once per run (a long session or a balance run loads this scene over and over).
    Stages = *GetEngine().Services().Cache().Get<std::vector<StageData>>(
        dir, [&] { return LoadStages(dir, GetLog()); });
    if (Stages.empty()) {
        GetLog().Error(dir.string() + ": no playable stage");
    }
}
