#pragma once

#include <vector>

#include "platform/runtime/Component.h"

namespace bl::ui {
class Image;
}  // namespace bl::ui

class FractionCountMap;
class GameManager;

// A stacked bar of node shares: neutral, player, enemy 1, … along one bar.
class ProgressBar : public bl::Component {
public:
    GameManager* _manager = nullptr;
    bl::ui::Image* _firstSlider = nullptr;  // the template bar
    std::vector<bl::ui::Image*> Sliders;

    void UpdateProgress(const FractionCountMap& m);

protected:
    void Start() override;

private:
    bl::Routine Generate();
};
