#pragma once

#include "platform/runtime/Component.h"

namespace bl {
class SpriteRenderer;
}  // namespace bl

// A highlight that lights up as the pointer comes near while the button is held.
class MouseCircle : public bl::Component {
protected:
    void Start() override;
    void Update() override;

private:
    bl::SpriteRenderer* _sprite = nullptr;
};
