#pragma once
// Slider: a value between MinValue and MaxValue set by pressing or dragging along its track
// (the object's rectangle, left = MinValue). Shows the value by stretching FillRect from the left
// and placing HandleRect at the value (both optional children, laid out by the slider).

#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace bl::ui {

class Slider : public Component, public PointerHandler {
public:
    float MinValue = 0;
    float MaxValue = 1;
    // Values are rounded to whole numbers (a half to the even neighbour).
    bool WholeNumbers = false;
    bool Interactable = true;
    // Raised with the new value whenever the value changes (not on SetValueWithoutNotify).
    Event<float> OnValueChanged;

    Handle<RectTransform> FillRect;
    Handle<RectTransform> HandleRect;

    float Value() const { return Clamped(_value); }
    // Clamps to the range (and rounds for WholeNumbers); notifies when the value changed.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 … 1 along the range; 0 when the range is empty.
    float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    bool HandlesPress() const override { return true; }
    bool HandlesDrag() const override { return true; }
    bool DragsWithoutThreshold() const override { return true; }
    void OnPointerDown(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    float Clamped(float value) const;
    void SetFromPointer(Vec2 at);
    void UpdateVisuals();

    float _value = 0;
};

}  // namespace bl::ui
