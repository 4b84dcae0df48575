#pragma once
// Graphic: the base of everything a canvas draws (Image, Text). Holds the colour and whether
// the pointer can hit it. Needs a RectTransform on its object (added on Awake if missing).

#include <vector>

#include "platform/render/Color.h"
#include "platform/render/DrawList.h"
#include "platform/runtime/Component.h"
#include "platform/ui/RectTransform.h"

namespace bl::ui {

// Where a graphic puts itself while its canvas draws: triangles in screen pixels, and texts.
struct UiPaint {
    GeometryBatch geometry;
    std::vector<TextItem> texts;
};

class Graphic : public Component {
public:
    bl::Color Color = bl::Color::White();
    // Whether a press on it lands here (and stops there: graphics below do not get it).
    bool RaycastTarget = true;

    // Appends this graphic, placed at `at` (its object's placement), to `paint`. Called by the
    // canvas.
    virtual void Populate(UiPaint& paint, const UiPlacement& at) const = 0;

    RectTransform& GetRectTransform() const;
    // The colour multiplied by the state tint: what is drawn.
    bl::Color DrawnColor() const { return Color * _tint; }
    // A multiplier set by a selectable (a button's pressed or dimmed look); white means none.
    void SetStateTint(bl::Color tint) { _tint = tint; }
    bl::Color StateTint() const { return _tint; }

protected:
    void Awake() override;

private:
    bl::Color _tint = bl::Color::White();
};

}  // namespace bl::ui
