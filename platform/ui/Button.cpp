/*
 * Keeps a held state that shrinks the button and tints its graphic; pointer handlers change it
 * through SetPressed, then run LateUpdate at once to refresh the tint.
 */
#include "platform/ui/Button.h"

#include "platform/runtime/GameObject.h"

namespace bl::ui {

Graphic* Button::Target() const {
    if (Graphic* g = TargetGraphic.Get()) {
        return g;
    }
    return GetGameObject().GetComponent<Graphic>();
}

void Button::SetPressed(bool pressed) {
    // A repeated press would otherwise save the shrunk scale as the rest scale, so release would
    // restore 0.94 instead of 1.
    if (pressed == _pressed) {
        return;
    }
    Vec3& scale = GetTransform().LocalScale;
    if (pressed) {
        _restScale = scale;
        scale = {scale.x * PressedScale, scale.y * PressedScale, scale.z};
    } else {
        scale = _restScale;
    }
    _pressed = pressed;
}

void Button::OnPointerDown(const PointerEvent&) {
    SetPressed(Interactable);
    LateUpdate();
}

void Button::OnPointerUp(const PointerEvent&) {
    SetPressed(false);
    LateUpdate();
}

void Button::OnPointerClick(const PointerEvent&) {
    if (Interactable && IsActiveAndEnabled()) {
        PersistentOnClick.Invoke();
        OnClick.Invoke();
    }
}

void Button::LateUpdate() {
    // Interactable may be cleared mid-press; the scale then returns here, before the release.
    if (!Interactable) {
        SetPressed(false);
    }
    if (Graphic* g = Target()) {
        g->SetStateTint(!Interactable ? DisabledColor : _pressed ? PressedColor : NormalColor);
    }
}

void Button::OnDisable() {
    // EventSystem sends no OnPointerUp to a disabled handler, so a held button must get its scale
    // back here.
    SetPressed(false);
    if (Graphic* g = Target()) {
        g->SetStateTint(bl::Color::White());
    }
}

}  // namespace bl::ui
