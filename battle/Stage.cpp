/*
 * Turns loaded stage layouts into running stages and decides which layout and difficulty row a
 * level uses.
 */
#include "battle/Stage.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

Stage Stage::From(const StageData& layout) {
    Stage stage;
    stage.ScreenSize = layout.ScreenSize;
    stage.CamaraPos = layout.CamaraPos;
    stage.CamaraAngle = layout.CamaraAngle;
    stage.MapScale = layout.MapScale;
    stage.FractionPosition = layout.FractionPosition;
    // Only a pointer is kept, so the layout must outlive the stage.
    stage.Layout = &layout;
    return stage;
}

std::shared_ptr<const std::vector<StageData>> ContentStages(bl::Engine& engine) {
    const std::filesystem::path dir = engine.Services().ContentDir() / "stages";
    return engine.Services().Cache().Get<std::vector<StageData>>(
        dir, [&] { return LoadStages(dir, engine.Log()); });
}

StageChoice ChooseStage(int level, int stageCount, int balanceCount, bl::Engine& engine) {
    if (stageCount <= 0 || balanceCount <= 0) {
        return {};
    }
    if (level >= 0 && level < balanceCount && level < stageCount) {
        return {level, level};
    }
    // With 5 stages and 3 rows, level 3 has a stage but no row: it gets one of the first three
    // stages and row 2. Negative levels end here too.
    return {engine.Random().Range(0, std::min(stageCount, balanceCount)), balanceCount - 1};
}
