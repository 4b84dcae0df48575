/*
 * Widens the camera in small steps, for a limited time, until the stage's states clear a margin at
 * the bottom of the view.
 */
#include "battle/ControlBannerAdSceenSize.h"

#include "ads/AdsWork.h"
#include "battle/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"

void ControlBannerAdSceenSize::Start() {
    AdsWork* ads = AdsWork::Manager();
    if (!ads || !ads->UseBanner || !_mainCamera) {
        SetEnabled(false);
        return;
    }
    _states = GameManager::CurrentStage.States;
    Invoke("Remove", 5, [this] { SetEnabled(false); });
}

void ControlBannerAdSceenSize::Update() {
    for (bl::GameObject* state : _states) {
        float y = _mainCamera->WorldToViewportPoint(state->GetTransform().Position()).y;
        // The first state found too low ends the pass, so the camera grows by 0.01 a frame however
        // many are low.
        if (y < ScreenHightProcent) {
            _mainCamera->OrthographicSize += 0.01f;
            return;
        }
    }
}
