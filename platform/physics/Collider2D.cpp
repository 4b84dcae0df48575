/*
 * Puts a collider's shape on a physics body and takes it off again. Attach picks the body, a
 * rigidbody's or a static one of its own, and BuildFixtures makes the shape there, either as one
 * circle on the grid of Physics2D or as Box2D fixtures. Reshape and ResizeOnGrid renew it after a
 * scale change; Detach or BodyGone ends it. A null _body means not attached, and _builtScale
 * records the scale the shape stands for. Fixtures are created and destroyed here, so these
 * methods must run outside a Box2D step.
 */
#include "platform/physics/Collider2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/ShapeBuilder.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Transform.h"

namespace bl {

namespace {

std::atomic<std::uint64_t> g_next_serial{1};
std::atomic<std::uint64_t> g_next_attach{1};

}  // namespace

Collider2D::Collider2D() : _serial(g_next_serial.fetch_add(1)) {}

void Collider2D::OnEnable() {
    Attach();
}

void Collider2D::OnDisable() {
    Detach();
}

// Detach covers a collider that is still attached; after OnDisable it finds nothing to do. Forget
// then blanks the queued contacts that still point here.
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
    // The object's Transform is read, not the physics body, which may lag behind it until the next
    // Step. Scale stays out of the body's frame: an unrotated root at (10, 5) with scale 2 and
    // Offset (1, 0) puts the centre at (2, 0).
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

// On false, Step sends the collider through Detach and Attach instead, for instance when its scale
// has fallen to 0.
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
        // MakeHeavy fills _body->Body, which the builder below dereferences.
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
    // Cleared after the fixtures are destroyed, not before: the contact listener reads this list's
    // size when a contact ends.
    _fixtures.clear();
    if (_rigidbody) {
        std::erase(_rigidbody->_colliders, this);
    }
    // Pointing at _ownBody marks the body as this collider's to destroy; a rigidbody's body stays
    // for its other colliders.
    if (_body == &_ownBody) {
        GetEngine().Physics().DestroyBody(_ownBody);
    }
    _body = nullptr;
    _rigidbody = nullptr;
}

// Unlike Detach, this destroys no fixture, since Box2D frees them with their body, and it leaves
// the rigidbody's _colliders list as it is.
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
    // Layer 3 gives 8; layer 20 gives 1 << 20, whose low 16 bits are 0.
    filter.categoryBits = static_cast<uint16>(_category);
    filter.maskBits = static_cast<uint16>(_mask);
    filter.groupIndex = 0;
    return filter;
}

// Grid circles have no fixture to update: FindGridContacts reads _category and _mask from the
// collider itself at each step.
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

}  // namespace bl
