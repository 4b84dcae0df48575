/*
 * Converts between local and world placement by climbing the parent chain. The world queries
 * recompute from the local fields up to the root, so a moved parent shows at once and the cost
 * grows with depth. Only x and y pass through matrices; depth, angles and scale are combined
 * component by component.
 */
#include "platform/runtime/Transform.h"

#include <cmath>
#include <numbers>

#include "platform/runtime/GameObject.h"

namespace bl {

Affine2D Affine2D::operator*(const Affine2D& o) const {
    // The right operand applies first, which is why its translation is turned and scaled by this
    // one.
    return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2D Affine2D::Inverse() const {
    float det = a * d - b * c;
    // The determinant nears 0 when an axis is scaled to almost nothing; no inverse exists, so a
    // default Affine2D is returned.
    if (std::abs(det) < 1e-12f) {
        return {};
    }
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The offset is undone in the inverted axes: scale 2 with tx 10 gives 0.5 and -5, taking 14
    // back to 2.
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

Affine2D Affine2D::TRS(Vec2 position, float degrees, Vec2 scale) {
    // Most objects are not turned: skip the trigonometry (physics syncs thousands a step).
    if (degrees == 0) {
        return {scale.x, 0, 0, scale.y, position.x, position.y};
    }
    float radians = degrees * std::numbers::pi_v<float> / 180.0f;
    float cs = std::cos(radians), sn = std::sin(radians);
    return {cs * scale.x, sn * scale.x, -sn * scale.y, cs * scale.y, position.x, position.y};
}

Transform* Transform::Parent() const {
    GameObject* parent = _owner.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

Affine2D Transform::LocalToWorld() const {
    Affine2D local = Affine2D::TRS(LocalPosition.xy(), LocalEulerAngles.z, LocalScale.xy());
    Transform* parent = Parent();
    return parent ? parent->LocalToWorld() * local : local;
}

Vec3 Transform::Position() const {
    Transform* parent = Parent();
    if (!parent) {
        return LocalPosition;
    }
    Vec2 p = parent->LocalToWorld().Apply(LocalPosition.xy());
    return {p, parent->Position().z + LocalPosition.z};
}

void Transform::SetPosition(Vec3 world) {
    Transform* parent = Parent();
    if (!parent) {
        LocalPosition = world;
        return;
    }
    // Undoes the parent's matrix, so that Position() gives `world` again as long as that matrix
    // can be inverted.
    Vec2 p = parent->LocalToWorld().Inverse().Apply(world.xy());
    LocalPosition = {p, world.z - parent->Position().z};
}

Vec3 Transform::EulerAngles() const {
    Transform* parent = Parent();
    return parent ? parent->EulerAngles() + LocalEulerAngles : LocalEulerAngles;
}

void Transform::SetEulerAngles(Vec3 world) {
    Transform* parent = Parent();
    // Angles add up along the chain without wrapping: world 90 under a parent at 30 stores 60.
    LocalEulerAngles = parent ? world - parent->EulerAngles() : world;
}

Vec3 Transform::LossyScale() const {
    Transform* parent = Parent();
    if (!parent) {
        return LocalScale;
    }
    Vec3 p = parent->LossyScale();
    return {p.x * LocalScale.x, p.y * LocalScale.y, p.z * LocalScale.z};
}

}  // namespace bl
