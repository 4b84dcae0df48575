#pragma once
// RectTransform: the placement of a user-interface object as a rectangle inside its parent's.
//
// Anchors are fractions of the parent's rectangle (0 … 1 on each axis); when the two anchors
// coincide the object has a fixed size (SizeDelta), when they differ its size stretches with the
// parent and SizeDelta is added to the anchored span. AnchoredPosition places the pivot relative
// to the anchor point picked by the pivot. A canvas's own rectangle is the whole logical screen.
// Rect() is the laid-out rectangle; the object's Transform.LocalScale (x, y) scales what is drawn
// and hit around the pivot, for this object and its children (ScreenRect()).

#include "platform/runtime/Component.h"
#include "platform/runtime/Vector.h"

namespace bl {
class GameObject;
}

namespace bl::ui {

// An axis-aligned rectangle in logical screen pixels (origin bottom-left, y up).
struct Rect {
    Vec2 min, max;

    Vec2 Size() const { return max - min; }
    Vec2 Center() const { return (min + max) * 0.5f; }
    // Inclusive of the edges, so a press exactly on the border counts.
    bool Contains(Vec2 p) const {
        return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y;
    }
    bool Overlaps(const Rect& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    // The common part (an empty rectangle with min = max when they do not meet).
    Rect Intersect(const Rect& o) const;
};

// Per-axis scale then offset: what layout pixels become on screen.
struct UiMatrix {
    Vec2 scale{1, 1};
    Vec2 offset;

    Vec2 Apply(Vec2 p) const { return {p.x * scale.x + offset.x, p.y * scale.y + offset.y}; }
    Rect Apply(const Rect& r) const;
    UiMatrix operator*(const UiMatrix& inner) const;  // `inner` first, then this
};

// Where an object sits: its laid-out rectangle and the map from layout to screen pixels.
struct UiPlacement {
    Rect rect;
    UiMatrix matrix;

    Rect Screen() const { return matrix.Apply(rect); }
};

class RectTransform : public Component {
public:
    Vec2 AnchorMin{0.5f, 0.5f};
    Vec2 AnchorMax{0.5f, 0.5f};
    Vec2 Pivot{0.5f, 0.5f};
    Vec2 AnchoredPosition;
    Vec2 SizeDelta{100, 100};

    // The laid-out rectangle in screen pixels, from the parent's rectangle (or the full screen).
    Rect GetRect() const;
    // The rectangle the parent lays this one out in.
    Rect ParentRect() const;
    // Layout pixels to screen pixels, with this object's and its parents' scales.
    UiMatrix ScreenMatrix() const;
    // GetRect() as drawn and hit on screen.
    Rect ScreenRect() const { return Placement().Screen(); }
    UiPlacement Placement() const;
    // This object's placement inside a parent placed at `parent` (one step of a walk down the
    // tree, so a canvas places every object once a frame instead of climbing to the root).
    UiPlacement PlacedIn(const UiPlacement& parent) const;

    // Shortcuts for common placements.
    // Fills the parent, inset by `inset` pixels on every side.
    void Stretch(float inset = 0);
    // A fixed size at an anchor of the parent (anchor = pivot), moved by `offset`.
    void Place(Vec2 anchor, Vec2 size, Vec2 offset = {});
};

// The object's RectTransform, added if it has none.
RectTransform& EnsureRect(GameObject& object);

}  // namespace bl::ui
