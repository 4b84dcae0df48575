#pragma once

#include <filesystem>
#include <vector>

#include "battle/StageData.h"
#include "platform/runtime/Component.h"

// The stage list, in level order, read from the content folder's stages/ when created.
class LevelController : public bl::Component {
public:
    std::vector<StageData> Stages;

    // Loads the shipped stages (a test may fill Stages itself instead).
    void LoadFrom(const std::filesystem::path& dir);

protected:
    void Awake() override;
};
