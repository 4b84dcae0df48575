#pragma once
// ShapeBuilder: what a collider's BuildShape describes its shape to. Shapes are given in the
// collider's local space and become fixtures on the body, in the body's frame; a polygon is
// split into convex pieces and pieces too small for the physics library are left out.

#include <vector>

#include "platform/runtime/Transform.h"
#include "platform/runtime/Vector.h"

class b2Body;
class b2Fixture;
class b2Shape;

namespace bl {

class Collider2D;

class ShapeBuilder {
public:
    ShapeBuilder(Collider2D& collider, b2Body& body, const Affine2D& toBody, float radiusScale,
                 std::vector<b2Fixture*>& out)
        : _collider(collider), _body(body), _toBody(toBody), _radiusScale(radiusScale), _out(out) {}

    // A circle; nothing when its scaled radius is not a positive number.
    void Circle(Vec2 center, float radius);
    // A polygon outline (convex or not, either winding).
    void Polygon(const std::vector<Vec2>& points);

private:
    void Add(const b2Shape& shape);

    Collider2D& _collider;
    b2Body& _body;
    Affine2D _toBody;
    float _radiusScale;
    std::vector<b2Fixture*>& _out;
};

// The convex pieces of an outline (each of 3 … 8 points); empty for a degenerate outline.
std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline);

}  // namespace bl
