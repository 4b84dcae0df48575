#pragma once
// ScrollRect: a vertical scrolling list. Its own rectangle is the viewport, which clips what is
// drawn and hit of its children; Content (a child, usually anchored to the top) moves up and
// down under the finger, keeps gliding after a flick (Inertia) and springs back when pulled past
// an end (Elastic). A drag that starts on a button inside scrolls and does not click it. The
// mouse wheel or a touchpad scrolls it too, while the pointer is over it, within its ends.
// Moves are measured on the unscaled clock, so a paused game still scrolls its menus.

#include "platform/runtime/Handle.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace bl::ui {

enum class MovementType {
    Unrestricted,  // the content can be moved anywhere
    Elastic,       // pulled past an end it stretches, and springs back when let go
    Clamped,       // the content stops at its ends
};

class ScrollRect : public Component, public PointerHandler {
public:
    Handle<RectTransform> Content;
    bl::ui::MovementType MovementType = bl::ui::MovementType::Elastic;
    // Seconds the spring takes (about) to bring the content back from past an end.
    float Elasticity = 0.1f;
    bool Inertia = true;
    // Fraction of the glide speed kept after one second.
    float DecelerationRate = 0.135f;
    // Pixels one wheel notch moves the content.
    float ScrollSensitivity = 60;

    // Pixels a second the content glides at (positive: moving up).
    float Velocity() const { return _velocity; }
    void StopMovement() { _velocity = 0; }
    // 1 at the top of the content, 0 at the bottom (1 when everything fits).
    float VerticalNormalizedPosition() const;

    RectTransform& GetRectTransform() const;

    bool HandlesDrag() const override { return true; }
    void OnInitializeDrag(const PointerEvent& event) override;
    void OnBeginDrag(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnEndDrag(const PointerEvent& event) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    // The wheel's move this frame, held within the content's ends.
    void Wheel(RectTransform& content);
    // The move that would bring the content, shifted by `delta`, back inside its limits.
    float Offset(float delta) const;

    float _velocity = 0;
    float _pointerStart = 0, _contentStart = 0, _previous = 0;
    bool _dragging = false;
};

}  // namespace bl::ui
