/*
 * Turns presses and drags along a track into a number, and that number into the place of a fill
 * and a handle. The pointer's path runs through SetFromPointer, SetNormalizedValue and SetValue,
 * which clamps the number and announces a change. Value clamps again on reading and LateUpdate
 * places the visuals again, so a changed range shows without a new SetValue.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/GameObject.h"

namespace bl::ui {

void Slider::Awake() {
    EnsureRect(GetGameObject());
}

float Slider::Clamped(float value) const {
    // The limits may be given in either order; std::clamp needs the lower one first.
    float low = std::min(MinValue, MaxValue), high = std::max(MinValue, MaxValue);
    // NaN fails every comparison, so std::clamp would let it through.
    if (std::isnan(value)) {
        value = low;
    }
    value = std::clamp(value, low, high);
    // Rounding can leave the range, so the result is clamped to the whole numbers inside it: in
    // 0.5 to 2.5, a value of 0.5 rounds to 0 and becomes 1.
    if (WholeNumbers) {
        // nearbyint rounds a half to the even neighbour, as the game's rounding does.
        value = std::clamp(static_cast<float>(std::nearbyint(value)), std::ceil(low),
                           std::max(std::ceil(low), std::floor(high)));
    }
    return value;
}

void Slider::SetValue(float value) {
    float before = Value();
    _value = Clamped(value);
    UpdateVisuals();
    if (_value != before) {
        OnValueChanged.Invoke(_value);
    }
}

void Slider::SetValueWithoutNotify(float value) {
    _value = Clamped(value);
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    // The span keeps its sign, so a reversed range works: from 10 down to 0, a value of 2 gives
    // 0.8.
    float span = MaxValue - MinValue;
    if (span == 0 || !std::isfinite(span)) {
        return 0;
    }
    return std::clamp((Value() - MinValue) / span, 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float normalized) {
    SetValue(MinValue + (MaxValue - MinValue) * std::clamp(normalized, 0.0f, 1.0f));
}

void Slider::SetFromPointer(Vec2 at) {
    if (!Interactable) {
        return;
    }
    Rect track = GetGameObject().GetComponent<RectTransform>()->ScreenRect();
    float width = track.Size().x;
    if (width <= 0) {
        return;
    }
    SetNormalizedValue((at.x - track.min.x) / width);
}

void Slider::OnPointerDown(const PointerEvent& event) {
    SetFromPointer(event.position);
}

void Slider::OnDrag(const PointerEvent& event) {
    SetFromPointer(event.position);
}

void Slider::LateUpdate() {
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = NormalizedValue();
    if (RectTransform* fill = FillRect.Get()) {
        fill->AnchorMin = {0, 0};
        fill->AnchorMax = {n, 1};
        fill->AnchoredPosition = {};
    }
    if (RectTransform* handle = HandleRect.Get()) {
        // Equal left and right anchors make the handle a point on the track, so its width comes
        // from its own SizeDelta.
        handle->AnchorMin = {n, 0};
        handle->AnchorMax = {n, 1};
        handle->AnchoredPosition = {};
    }
}

}  // namespace bl::ui
