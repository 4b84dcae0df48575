#pragma once

#include "platform/render/AnimationCurve.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Vector.h"

// A hand that shows the first drag, from the player's node to its nearest neighbour; the
// first pointer release hides it and releases the enemy on the first level.
class TutorialArrow : public bl::Component {
public:
    bl::Vec2 StartPos, EndPos;
    bl::AnimationCurve Curve = bl::AnimationCurve::EaseInOut(0, 0, 1.4f, 1);
    float t = 0;
    float timer = 2;

protected:
    void Update() override;
};
