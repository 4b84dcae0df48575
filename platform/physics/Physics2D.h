#pragma once
// Physics2D: the engine's 2D physics world (Box2D underneath, zero gravity, no sleeping).
// Units, many and alike, skip Box2D: a dynamic body whose shapes are trigger circles is moved by
// the step itself and a uniform grid finds its contacts, with the same results as Box2D.
//
// Called by the engine in every fixed step: Step (bodies follow moved transforms, the world
// steps, moving bodies write their positions back) and then DeliverContacts (new trigger
// contacts of the step, to both colliders, ordered by the colliders' creation). Owns the layer
// collision matrix. Game code reaches it through Engine::Physics().
//
// Contacts: a pair of colliders of which at least one is a trigger, on layers that the matrix
// lets meet, with a Dynamic body on at least one side (Box2D never lets Kinematic or Static
// bodies touch each other). A pair is reported once when it starts to overlap, not again until
// it has separated. Each report goes first to every component of the lower-serial collider's
// object, then to the other's (disabled components too, so a handler can re-enable them); a
// side whose object was destroyed or deactivated by an earlier handler is skipped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/runtime/Vector.h"

class b2Body;
struct b2Transform;
class b2World;

namespace bl {

class Collider2D;
class Engine;
class GameObject;

// One physics body and the object it follows: what the step syncs. Owned by a Rigidbody2D
// or by a collider that has no rigidbody.
//
// A dynamic body whose shapes are all trigger circles (a unit) is a light body: it has no Box2D
// body; the step moves it (as Box2D would: no gravity, no damping) and a uniform grid finds its
// contacts. It turns into a Box2D body as soon as a collider needs one (a solid or non-circle
// shape) or its type changes.
struct PhysicsBody {
    b2Body* Body = nullptr;
    GameObject* Object = nullptr;
    Vec2 SyncedPosition;      // the object's world position when last synced
    float SyncedDegrees = 0;  // the object's world z angle when last synced
    float BodyRadians = 0;    // the body's angle when last synced
    bool Moves = false;       // dynamic or kinematic: written back after the step
    bool Light = false;       // in the world without a Box2D body
    Vec2 LightPosition;       // a light body's position, angle and velocity
    float LightRadians = 0;
    Vec2 LightVelocity;
    std::size_t SyncIndex = c_not_synced;
    static constexpr std::size_t c_not_synced = static_cast<std::size_t>(-1);

    bool Exists() const { return Body || Light; }
    Vec2 Position() const;
    float Radians() const;
};

class Physics2D {
public:
    explicit Physics2D(Engine& engine);
    ~Physics2D();
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // Whether colliders on layers a and b (0 … 31) touch; every pair does by default.
    void SetLayerCollision(int a, int b, bool collide);
    bool GetLayerCollision(int a, int b) const;
    // The mask of layers that layer `layer` touches.
    std::uint32_t LayerMask(int layer) const;

    // One fixed step of `dt` seconds: push moved transforms, step, pull moving bodies.
    void Step(double dt);
    // Hands each trigger contact that began in the last step to both colliders.
    void DeliverContacts();

    // The first collider (lowest creation serial) whose shape holds `point` and whose layer
    // bit is in `mask`; nullptr when none.
    Collider2D* OverlapPoint(Vec2 point, std::uint32_t mask = 0xFFFFFFFFu) const;
    // Every collider whose shape comes within `radius` of `center` (touching counts) and whose
    // layer bit is in `mask`, in creation order.
    std::vector<Collider2D*> OverlapCircle(Vec2 center, float radius,
                                           std::uint32_t mask = 0xFFFFFFFFu) const;

    // Counters: bodies in the world (BodyCount), trigger contacts delivered so far
    // (DeliveredContacts).
    int BodyCount() const;
    // Whether dynamic bodies made from now on may stay light (on by default); off puts every
    // body into Box2D, for comparing the two.
    void SetLightBodies(bool on) { _lightBodies = on; }
    std::uint64_t DeliveredContacts() const { return _delivered; }

