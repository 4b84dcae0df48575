#pragma once

#include "platform/render/AnimationCurve.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Camera;
}  // namespace bl

// The camera zooms in from afar to the stage's size over `time` seconds.
class CamIn : public bl::Component {
public:
    bl::AnimationCurve Curve = bl::AnimationCurve::EaseInOut(0, 1.6f, 3, 1);
    bl::Handle<bl::Camera> cam;  // the scene's main camera when not given
    float size = 5;
    float t = 0;
    float time = 3;

protected:
    void Start() override;
    void Update() override;

private:
    // Writes where each node's ball is on the screen once the zoom is over (logical pixels),
    // for scenarios and window tests that aim at the balls.
    void TraceNodesOnScreen();
};
