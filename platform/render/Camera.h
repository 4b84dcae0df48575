#pragma once
// Camera: an orthographic view of the world on the 540 × 960 logical screen.
// OrthographicSize is half the visible height in world units; the object's position and z
// rotation place and turn the view.

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Transform.h"

namespace bl {

class Camera : public Component {
public:
    float OrthographicSize = 5;
    Color BackgroundColor{0.1f, 0.1f, 0.15f, 1};

    // World units to logical screen pixels (origin bottom-left, y up).
    Affine2D WorldToScreen() const;
    float PixelsPerUnit() const;
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // z of the result is the camera's own z, as the engine's conversion gives for an
    // orthographic camera at distance 0.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // Viewport coordinates: 0 … 1 across the screen.
    Vec3 WorldToViewportPoint(Vec3 world) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace bl
