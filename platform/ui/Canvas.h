#pragma once
// Canvas: the root of a user-interface tree, drawn over the world in screen space.
//
// Its tree is drawn in hierarchy order (a parent before its children, later siblings on top).
// Geometry of consecutive graphics goes into one GeometryBatch; texts wait and are drawn after
// that batch, and a batch is cut only when a graphic would cover a waiting text, so a panel of
// many labelled buttons is a few submissions. A ScrollRect's children are clipped to its
// rectangle. Canvases are drawn by SortingOrder (higher on top); a canvas inside another
// canvas's tree draws itself, not as part of the outer one.

#include <cstddef>

#include "platform/render/RenderWorld.h"
#include "platform/runtime/Component.h"
#include "platform/ui/RectTransform.h"

namespace bl::ui {

class Graphic;

class Canvas : public Component, public Overlay {
public:
    int SortingOrder = 0;

    // Arranges the grids and fitted sizes of its tree (done before drawing and hit-testing).
    void UpdateLayout();
    // The topmost RaycastTarget graphic under `point` (screen pixels), or nullptr.
    Graphic* Raycast(Vec2 point);
    // Draw commands emitted in the last frame, by kind (for tests and benchmarks).
    std::size_t BatchesLastFrame() const { return _batches; }

    int OverlayOrder() const override { return SortingOrder; }
    void DrawOverlay(DrawList& list) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    bool _registered = false;
    std::size_t _batches = 0;
};

}  // namespace bl::ui
