/*
 * Hands the builder the unscaled circle and finds its world radius from the larger absolute scale:
 * Radius 0.5 at scale (2, -3) gives 1.5.
 */
#include "platform/physics/CircleCollider2D.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/ShapeBuilder.h"
#include "platform/runtime/Transform.h"

namespace bl {

float CircleCollider2D::WorldRadius() const {
    Vec3 scale = GetTransform().LossyScale();
    return Radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

void CircleCollider2D::BuildShape(ShapeBuilder& builder) const {
    builder.Circle(Offset, Radius);
}

}  // namespace bl
