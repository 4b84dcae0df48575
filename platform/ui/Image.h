#pragma once
// Image: a vector Sprite fitted into the object's rectangle, or a plain rounded rectangle when it
// has no sprite, in the graphic's colour. FillAmount shows only part of it (a bar, a countdown
// ring), cut by FillMethod.

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Graphic.h"

namespace bl::ui {

enum class FillMethod {
    Horizontal,  // from the left edge to the right
    Vertical,    // from the bottom edge up
    Radial360,   // clockwise around the centre, starting straight up
};

class Image : public Graphic {
public:
    // The picture; nothing set draws a rounded rectangle of CornerRadius.
    std::shared_ptr<const bl::Sprite> Sprite;
    // Keeps the sprite's proportions, centred in the rectangle (otherwise stretched to fill it).
    bool PreserveAspect = false;
    // Corner radius of the plain rectangle in layout pixels (clamped to half the short side).
    float CornerRadius = 0;
    // 0 … 1: how much is shown (values outside are clamped).
    float FillAmount = 1;
    bl::ui::FillMethod FillMethod = bl::ui::FillMethod::Horizontal;

    void Populate(UiPaint& paint, const UiPlacement& at) const override;

private:
    // The plain rectangle, rebuilt only when its size or radius changes.
    mutable std::shared_ptr<const bl::Sprite> _plain;
    mutable Vec2 _plainSize;
    mutable float _plainRadius = -1;
};

// Cuts a triangle list down to the part inside the fill region of `rect` (Horizontal, Vertical or
// Radial360 for `amount` 0 … 1), interpolating vertex colours along cut edges. Exposed for tests.
void ClipToFill(GeometryBatch& batch, std::size_t firstVertex, std::size_t firstIndex,
                const Rect& rect, bl::ui::FillMethod method, float amount);

}  // namespace bl::ui
