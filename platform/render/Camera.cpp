/*
 * Registers the camera with the render world while enabled and converts between world, screen and
 * viewport coordinates. The conversions all build on one world-to-screen transform, computed anew
 * from the object's transform at each call.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/render/DrawList.h"
#include "platform/render/RenderWorld.h"
#include "platform/runtime/Engine.h"

namespace bl {

void Camera::OnEnable() {
    GetEngine().Render().Add(*this);
}
void Camera::OnDisable() {
    GetEngine().Render().Remove(*this);
}

float Camera::PixelsPerUnit() const {
    // The lower bound keeps the scale finite and positive for a zero or negative size. A size of 5
    // gives 960 / 10 = 96 pixels per unit.
    return c_screen_height / (2 * std::max(OrthographicSize, 1e-4f));
}

Affine2D Camera::WorldToScreen() const {
    const Transform& t = GetTransform();
    Vec3 position = t.Position();
    float ppu = PixelsPerUnit();
    // Screen = centre + scale · rotate(−angle) · (world − camera).
    Affine2D view = Affine2D::TRS({}, -t.EulerAngles().z, {ppu, ppu});
    Affine2D toCamera = Affine2D::TRS({-position.x, -position.y}, 0, {1, 1});
    Affine2D centre = Affine2D::TRS({c_screen_width / 2, c_screen_height / 2}, 0, {1, 1});
    // The rightmost factor acts first, so the camera's own position lands on the screen centre,
    // (270, 480).
    return centre * view * toCamera;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return {WorldToScreen().Apply(world.xy()), world.z - GetTransform().Position().z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    return {WorldToScreen().Inverse().Apply(screen.xy()), GetTransform().Position().z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec3 s = WorldToScreenPoint(world);
    return {s.x / c_screen_width, s.y / c_screen_height, s.z};
}

}  // namespace bl
