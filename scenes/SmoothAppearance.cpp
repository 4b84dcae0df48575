/*
 * Drives a delayed fade-in as one coroutine per enabling. OnEnable finds the graphic, whitens it
 * at zero alpha and starts Fade, which takes its red, green and blue from that colour. `_fading`
 * tells the next OnEnable whether an unfinished routine must be stopped first.
 */
#include "scenes/SmoothAppearance.h"

#include <algorithm>

#include "platform/runtime/Engine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Palette.h"

void SmoothAppearance::OnEnable() {
    if (!_graphic.Get()) {
        _graphic = bl::Handle<bl::ui::Graphic>(GetGameObject().GetComponent<bl::ui::Graphic>());
    }
    bl::ui::Graphic* graphic = _graphic.Get();
    if (!graphic) {
        return;
    }
    graphic->Color = bl::palette::c_white.WithAlpha(0);
    // Disabling the component alone does not stop its routine: a fade enabled again starts over
    // instead of running beside the old one.
    if (_fading) {
        StopCoroutine(_fade);
    }
    _fade = StartCoroutine(Fade());
}

bl::Routine SmoothAppearance::Fade() {
    _fading = true;
    bl::ui::Graphic* graphic = _graphic.Get();
    graphic->RaycastTarget = false;
    const bl::Color remembered = graphic->Color;
    graphic->Color = bl::palette::c_clear;
    co_await bl::WaitForSeconds{_timer};
    float t = 0;
    while (t < 1) {
        t += static_cast<float>(GetTime().DeltaTime());
        // The handle is looked up again after each wait, since the graphic may have been destroyed
        // meanwhile.
        if ((graphic = _graphic.Get()) == nullptr) {
            _fading = false;
            co_return;
        }
        // The last step can overshoot: 0.99 plus a 0.02 s frame gives 1.01, drawn as 1.
        graphic->Color = {remembered.r, remembered.g, remembered.b, std::min(t, 1.0f)};
        co_await bl::NextFrame{};
    }
    if ((graphic = _graphic.Get()) != nullptr) {
        graphic->RaycastTarget = true;
    }
    _fading = false;
}
