/*
 * Gives the builder the box's four corners, counter-clockwise from the lower left for a positive
 * Size.
 */
#include "platform/physics/BoxCollider2D.h"

#include "platform/physics/ShapeBuilder.h"

namespace bl {

void BoxCollider2D::BuildShape(ShapeBuilder& builder) const {
    Vec2 h = Size * 0.5f;
    builder.Polygon({Offset + Vec2{-h.x, -h.y}, Offset + Vec2{h.x, -h.y}, Offset + Vec2{h.x, h.y},
                     Offset + Vec2{-h.x, h.y}});
}

}  // namespace bl
