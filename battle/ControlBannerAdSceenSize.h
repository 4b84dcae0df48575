#pragma once

#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Camera;
}  // namespace bl

// Keeps the map clear of a banner strip at the bottom of the screen: for its first 5 seconds it
// widens the camera while a state lies below ScreenHightProcent of the screen height. Removes
// itself at start when the ad façade's banner switch is off (or no façade runs). The scene
// builder must give it the main camera; one built without is an error at start, banner or not.
class ControlBannerAdSceenSize : public bl::Component {
public:
    float ScreenHightProcent = 0.1f;
    bl::Handle<bl::Camera> _mainCamera;

protected:
    void Start() override;
    void Update() override;

private:
    std::vector<bl::Handle<bl::GameObject>> _states;
};
