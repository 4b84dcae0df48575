#pragma once

#include <filesystem>
#include <memory>

#include "battle/StageList.h"
#include "platform/runtime/Component.h"

// The stage list, in level order, of the content folder's stages/ when created. The list is the
// one the content cache shares (the menu reads it too), read only as far as levels ask.
class LevelController : public bl::Component {
public:
    std::shared_ptr<const StageList> Stages;

    // Takes the stages of `dir` instead (a test's own folder).
    void LoadFrom(const std::filesystem::path& dir);

protected:
    void Awake() override;
};
