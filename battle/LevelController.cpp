/*
 * Gives the battle its stage list: Awake loads the content folder's stages only when no list is
 * set yet, and a list without stages is logged but kept.
 */
#include "battle/LevelController.h"

#include "battle/Stage.h"
#include "platform/base/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/services/ContentCache.h"
#include "platform/services/Services.h"

void LevelController::Awake() {
    if (!Stages) {
        LoadFrom(GetEngine().Services().ContentDir() / "stages");
    }
}

void LevelController::LoadFrom(const std::filesystem::path& dir) {
    Stages = StagesOf(GetEngine(), dir);
    if (!Stages->HasAtLeast(1)) {
        GetLog().Error(dir.string() + ": no playable stage");
    }
}
