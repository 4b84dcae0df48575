/*
 * Zooms the camera out in small steps while one of the stage's states sits too low on the screen.
 * Start copies the state handles from GameManager::CurrentStage, so states assigned later are not
 * watched.
 */
#include "battle/ControlBannerAdSceenSize.h"

#include "ads/AdsWork.h"
#include "battle/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/Wiring.h"

void ControlBannerAdSceenSize::Start() {
    if (!bl::Wired(*this, "ControlBannerAdSceenSize", "its main camera (_mainCamera)",
                   static_cast<bool>(_mainCamera))) {
        return;
    }
    AdsWork* ads = AdsWork::Manager();
    if (!ads || !ads->UseBanner) {
        SetEnabled(false);
        return;
    }
    _states = GameManager::CurrentStage.States;
    Invoke("Remove", 5, [this] { SetEnabled(false); });
}

void ControlBannerAdSceenSize::Update() {
    bl::Camera* camera = _mainCamera.Get();
    if (!camera) {
        // The camera went with its scene: nothing left to keep clear.
        SetEnabled(false);
        return;
    }
    for (const auto& handle : _states) {
        const bl::GameObject* state = handle.Get();
        if (!state) {
            continue;
        }
        float y = camera->WorldToViewportPoint(state->GetTransform().Position()).y;
        // Viewport height runs from 0 at the bottom to 1 at the top, so 0.1 is the lowest tenth.
        // Returning at the first low state keeps the growth to one step a frame.
        if (y < ScreenHightProcent) {
            camera->OrthographicSize += 0.01f;
            return;
        }
    }
}
