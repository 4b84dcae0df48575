/*
 * Works out rectangles and screen matrices on demand from the current anchors and scales, with
 * nothing cached. Placement climbs through the parents, then PlacedIn applies one object's step on
 * the way back down: first the rectangle in layout pixels, then the scale about its pivot, which
 * goes into the matrix and leaves the rectangle unchanged.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>

#include "platform/render/DrawList.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"

namespace bl::ui {

Rect Rect::Intersect(const Rect& o) const {
    Rect r{{std::max(min.x, o.min.x), std::max(min.y, o.min.y)},
           {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
    // Disjoint inputs leave max below min: 0 to 10 against 20 to 30 gives 20 to 10, collapsed to
    // 20 to 20.
    r.max.x = std::max(r.max.x, r.min.x);
    r.max.y = std::max(r.max.y, r.min.y);
    return r;
}

Rect UiMatrix::Apply(const Rect& r) const {
    Vec2 a = Apply(r.min), b = Apply(r.max);
    // A negative scale mirrors; keep min below max.
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

UiMatrix UiMatrix::operator*(const UiMatrix& inner) const {
    // The inner offset passes through the outer map: 5 under scale 2 and offset 10 becomes 20.
    return {{scale.x * inner.scale.x, scale.y * inner.scale.y}, Apply(inner.offset)};
}

namespace {

// Looks one level up only, so a parent without a RectTransform ends the climb and the screen
// stands in for it.
const RectTransform* ParentRectTransform(const RectTransform& rt) {
    GameObject* parent = rt.GetGameObject().Parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Rect Screen() {
    return {{0, 0}, {c_screen_width, c_screen_height}};
}

}  // namespace

Rect RectTransform::ParentRect() const {
    const RectTransform* parent = ParentRectTransform(*this);
    return parent ? parent->GetRect() : Screen();
}

namespace {

Rect RectInside(const RectTransform& rt, const Rect& parent) {
    Vec2 size = parent.Size();
    Vec2 anchorLow{parent.min.x + size.x * rt.AnchorMin.x, parent.min.y + size.y * rt.AnchorMin.y};
    Vec2 anchorHigh{parent.min.x + size.x * rt.AnchorMax.x, parent.min.y + size.y * rt.AnchorMax.y};
    Vec2 span = anchorHigh - anchorLow;
    // In a 400 wide parent, anchors 0 and 1 with SizeDelta -20 and pivot 0.5 give a width of 380
    // and a pivot at 200, so 10 to 390.
    Vec2 own = span + rt.SizeDelta;
    Vec2 pivotAt{anchorLow.x + span.x * rt.Pivot.x + rt.AnchoredPosition.x,
                 anchorLow.y + span.y * rt.Pivot.y + rt.AnchoredPosition.y};
    Vec2 min{pivotAt.x - own.x * rt.Pivot.x, pivotAt.y - own.y * rt.Pivot.y};
    return {min, min + own};
}

UiMatrix MatrixInside(const RectTransform& rt, const UiMatrix& outer, const Rect& r) {
    Vec3 s = rt.GetGameObject().GetTransform().LocalScale;
    if (s.x == 1 && s.y == 1) {
        return outer;
    }
    Vec2 pivotAt{r.min.x + r.Size().x * rt.Pivot.x, r.min.y + r.Size().y * rt.Pivot.y};
    // Scale about the pivot: p' = pivot + (p - pivot) · s.
    UiMatrix own{{s.x, s.y}, {pivotAt.x * (1 - s.x), pivotAt.y * (1 - s.y)}};
    // The own scale goes first because its pivot is in layout pixels; the parents' scales then act
    // on the result.
    return outer * own;
}

}  // namespace

UiPlacement RectTransform::PlacedIn(const UiPlacement& parent) const {
    // A canvas covers the screen whatever its own values say.
    Rect r = GetGameObject().GetComponent<Canvas>() ? Screen() : RectInside(*this, parent.rect);
    return {r, MatrixInside(*this, parent.matrix, r)};
}

UiPlacement RectTransform::Placement() const {
    const RectTransform* parent = ParentRectTransform(*this);
    return PlacedIn(parent ? parent->Placement() : UiPlacement{Screen(), {}});
}

Rect RectTransform::GetRect() const {
    return Placement().rect;
}

UiMatrix RectTransform::ScreenMatrix() const {
    return Placement().matrix;
}

void RectTransform::Stretch(float inset) {
    AnchorMin = {0, 0};
    AnchorMax = {1, 1};
    AnchoredPosition = {};
    SizeDelta = {-2 * inset, -2 * inset};
}

void RectTransform::Place(Vec2 anchor, Vec2 size, Vec2 offset) {
    // Sharing the point puts matching corners together: anchor (1, 1) with offset (-10, -10) sits
    // 10 pixels in from the parent's top right.
    AnchorMin = AnchorMax = Pivot = anchor;
    SizeDelta = size;
    AnchoredPosition = offset;
}

RectTransform& EnsureRect(GameObject& object) {
    if (auto* rt = object.GetComponent<RectTransform>()) {
        return *rt;
    }
    return object.AddComponent<RectTransform>();
}

}  // namespace bl::ui
