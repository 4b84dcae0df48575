#pragma once

#include "platform/physics/Collider2D.h"
#include "platform/runtime/Vector.h"

namespace bl {

// A circle of Radius around Offset; it goes on the physics grid when it is a trigger of a light
// body (see Collider2D).
class CircleCollider2D : public Collider2D {
public:
    explicit CircleCollider2D(float radius = 0.5f) : Radius(radius) {}
    float Radius;
    // The radius in world units: Radius times the larger of the object's x and y scales.
    float WorldRadius() const;

protected:
    void BuildShape(ShapeBuilder& builder) const override;
};

}  // namespace bl
