#pragma once
// Colliders: the shapes of an object under 2D physics. A collider rides on the Rigidbody2D of
// its object (else of the nearest parent); with none, it gets a static body of its own.
// Its category is the bit 1 << GameObject::Layer and its mask comes from the layer matrix,
// both read at every enable (and by RefreshFilter). Sizes follow the object's lossy scale: a
// scale changed after enable (a placed node grown to its stage size) reshapes the collider at
// the next physics step. Trigger colliders report OnTriggerEnter2D to the components of both
// objects. The shapes: CircleCollider2D, BoxCollider2D, PolygonCollider2D, each in its own file.

#include <cstdint>
#include <vector>

#include "platform/physics/Physics2D.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Transform.h"
#include "platform/runtime/Vector.h"

class b2Fixture;
struct b2Filter;

namespace bl {

class Rigidbody2D;
class ShapeBuilder;

class Collider2D : public Component {
public:
    Collider2D();

    // A trigger reports contacts and lets bodies pass through.
    bool IsTrigger = false;
    // The shape's centre in the object's local space.
    Vec2 Offset;

    // The rigidbody it rides on, or nullptr (a static body of its own, or not enabled).
    Rigidbody2D* AttachedRigidbody() const { return _rigidbody; }
    // Re-reads the object's layer and the layer matrix.
    void RefreshFilter();
    // Whether the world point lies inside one of its shapes.
    bool OverlapPoint(Vec2 point) const;
    // A number that grows with creation order; contacts are delivered sorted by it.
    std::uint64_t Serial() const { return _serial; }
    // How many pieces make the shape (several for a concave polygon; one for a circle).
    std::size_t FixtureCount() const { return _onGrid ? 1 : _fixtures.size(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    // Describes the shape in the object's local space (before scale).
    virtual void BuildShape(ShapeBuilder& builder) const = 0;

private:
    friend class Rigidbody2D;
    friend class Physics2D;
    friend class ShapeBuilder;
    void Attach();
    void Detach();
    // Builds the fixtures on the body from the object's current placement and scale.
    void BuildFixtures();
    // Whether the object's scale differs from the one the fixtures were built at.
    bool ScaleChanged() const;
    // Replaces the fixtures by ones of the current scale, on the same body.
    void Reshape();
    // The shape's placement in its body's frame.
    Affine2D ToBody() const;
    // The circle it would put on the grid (centre in the body's frame, radius); false when it
    // is no trigger circle or its size is zero or not a number.
    bool GridShape(const Affine2D& toBody, float radiusScale, Vec2& center, float& radius) const;
    // A grid circle takes the current scale in place; false when it cannot stay on the grid.
    bool ResizeOnGrid();
    // The rigidbody's body is going away: forget the fixtures it takes along.
    void BodyGone();
    // Category and mask as Box2D's fixture filter holds them (layers 0 … 15).
    b2Filter FixtureFilter() const;

    std::uint64_t _serial;
    std::uint32_t _category = 0;  // 1 << layer
    std::uint32_t _mask = 0;      // layers it touches
    Rigidbody2D* _rigidbody = nullptr;
    PhysicsBody* _body = nullptr;
    PhysicsBody _ownBody;  // a static body of its own (no rigidbody)
    std::vector<b2Fixture*> _fixtures;
    // On the physics grid instead of in Box2D (a trigger circle of a light body).
    bool _onGrid = false;
    std::size_t _gridIndex = 0;
    // Numbers each attach afresh: a shape taken off and put back meets its neighbours anew.
    std::uint64_t _attachNumber = 0;
    Vec2 _builtScale;  // the lossy x and y scale the fixtures were built at
};

}  // namespace bl
