#include "platform/ui/ScrollRect.h"

#include "platform/input/Input.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Engine.h"
#include "platform/ui/GridLayoutGroup.h"

namespace bl::ui {

namespace {

// How far content pulled `over` pixels past an end moves: less and less the further it goes.
float RubberDelta(float over, float viewSize) {
    // A view without height would divide by zero below.
    if (viewSize <= 0) {
        return 0;
    }
    // In a view of 400, an `over` of 100 gives about 48. The result nears viewSize without passing
    // it and keeps the sign of `over`.
    return (1 - 1 / (std::abs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the classic game-programming smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    // An approximation of exp(-x). It stays between 0 and 1 for x of 0 or more, so a long frame
    // cannot make the spring grow.
    float decay = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

void ScrollRect::Awake() {
    EnsureRect(GetGameObject());
}

RectTransform& ScrollRect::GetRectTransform() const {
    return EnsureRect(GetGameObject());
}

// The result is meant to be added to the position: a top that has sunk 20 into the view gives 20,
// a bottom that has risen 30 gives -30.
float ScrollRect::Offset(float delta) const {
    RectTransform* content = Content.Get();
    if (!content || MovementType == MovementType::Unrestricted) {
        return 0;
    }
    Rect view = GetRectTransform().GetRect();
    Rect bounds = content->GetRect();
    float low = bounds.min.y + delta, high = bounds.max.y + delta;
    float shortBy = view.Size().y - (high - low);
    // Widens the bounds to the view's height, so short content is held in one place by the same
    // two tests.
    if (shortBy > 0) {
        // Content shorter than the view rests at its pivot's side (the top, for a list).
        low -= shortBy * content->Pivot.y;
        high += shortBy * (1 - content->Pivot.y);
    }
    float belowTop = view.max.y - high;    // > 0: the top has come down into the view
    float aboveBottom = view.min.y - low;  // < 0: the bottom has come up into the view
    // The tolerance keeps float rounding from counting as a pull past the end, which would keep
    // the spring running.
    if (aboveBottom < -0.001f) {
        return aboveBottom;
    }
    if (belowTop > 0.001f) {
        return belowTop;
    }
    return 0;
}

float ScrollRect::VerticalNormalizedPosition() const {
    RectTransform* content = Content.Get();
    if (!content) {
        return 1;
    }
    Rect view = GetRectTransform().GetRect();
    Rect bounds = content->GetRect();
    float travel = bounds.Size().y - view.Size().y;
    if (travel <= 0) {
        return 1;
    }
    // Content of 1000 in a view of 400 has 600 of travel; with 150 of it still below the view the
    // answer is 0.25.
    return std::clamp((view.min.y - bounds.min.y) / travel, 0.0f, 1.0f);
}

void ScrollRect::OnInitializeDrag(const PointerEvent&) {
    _velocity = 0;
}

void ScrollRect::OnBeginDrag(const PointerEvent& event) {
    RectTransform* content = Content.Get();
    if (!content) {
        return;
    }
    // The limits come from the content's rectangle, so its layout is brought up to date before the
    // drag starts.
    RebuildLayout(content->GetGameObject());
    _dragging = true;
    // From where the finger went down: the list does not lag behind it by the drag threshold.
    _pointerStart = event.pressPosition.y;
    _contentStart = content->AnchoredPosition.y;
}

void ScrollRect::OnDrag(const PointerEvent& event) {
    RectTransform* content = Content.Get();
    if (!_dragging || !content) {
        return;
    }
    // The pointer moves in screen units and the content in its own: 60 on screen at a scale of 2
    // moves it by 30.
    float scale = GetRectTransform().ScreenMatrix().scale.y;
    float moved = scale != 0 ? (event.position.y - _pointerStart) / scale : 0;
    float y = _contentStart + moved;
    float offset = Offset(y - content->AnchoredPosition.y);
    // Adding the offset puts the content exactly at its limit. Elastic then gives part of the pull
    // back: 100 past the end of a view of 400 shows as about 48.
    y += offset;
    if (MovementType == MovementType::Elastic && offset != 0) {
        y -= RubberDelta(offset, GetRectTransform().GetRect().Size().y);
    }
    content->AnchoredPosition.y = y;
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    // _velocity is kept, because the glide starts from it.
    _dragging = false;
}

void ScrollRect::Wheel(RectTransform& content) {
    const Input& input = GetEngine().Input();
    float notches = input.ScrollDelta().y;
    if (notches == 0 || _dragging ||
        !GetRectTransform().ScreenRect().Contains(input.MousePosition())) {
        return;
    }
    // A notch up shows what lies above: the content moves down.
    float move = -notches * ScrollSensitivity;
    content.AnchoredPosition.y += move + Offset(move);
    _velocity = 0;
}

void ScrollRect::LateUpdate() {
    RectTransform* content = Content.Get();
    auto dt = static_cast<float>(GetTime().UnscaledDeltaTime());
    if (!content || dt <= 0) {
        return;
    }
    RebuildLayout(content->GetGameObject());
    Wheel(*content);
    float y = content->AnchoredPosition.y;
    float offset = Offset(0);
    if (!_dragging && (offset != 0 || _velocity != 0)) {
        if (MovementType == MovementType::Elastic && offset != 0) {
            y = SmoothDamp(y, y + offset, _velocity, Elasticity, dt);
            if (std::abs(_velocity) < 1) {
                _velocity = 0;
            }
        } else if (Inertia) {
            _velocity *= std::pow(DecelerationRate, dt);
            if (std::abs(_velocity) < 1) {
                _velocity = 0;
            }
            y += _velocity * dt;
        } else {
            _velocity = 0;
        }
        if (MovementType == MovementType::Clamped) {
            y += Offset(y - content->AnchoredPosition.y);
        }
        content->AnchoredPosition.y = y;
    }
    if (_dragging && Inertia) {
        float measured = (y - _previous) / dt;
        _velocity = _velocity + (measured - _velocity) * std::min(1.0f, dt * 10);
    }
    _previous = y;
}

}  // namespace bl::ui
