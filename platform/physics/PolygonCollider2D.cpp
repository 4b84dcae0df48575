/*
 * Feeds the polygon's outline, moved by Offset, to the shape builder.
 */
#include "platform/physics/PolygonCollider2D.h"

#include <vector>

#include "platform/physics/ShapeBuilder.h"

namespace bl {

void PolygonCollider2D::BuildShape(ShapeBuilder& builder) const {
    std::vector<Vec2> points;
    points.reserve(Points.size());
    for (const Vec2& p : Points) {
        // Points itself stays unshifted, so a rebuild does not add Offset twice.
        points.push_back(p + Offset);
    }
    builder.Polygon(points);
}

}  // namespace bl
