/*
 * Turns the circles and polygon outlines a collider describes into Box2D fixtures on one body. An
 * outline is mapped into the body's frame, cleaned, wound counter-clockwise and cut into convex
 * pieces, and each piece large enough for Box2D becomes its own polygon shape. Both kinds of shape
 * end in the same step, which creates the fixture and appends it to the caller's list, so one
 * collider can own several fixtures.
 */
#include "platform/physics/ShapeBuilder.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>

#include "platform/physics/Collider2D.h"

namespace bl {

namespace {

// Twice the signed area of triangle o, a, b: positive for a counter-clockwise turn, zero when the
// three lie on a line. For (0,0), (1,0), (0,1) it is 1.
float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Shoelace sum, positive for a counter-clockwise outline; the modulo joins the last point to the
// first. The unit square sums to 2 and returns 1.
float SignedArea(const std::vector<Vec2>& points) {
    float twice = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Vec2& a = points[i];
        const Vec2& b = points[(i + 1) % points.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

// Box2D welds points closer than half its linear slop and needs some area to build a polygon.
bool UsablePiece(const std::vector<Vec2>& piece) {
    if (piece.size() < 3 || piece.size() > b2_maxPolygonVertices) {
        return false;
    }
    // Half the slop with a margin of one half more, so points just beyond the weld distance are
    // refused too.
    constexpr float c_weld = 0.5f * b2_linearSlop * 1.5f;
    for (std::size_t i = 0; i < piece.size(); ++i) {
        for (std::size_t j = i + 1; j < piece.size(); ++j) {
            if ((piece[i] - piece[j]).SqrMagnitude() < c_weld * c_weld) {
                return false;
            }
        }
    }
    return std::fabs(SignedArea(piece)) > 1e-6f;
}

// Expects a, b, c counter-clockwise. A point on an edge counts as inside, so an ear that touches
// another corner is not cut.
bool InsideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline) {
    std::vector<Vec2> points;
    for (const Vec2& p : outline) {
        // One NaN or infinite coordinate rejects the whole outline.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return {};
        }
        if (points.empty() || points.back() != p) {
            points.push_back(p);
        }
    }
    // An outline may be closed by repeating its first point; the modulo indexing below already
    // closes it.
    while (points.size() > 1 && points.front() == points.back()) {
        points.pop_back();
    }
    if (points.size() < 3 || std::fabs(SignedArea(points)) < 1e-9f) {
        return {};
    }
    // The tests below read a positive cross product as a convex corner, which holds only for
    // counter-clockwise order.
    if (SignedArea(points) < 0) {
        std::reverse(points.begin(), points.end());
    }
    const std::size_t n = points.size();
    bool convex = true;
    for (std::size_t i = 0; i < n && convex; ++i) {
        convex = Cross(points[i], points[(i + 1) % n], points[(i + 2) % n]) >= 0;
    }
    std::vector<std::vector<Vec2>> pieces;
    if (convex) {
        // A fan of pieces of up to 8 points, all sharing the first point.
        for (std::size_t start = 1; start + 1 < n; start += b2_maxPolygonVertices - 2) {
            // Neighbouring pieces share a spoke, so no gap is left between them. With n = 10 and
            // the limit of 8, the pieces are points 0, 1 to 7 and then 0, 7 to 9.
            std::size_t end = std::min(n - 1, start + b2_maxPolygonVertices - 2);
            std::vector<Vec2> piece{points[0]};
            piece.insert(piece.end(), points.begin() + static_cast<std::ptrdiff_t>(start),
                         points.begin() + static_cast<std::ptrdiff_t>(end) + 1);
            pieces.push_back(std::move(piece));
        }
        return pieces;
    }
    // Ear clipping: cut off a convex corner with no other point inside, until a triangle is left.
    std::vector<Vec2> rest = points;
    while (rest.size() > 3) {
        bool cut = false;
        const std::size_t m = rest.size();
        for (std::size_t i = 0; i < m && !cut; ++i) {
            Vec2 a = rest[(i + m - 1) % m], b = rest[i], c = rest[(i + 1) % m];
            // A reflex or flat corner cannot be an ear.
            if (Cross(a, b, c) <= 0) {
                continue;
            }
            bool empty = true;
            for (std::size_t j = 0; j < m && empty; ++j) {
                if (j != i && j != (i + 1) % m && j != (i + m - 1) % m) {
                    empty = !InsideTriangle(rest[j], a, b, c);
                }
            }
            if (empty) {
                pieces.push_back({a, b, c});
                // Only the tip b goes; a and c become neighbours, so each pass shortens the
                // outline by one point and the loop ends.
                rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
                cut = true;
            }
        }
        if (!cut) {
            break;  // a self-crossing outline: keep the pieces found so far
        }
    }
    if (rest.size() == 3 && Cross(rest[0], rest[1], rest[2]) > 0) {
        pieces.push_back(rest);
    }
    return pieces;
}

void ShapeBuilder::Circle(Vec2 center, float radius) {
    float r = radius * _radiusScale;
    // Written as a negated comparison so that NaN is rejected as well.
    if (!(r > 0) || !std::isfinite(r)) {
        return;
    }
    b2CircleShape shape;
    Vec2 c = _toBody.Apply(center);
    shape.m_p.Set(c.x, c.y);
    shape.m_radius = r;
    Add(shape);
}

void ShapeBuilder::Polygon(const std::vector<Vec2>& points) {
    std::vector<Vec2> mapped;
    mapped.reserve(points.size());
    for (const Vec2& p : points) {
        // Mapping comes before splitting, so sizes are judged in the body's frame and a winding
        // flipped by a mirroring transform is put right.
        mapped.push_back(_toBody.Apply(p));
    }
    for (const auto& piece : ConvexPieces(mapped)) {
        if (!UsablePiece(piece)) {
            continue;
        }
        // UsablePiece has already limited the piece to this many points.
        b2Vec2 vertices[b2_maxPolygonVertices];
        for (std::size_t i = 0; i < piece.size(); ++i) {
            vertices[i].Set(piece[i].x, piece[i].y);
        }
        b2PolygonShape shape;
        shape.Set(vertices, static_cast<int32>(piece.size()));
        Add(shape);
    }
}

void ShapeBuilder::Add(const b2Shape& shape) {
    b2FixtureDef def;
    // CreateFixture clones the shape, so a local shape is enough.
    def.shape = &shape;
    def.isSensor = _collider.IsTrigger;
    def.density = 1;
    def.friction = 0;
    // Leads from a fixture back to its collider, which must therefore outlive the fixture.
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&_collider);
    def.filter = _collider.FixtureFilter();
    _out.push_back(_body.CreateFixture(&def));
}

}  // namespace bl
