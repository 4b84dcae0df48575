#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
namespace ui {
class Graphic;
}  // namespace ui
}  // namespace bl

// Each time it is enabled: the graphic turns transparent, ignores the pointer for `_timer`
// seconds of game time, fades in as white over about a second, then takes the pointer again.
class SmoothAppearance : public bl::Component {
public:
    float _timer = 2;
    bl::Handle<bl::ui::Graphic> _graphic;  // the graphic on its own object when empty

    // Whether the fade is still running (the graphic ignores the pointer meanwhile).
    bool Fading() const { return _fading; }

protected:
    void OnEnable() override;

private:
    bl::Routine Fade();

    bl::RoutineId _fade;
    bool _fading = false;
};
