/*
 * Copies a layout into a Stage, fetches stage lists through the engine's cache by folder, and maps
 * a level to a stage and a difficulty row.
 */
#include "battle/Stage.h"

#include <algorithm>
#include <utility>

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

Stage Stage::From(std::shared_ptr<const StageData> layout) {
    Stage stage;
    stage.ScreenSize = layout->ScreenSize;
    stage.CamaraPos = layout->CamaraPos;
    stage.CamaraAngle = layout->CamaraAngle;
    stage.MapScale = layout->MapScale;
    stage.FractionPosition = layout->FractionPosition;
    // Moved last, because the lines above still read through the pointer.
    stage.Layout = std::move(layout);
    return stage;
}

std::shared_ptr<const StageList> StagesOf(bl::Engine& engine, const std::filesystem::path& dir) {
    return engine.Services().Cache().Get<StageList>(
        dir, [&] { return std::make_shared<const StageList>(dir, engine.Log()); });
}

std::shared_ptr<const StageList> ContentStages(bl::Engine& engine) {
    return StagesOf(engine, engine.Services().ContentDir() / "stages");
}

StageChoice ChooseStage(int level, int stageCount, int balanceCount, bl::Engine& engine) {
    if (stageCount <= 0 || balanceCount <= 0) {
        return {};
    }
    if (level >= 0 && level < balanceCount && level < stageCount) {
        return {level, level};
    }
    // With 10 stages and 8 rows, level 7 plays stage 7 on row 7, while level 8 plays one of stages
    // 0 to 7 on row 7.
    return {engine.Random().Range(0, std::min(stageCount, balanceCount)), balanceCount - 1};
}
