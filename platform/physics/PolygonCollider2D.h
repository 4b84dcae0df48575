#pragma once

#include <utility>
#include <vector>

#include "platform/physics/Collider2D.h"
#include "platform/runtime/Vector.h"

namespace bl {

// A polygon outline (convex or not, either winding); a concave one is split into triangles.
class PolygonCollider2D : public Collider2D {
public:
    PolygonCollider2D() = default;
    explicit PolygonCollider2D(std::vector<Vec2> points) : Points(std::move(points)) {}
    std::vector<Vec2> Points;

protected:
    void BuildShape(ShapeBuilder& builder) const override;
};

}  // namespace bl
