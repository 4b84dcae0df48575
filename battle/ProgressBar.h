#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Image;
}  // namespace bl::ui

class FractionCountMap;
class GameManager;

// A stacked bar of node shares: neutral, player, enemy 1, … along one bar.
class ProgressBar : public bl::Component {
public:
    // Scene wiring; both must be given.
    bl::Handle<GameManager> _manager;
    bl::Handle<bl::ui::Image> _firstSlider;  // the template bar
    // One bar per fraction key; a bar destroyed with its canvas reads as empty and is skipped.
    std::vector<bl::Handle<bl::ui::Image>> Sliders;

    void UpdateProgress(const FractionCountMap& m);

protected:
    void Start() override;

private:
    bl::Routine Generate();
};
