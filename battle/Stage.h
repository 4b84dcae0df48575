#pragma once
// The running stage: a stage layout from data/stages with the scene objects of its state
// regions once the stage manager has built them, and which stage a level plays. The stage list
// component is battle/LevelController.h.

#include <filesystem>
#include <memory>
#include <vector>

#include "battle/BalanceData.h"
#include "battle/StageData.h"
#include "battle/StageList.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Vector.h"

namespace bl {
class Engine;
class GameObject;
}  // namespace bl

struct Stage {
    float ScreenSize = 5;
    bl::Vec3 CamaraPos;
    bl::Vec3 CamaraAngle;
    bl::Vec3 MapScale{3, 3, 3};
    // Built for the running stage (empty otherwise); they read as empty once its scene is gone.
    std::vector<bl::Handle<bl::GameObject>> States;
    std::vector<int> FractionPosition;
    std::shared_ptr<const StageData> Layout;  // the layout it came from

    Stage() = default;
    // A stage from code: a camera position and a screen size, the rest default.
    Stage(bl::Vec3 cameraPos, float screenSize) : ScreenSize(screenSize), CamaraPos(cameraPos) {}
    static Stage From(std::shared_ptr<const StageData> layout);
};

// The playable stages of the content folder's stages/, in level order; one list per run (a new
// one once the files change), so the menu and the stage scene share one reading.
std::shared_ptr<const StageList> ContentStages(bl::Engine& engine);
// The same for another stage folder.
std::shared_ptr<const StageList> StagesOf(bl::Engine& engine, const std::filesystem::path& dir);

// Which stage and which difficulty row a level plays.
struct StageChoice {
    int StageIndex = 0;
    int BalanceIndex = 0;
};
// Level l plays stage l and row l while both exist; past either end, a random stage among
// the first min(stages, rows) and the last row. Both tables must hold at least one entry.
StageChoice ChooseStage(int level, int stageCount, int balanceCount, bl::Engine& engine);
