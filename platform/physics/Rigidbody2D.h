#pragma once
// Rigidbody2D: puts its object under 2D physics. The body is made from the Transform whenever
// the component is enabled and taken out of the world while it is disabled or its object is
// inactive (keeping its velocity for the next enable).
// Colliders on the object (or on children without a rigidbody of their own) ride on it.
// Gravity never applies.

#include <vector>

#include "platform/physics/Physics2D.h"
#include "platform/runtime/Component.h"

namespace bl {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };

class Rigidbody2D : public Component {
public:
    explicit Rigidbody2D(RigidbodyType2D type = RigidbodyType2D::Dynamic) : _type(type) {}

    void SetBodyType(RigidbodyType2D type);
    // Linear velocity in world units per second.
    Vec2 Velocity() const;
    void SetVelocity(Vec2 velocity);
    // The body's position; SetPosition moves the body, and the Transform follows in the next step.
    Vec2 Position() const;
    void SetPosition(Vec2 position);
    float GravityScale() const { return 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Collider2D;
    // Makes the body if there is none yet (a collider may ask before this component's OnEnable).
    PhysicsBody& EnsureBody();

    RigidbodyType2D _type;
    Vec2 _velocity;
    PhysicsBody _body;
    std::vector<Collider2D*> _colliders;   // attached colliders, to detach when the body goes
    std::vector<Collider2D*> _enableWalk;  // room for the colliders an enable or disable walks
};

}  // namespace bl
