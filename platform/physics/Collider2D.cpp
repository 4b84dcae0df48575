#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/physics/Rigidbody2D.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Transform.h"

namespace bl {

namespace {

std::atomic<std::uint64_t> g_next_serial{1};
std::atomic<std::uint64_t> g_next_attach{1};

float Cross(Vec2 o, Vec2 a, Vec2 b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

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

bool InsideTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(a, b, p) >= 0 && Cross(b, c, p) >= 0 && Cross(c, a, p) >= 0;
}

}  // namespace

std::vector<std::vector<Vec2>> ConvexPieces(const std::vector<Vec2>& outline) {
    std::vector<Vec2> points;
    for (const Vec2& p : outline) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            return {};
        }
        if (points.empty() || points.back() != p) {
            points.push_back(p);
        }
    }
    while (points.size() > 1 && points.front() == points.back()) {
        points.pop_back();
    }
    if (points.size() < 3 || std::fabs(SignedArea(points)) < 1e-9f) {
        return {};
    }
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

// Turns shapes given in the collider's local space into fixtures on the body.
class ShapeBuilder {
public:
    ShapeBuilder(Collider2D& collider, b2Body& body, const Affine2D& toBody, float radiusScale,
                 std::vector<b2Fixture*>& out)
        : _collider(collider), _body(body), _toBody(toBody), _radiusScale(radiusScale), _out(out) {}

    void Circle(Vec2 center, float radius) {
        float r = radius * _radiusScale;
        if (!(r > 0) || !std::isfinite(r)) {
            return;
        }
        b2CircleShape shape;
        Vec2 c = _toBody.Apply(center);
        shape.m_p.Set(c.x, c.y);
        shape.m_radius = r;
        Add(shape);
    }
    void Polygon(const std::vector<Vec2>& points) {
        std::vector<Vec2> mapped;
        mapped.reserve(points.size());
        for (const Vec2& p : points) {
            mapped.push_back(_toBody.Apply(p));
        }
        for (const auto& piece : ConvexPieces(mapped)) {
            if (!UsablePiece(piece)) {
                continue;
            }
            b2Vec2 vertices[b2_maxPolygonVertices];
            for (std::size_t i = 0; i < piece.size(); ++i) {
                vertices[i].Set(piece[i].x, piece[i].y);
            }
            b2PolygonShape shape;
            shape.Set(vertices, static_cast<int32>(piece.size()));
            Add(shape);
        }
    }

private:
    void Add(const b2Shape& shape) {
        b2FixtureDef def;
        def.shape = &shape;
        def.isSensor = _collider.IsTrigger;
        def.density = 1;
        def.friction = 0;
        def.userData.pointer = reinterpret_cast<std::uintptr_t>(&_collider);
        def.filter = _collider.FixtureFilter();
        _out.push_back(_body.CreateFixture(&def));
    }

    Collider2D& _collider;
    b2Body& _body;
    Affine2D _toBody;
    float _radiusScale;
    std::vector<b2Fixture*>& _out;
};

Collider2D::Collider2D() : _serial(g_next_serial.fetch_add(1)) {}

void Collider2D::OnEnable() {
    Attach();
}

void Collider2D::OnDisable() {
    Detach();
}

void Collider2D::OnDestroy() {
    Detach();
    GetEngine().Physics().Forget(*this);
}

void Collider2D::Attach() {
    if (_body) {
        return;  // already on a body (its rigidbody's enable may have attached it first)
    }
    Physics2D& physics = GetEngine().Physics();
    GameObject& object = GetGameObject();
    int layer = object.Layer;
    if (layer < 0 || layer > 31) {
        GetLog().Warning("Collider on '" + object.Name + "' has layer " + std::to_string(layer) +
                         " outside 0 … 31; using layer 0");
        layer = 0;
    }
    _category = 1u << layer;
    _mask = physics.LayerMask(layer);

    _rigidbody = object.GetComponentInParent<Rigidbody2D>();
    if (_rigidbody) {
        _body = &_rigidbody->EnsureBody();
        _rigidbody->_colliders.push_back(this);
    } else {
        _ownBody.Object = &object;
        physics.CreateBody(_ownBody, b2_staticBody, true, {});
        _body = &_ownBody;
    }

    _attachNumber = g_next_attach.fetch_add(1);
    BuildFixtures();
    if (!_onGrid && _fixtures.empty()) {
        GetLog().Warning("Collider on '" + object.Name + "' has no usable shape");
    }
}

Affine2D Collider2D::ToBody() const {
    // Shapes in the body's frame: the collider's placement relative to the body's object.
    const Transform& bodyTransform = _body->Object->GetTransform();
    Vec2 bodyPosition = bodyTransform.Position().xy();
    float bodyDegrees = bodyTransform.EulerAngles().z;
    return Affine2D::TRS(bodyPosition, bodyDegrees, {1, 1}).Inverse() *
           GetTransform().LocalToWorld();
}

