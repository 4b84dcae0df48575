#include "scenes/SceneState.h"

#include "scenes/BootComponents.h"
#include "scenes/RateUs.h"

void SceneState::Reset() {
    FancyLoad::Reset();
    RateUsWindow::ResetInstance();
    RateUsWindow::MakeReviewManager = nullptr;
}