    // --- for Rigidbody2D and Collider2D ---
    b2World& World() { return *_world; }
    Engine& GetEngine() { return _engine; }
    // Creates `body` at its object's placement: a light body when it is dynamic and enabled,
    // else a Box2D body.
    void CreateBody(PhysicsBody& body, int type, bool enabled, Vec2 velocity);
    // Gives a light body its Box2D body (same place and velocity).
    void MakeHeavy(PhysicsBody& body);
    void DestroyBody(PhysicsBody& body);
    // Trigger circles of light bodies, kept on the grid instead of in Box2D.
    void AddGridCircle(Collider2D& collider, Vec2 localCenter, float radius);
    void RemoveGridCircle(Collider2D& collider);
    void ResizeGridCircle(const Collider2D& collider, Vec2 localCenter, float radius);
    bool GridCircleHolds(const Collider2D& collider, Vec2 point) const;
    // A collider leaves for good: contacts that name it are dropped.
    void Forget(const Collider2D& collider);

private:
    class Filter;
    class Listener;
    struct Pending {
        Collider2D* A;
        Collider2D* B;
        std::uint64_t SerialA, SerialB;
    };
    void Track(PhysicsBody& body);
    void Untrack(PhysicsBody& body);
    void Began(Collider2D* a, Collider2D* b, bool single);
    void Ended(Collider2D* a, Collider2D* b);
    void Deliver(Collider2D& receiver, Collider2D& other, std::size_t entry);
    void RefilterAll();
    // New overlaps of grid circles (with each other and with Box2D shapes), at the bodies'
    // places before the step moves them, as Box2D finds its own.
    void FindGridContacts();
    void GridAgainstBox2D();

    struct GridCircle {
        Collider2D* Collider;
        PhysicsBody* Body;
        Vec2 Local;  // centre in the body's frame
        float Radius;
        Vec2 World;  // centre this step
        // The body's placement this step (position, sine and cosine of its angle).
        Vec2 Origin;
        float Sin = 0, Cos = 1;
    };
    static b2Transform StepTransform(const GridCircle& circle);
    struct GridPair {
        std::uint64_t A, B;  // attach numbers, A < B
        Collider2D* ColliderA;
        Collider2D* ColliderB;
        bool operator<(const GridPair& o) const { return A != o.A ? A < o.A : B < o.B; }
    };

    Engine& _engine;
    std::unique_ptr<b2World> _world;
    std::unique_ptr<Listener> _listener;
    std::unique_ptr<Filter> _filter;
    std::array<std::uint32_t, 32> _matrix;
    std::vector<PhysicsBody*> _synced;  // dense: bodies whose objects the step syncs
    std::vector<Pending> _pending;      // begun in the current step
    std::vector<Pending> _delivering;   // being handed out
    // Touching fixture pairs per collider pair, for colliders made of several fixtures.
    std::map<std::pair<std::uint64_t, std::uint64_t>, int> _multiTouch;
    std::uint64_t _delivered = 0;
    bool _lightBodies = true;
    std::vector<GridCircle> _circles;     // dense; each collider knows its index
    std::vector<GridPair> _gridTouching;  // pairs touching after the last step, sorted
    std::vector<GridPair> _gridNow;
    std::vector<Collider2D*> _regrid;  // grid circles to take off and put back this step
    std::vector<int> _cellStart, _cellOf, _cellFill;  // the grid of this step
    // What the pair search reads of a circle, side by side in cell order, so that a candidate
    // pair costs no visit to either collider.
    struct CellCircle {
        float X, Y, Radius;
        std::uint32_t Category, Mask;
        const PhysicsBody* Body;
        std::uint32_t Circle;  // index into _circles
    };
    std::vector<CellCircle> _cellCircles;
};

}  // namespace bl
