#include "platform/physics/Rigidbody2D.h"

#include <box2d/box2d.h>

#include <algorithm>

#include "platform/physics/Collider2D.h"
#include "platform/runtime/Engine.h"

namespace bl {

namespace {

b2BodyType ToBox2D(RigidbodyType2D type) {
    switch (type) {
        case RigidbodyType2D::Kinematic:
            return b2_kinematicBody;
        case RigidbodyType2D::Static:
            return b2_staticBody;
        case RigidbodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

}  // namespace

PhysicsBody& Rigidbody2D::EnsureBody() {
    if (!_body.Exists()) {
        _body.Object = &GetGameObject();
        GetEngine().Physics().CreateBody(_body, ToBox2D(_type), IsActiveAndEnabled(), _velocity);
    }
    return _body;
}

void Rigidbody2D::OnEnable() {
    EnsureBody();
    // Colliders that rode on the body before it left the world, and colliders enabled on this
    // object before the rigidbody existed (on static bodies of their own), go onto the body.
    // The list's room is kept from one enable to the next (a pooled unit is enabled at every
    // send); taken out of the member while it is used, so a nested enable gets its own.
    std::vector<Collider2D*> colliders = std::move(_enableWalk);
    colliders.clear();
    GetGameObject().GetComponentsInChildren(colliders);
    for (Collider2D* collider : colliders) {
        if (collider->_rigidbody == this || !collider->IsActiveAndEnabled() ||
            collider->GetGameObject().DestroyPending() ||
            collider->GetGameObject().GetComponentInParent<Rigidbody2D>() != this) {
            continue;
        }
        if (collider->_body) {
            collider->Detach();
        }
        collider->Attach();
    }
    _enableWalk = std::move(colliders);
}

void Rigidbody2D::OnDisable() {
    if (!_body.Exists()) {
        return;
    }
    // An inactive body leaves the physics world (a disabled Box2D body still costs every step,
    // and a stage keeps many idle units): the colliders drop their fixtures now and put them
    // back when the body returns.
    _velocity = Velocity();
    // Each Detach takes its collider out of _colliders; the walk is over a list of its own.
    std::vector<Collider2D*> colliders = std::move(_enableWalk);
    colliders.assign(_colliders.begin(), _colliders.end());
    for (Collider2D* collider : colliders) {
        collider->Detach();
    }
    _enableWalk = std::move(colliders);
    GetEngine().Physics().DestroyBody(_body);
}

void Rigidbody2D::OnDestroy() {
    GetEngine().Physics().DestroyBody(_body);
    auto colliders = std::move(_colliders);
    _colliders.clear();
    for (Collider2D* collider : colliders) {
        collider->BodyGone();
    }
}

void Rigidbody2D::SetBodyType(RigidbodyType2D type) {
    _type = type;
    if (_body.Light && type != RigidbodyType2D::Dynamic) {
        // Only dynamic bodies stay light: the body and its grid circles move into Box2D, which
        // keeps kinematic and static bodies from touching each other.
        GetEngine().Physics().MakeHeavy(_body);
        auto colliders = _colliders;
        for (Collider2D* collider : colliders) {
            collider->Detach();
            collider->Attach();
        }
    }
    if (_body.Body) {
        _body.Body->SetType(ToBox2D(type));
        _body.Moves = type != RigidbodyType2D::Static;
        if (_body.Moves) {
            _body.Body->SetLinearVelocity(b2Vec2(_velocity.x, _velocity.y));
        }
    }
}

Vec2 Rigidbody2D::Velocity() const {
    if (_body.Light) {
        return _body.LightVelocity;
    }
    if (!_body.Body) {
        return _velocity;
    }
    const b2Vec2& v = _body.Body->GetLinearVelocity();
    return {v.x, v.y};
}

void Rigidbody2D::SetVelocity(Vec2 velocity) {
    _velocity = velocity;
    if (_body.Light) {
        _body.LightVelocity = velocity;
    } else if (_body.Body) {
        _body.Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
    }
}

Vec2 Rigidbody2D::Position() const {
    if (!_body.Exists()) {
        return GetTransform().Position().xy();
    }
    return _body.Position();
}

void Rigidbody2D::SetPosition(Vec2 position) {
    if (_body.Light) {
        // The step writes it to the object.
        _body.LightPosition = position;
        return;
    }
    if (!_body.Body) {
        Transform& t = GetTransform();
        t.SetPosition(Vec3(position, t.Position().z));
        return;
    }
    _body.Body->SetTransform(b2Vec2(position.x, position.y), _body.Body->GetAngle());
    if (!_body.Moves || !_body.Body->IsEnabled()) {
        // The step writes back only moving, enabled bodies: the others take the object along now.
        Transform& t = GetTransform();
        t.SetPosition(Vec3(position, t.Position().z));
        _body.SyncedPosition = t.Position().xy();
    }
}

}  // namespace bl