bool Collider2D::GridShape(const Affine2D& toBody, float radiusScale, Vec2& center,
                           float& radius) const {
    const auto* circle = dynamic_cast<const CircleCollider2D*>(this);
    if (!circle || !IsTrigger) {
        return false;
    }
    radius = circle->Radius * radiusScale;
    center = toBody.Apply(circle->Offset);
    return radius > 0 && std::isfinite(radius);
}

bool Collider2D::ResizeOnGrid() {
    Vec2 scale = GetTransform().LossyScale().xy();
    Vec2 center;
    float radius = 0;
    if (!_onGrid ||
        !GridShape(ToBody(), std::max(std::fabs(scale.x), std::fabs(scale.y)), center, radius)) {
        return false;
    }
    _builtScale = scale;
    // As a rebuilt fixture does, the resized circle meets what it overlaps anew.
    _attachNumber = g_next_attach.fetch_add(1);
    GetEngine().Physics().ResizeGridCircle(*this, center, radius);
    return true;
}

void Collider2D::BuildFixtures() {
    Affine2D toBody = ToBody();
    _builtScale = GetTransform().LossyScale().xy();
    float radiusScale = std::max(std::fabs(_builtScale.x), std::fabs(_builtScale.y));
    if (_body->Light) {
        // A trigger circle on a light body (a unit) goes on the grid; any other shape needs
        // Box2D, and the body becomes a Box2D body.
        Vec2 center;
        float radius = 0;
        if (GridShape(toBody, radiusScale, center, radius)) {
            GetEngine().Physics().AddGridCircle(*this, center, radius);
            return;
        }
        GetEngine().Physics().MakeHeavy(*_body);
    }
    ShapeBuilder builder(*this, *_body->Body, toBody, radiusScale, _fixtures);
    BuildShape(builder);
}

bool Collider2D::ScaleChanged() const {
    return GetTransform().LossyScale().xy() != _builtScale;
}

void Collider2D::Reshape() {
    if (!_body || !_body->Body) {
        return;
    }
    // Box2D ends the old fixtures' contacts and begins the new ones' in the next step.
    for (b2Fixture* fixture : _fixtures) {
        _body->Body->DestroyFixture(fixture);
    }
    _fixtures.clear();
    _attachNumber = g_next_attach.fetch_add(1);
    BuildFixtures();
}

void Collider2D::Detach() {
    if (_onGrid) {
        GetEngine().Physics().RemoveGridCircle(*this);
    }
    if (_body && _body->Body) {
        for (b2Fixture* fixture : _fixtures) {
            _body->Body->DestroyFixture(fixture);
        }
    }
    _fixtures.clear();
    if (_rigidbody) {
        std::erase(_rigidbody->_colliders, this);
    }
    if (_body == &_ownBody) {
        GetEngine().Physics().DestroyBody(_ownBody);
    }
    _body = nullptr;
    _rigidbody = nullptr;
}

void Collider2D::BodyGone() {
    if (_onGrid) {
        GetEngine().Physics().RemoveGridCircle(*this);
    }
    _fixtures.clear();
    _body = nullptr;
    _rigidbody = nullptr;
}

b2Filter Collider2D::FixtureFilter() const {
    // Box2D's 16 bits hold layers 0 … 15; a higher layer leaves them empty, and the
    // physics filter then asks the colliders.
    b2Filter filter;
    filter.categoryBits = static_cast<uint16>(_category);
    filter.maskBits = static_cast<uint16>(_mask);
    filter.groupIndex = 0;
    return filter;
}

void Collider2D::RefreshFilter() {
    int layer = GetGameObject().Layer;
    if (layer < 0 || layer > 31) {
        layer = 0;
    }
    _category = 1u << layer;
    _mask = GetEngine().Physics().LayerMask(layer);
    for (b2Fixture* fixture : _fixtures) {
        fixture->SetFilterData(FixtureFilter());
    }
}

bool Collider2D::OverlapPoint(Vec2 point) const {
    if (_onGrid) {
        return GetEngine().Physics().GridCircleHolds(*this, point);
    }
    for (const b2Fixture* fixture : _fixtures) {
        if (fixture->TestPoint(b2Vec2(point.x, point.y))) {
            return true;
        }
    }
    return false;
}

float CircleCollider2D::WorldRadius() const {
    Vec3 scale = GetTransform().LossyScale();
    return Radius * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

void CircleCollider2D::BuildShape(ShapeBuilder& builder) const {
    builder.Circle(Offset, Radius);
}

void BoxCollider2D::BuildShape(ShapeBuilder& builder) const {
    Vec2 h = Size * 0.5f;
    builder.Polygon({Offset + Vec2{-h.x, -h.y}, Offset + Vec2{h.x, -h.y}, Offset + Vec2{h.x, h.y},
                     Offset + Vec2{-h.x, h.y}});
}

void PolygonCollider2D::BuildShape(ShapeBuilder& builder) const {
    std::vector<Vec2> points;
    points.reserve(Points.size());
    for (const Vec2& p : Points) {
        points.push_back(p + Offset);
    }
    builder.Polygon(points);
}

}  // namespace bl
