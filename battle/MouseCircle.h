#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class SpriteRenderer;
}  // namespace bl

// A highlight that lights up as the pointer comes near while the button is held.
class MouseCircle : public bl::Component {
protected:
    void Start() override;
    void Update() override;

private:
    bl::Handle<bl::SpriteRenderer> _sprite;
};
