/*
 * Runs both classes' own resets, then empties the static review-manager hook separately.
 */
#include "scenes/SceneState.h"

#include "scenes/FancyLoad.h"
#include "scenes/RateUsWindow.h"

void SceneState::Reset() {
    FancyLoad::Reset();
    RateUsWindow::ResetInstance();
    RateUsWindow::MakeReviewManager = nullptr;
}
