#pragma once
// Button: raises OnClick when pressed and released over it. Tints its target graphic (normal,
// pressed, dimmed when not interactable) and shrinks a little while held. A button that is not
// interactable still takes the press (nothing below it reacts) but does not click.

#include "platform/render/Color.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace bl::ui {

class Button : public Component, public PointerHandler {
public:
    // Listeners wired when the scene is built: run first on a click, and not touched when the
    // run-time listeners of OnClick are removed (a shop button swaps only its run-time ones).
    Event<> PersistentOnClick;
    // Run-time listeners, run after the persistent ones.
    Event<> OnClick;
    bool Interactable = true;

    // The graphic that shows the state; the first graphic on the button's object when empty.
    Handle<Graphic> TargetGraphic;
    bl::Color NormalColor = bl::Color::White();
    bl::Color PressedColor{0.8f, 0.8f, 0.8f, 1};
    bl::Color DisabledColor{0.75f, 0.75f, 0.75f, 0.5f};
    // The scale of the button while held, relative to its own.
    float PressedScale = 0.94f;

    bool Pressed() const { return _pressed; }

    bool HandlesPress() const override { return true; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnPointerClick(const PointerEvent& event) override;

protected:
    void LateUpdate() override;
    void OnDisable() override;
    bool RunsWhileHeld() const override { return true; }

private:
    Graphic* Target() const;
    void SetPressed(bool pressed);

    bool _pressed = false;
    Vec3 _restScale = Vec3::One();
};

}  // namespace bl::ui
