/*
 * Runs a 2D physics step without gravity in which trigger circles of light bodies are tested on a
 * uniform grid and the other shapes go through Box2D. A step takes over changed fields and moved
 * objects, finds grid contacts, steps Box2D, moves the light bodies itself and writes new
 * placements back to the transforms. Both contact sources fill one pending list, and game code
 * hears of it only when that list is delivered. Fixtures, circles and pending entries hold plain
 * pointers to colliders, so a collider has to be taken out of all of them before it is freed.
 */
#include "platform/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "platform/physics/Collider2D.h"
#include "platform/runtime/Engine.h"

namespace bl {

namespace {

constexpr float c_deg_to_rad = std::numbers::pi_v<float> / 180.0f;
constexpr int c_velocity_iterations = 8;
constexpr int c_position_iterations = 3;
// Box2D's largest move of a body in one step.
constexpr float c_max_translation = 2.0f;

// A light body has no b2Body, so its transform is built from the stored position and angle.
// Callers can treat both kinds alike.
b2Transform TransformOf(const PhysicsBody& body) {
    if (body.Body) {
        return body.Body->GetTransform();
    }
    return b2Transform(b2Vec2(body.LightPosition.x, body.LightPosition.y),
                       b2Rot(body.LightRadians));
}

// The fixture's user data has to hold its collider's address: callers use the result without a
// null test.
Collider2D* ColliderOf(b2Fixture* fixture) {
    return reinterpret_cast<Collider2D*>(fixture->GetUserData().pointer);
}

// The object's world position and z angle; roots (every unit) skip the parent walk.
void WorldPose(const GameObject& object, Vec2& position, float& degrees) {
    const Transform& t = object.GetTransform();
    if (!object.Parent()) {
        position = t.LocalPosition.xy();
        degrees = t.LocalEulerAngles.z;
    } else {
        position = t.Position().xy();
        degrees = t.EulerAngles().z;
    }
}

}  // namespace

Vec2 PhysicsBody::Position() const {
    if (Body) {
        const b2Vec2& p = Body->GetPosition();
        return {p.x, p.y};
    }
    return LightPosition;
}

float PhysicsBody::Radians() const {
    return Body ? Body->GetAngle() : LightRadians;
}

// Layers are 32 bits wide (Box2D's own filter has 16): pairs are filtered on the colliders.
class Physics2D::Filter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        // Layers 0 … 15 are copied into the fixtures, which Box2D has at hand already.
        const b2Filter& fa = a->GetFilterData();
        const b2Filter& fb = b->GetFilterData();
        // A 16-bit category is zero when the layer's bit lies above 15. A pair of layers 3 and 20
        // therefore falls through to the colliders' 32-bit masks. On both paths each side has to
        // accept the other.
        if (fa.categoryBits && fb.categoryBits) {
            return (fa.categoryBits & fb.maskBits) && (fb.categoryBits & fa.maskBits);
        }
        const Collider2D* ca = ColliderOf(a);
        const Collider2D* cb = ColliderOf(b);
        return (ca->_category & cb->_mask) && (cb->_category & ca->_mask);
    }
};

// Collects trigger contacts while Box2D steps; no game code runs in here.
class Physics2D::Listener : public b2ContactListener {
public:
    explicit Listener(Physics2D& physics) : _physics(physics) {}
    // The colliders of a contact in which a sensor takes part; both null otherwise.
    static std::pair<Collider2D*, Collider2D*> TriggerPair(b2Contact* contact) {
        b2Fixture* a = contact->GetFixtureA();
        b2Fixture* b = contact->GetFixtureB();
        if (!a->IsSensor() && !b->IsSensor()) {
            return {nullptr, nullptr};
        }
        return {ColliderOf(a), ColliderOf(b)};
    }
    void BeginContact(b2Contact* contact) override {
        if (auto [ca, cb] = TriggerPair(contact); ca) {
            // With one fixture on each side the pair can begin only once per touch, so it may skip
            // the touch counter.
            _physics.Began(ca, cb, ca->_fixtures.size() == 1 && cb->_fixtures.size() == 1);
        }
    }
    void EndContact(b2Contact* contact) override {
        auto [ca, cb] = TriggerPair(contact);
        // Pairs of single fixtures were not counted at their start, so there is nothing to lower.
        // Box2D also calls this when a touching fixture is destroyed, outside a step.
        if (ca && (ca->_fixtures.size() != 1 || cb->_fixtures.size() != 1)) {
            _physics.Ended(ca, cb);
        }
    }

private:
    Physics2D& _physics;
};

Physics2D::Physics2D(Engine& engine)
    : _engine(engine),
      _world(std::make_unique<b2World>(b2Vec2(0, 0))),
      _listener(std::make_unique<Listener>(*this)),
      _filter(std::make_unique<Filter>()) {
    // All layers meet until SetLayerCollision clears a pair.
    _matrix.fill(0xFFFFFFFFu);
    _world->SetAllowSleeping(false);
    // Box2D keeps plain pointers to the listener and filter and does not own them, hence the
    // unique_ptr members here and the reset in the destructor.
    _world->SetContactListener(_listener.get());
    _world->SetContactFilter(_filter.get());
}

Physics2D::~Physics2D() {
    // The engine has destroyed every object by now; the world frees whatever Box2D still holds
    // without calling back into components.
    _world->SetContactListener(nullptr);
    _world->SetContactFilter(nullptr);
}

void Physics2D::SetLayerCollision(int a, int b, bool collide) {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        _engine.Log().Error("SetLayerCollision: layers must be 0 … 31, got " + std::to_string(a) +
                            " and " + std::to_string(b));
        return;
    }
    // Both rows are written, which keeps the matrix symmetric: clearing (2, 5) clears bit 5 of row
    // 2 and bit 2 of row 5.
    if (collide) {
        _matrix[a] |= 1u << b;
        _matrix[b] |= 1u << a;
    } else {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    }
    // Each collider holds a copy of its row, so a change of the matrix has to be pushed out to
    // them.
    RefilterAll();
}

bool Physics2D::GetLayerCollision(int a, int b) const {
    if (a < 0 || a > 31 || b < 0 || b > 31) {
        return false;
    }
    return (_matrix[a] >> b) & 1u;
}

std::uint32_t Physics2D::LayerMask(int layer) const {
    return layer >= 0 && layer <= 31 ? _matrix[layer] : 0u;
}

void Physics2D::RefilterAll() {
    for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* c = ColliderOf(f);
            // Counting trailing zeros turns the category bit back into a layer: 1 << 5 gives row
            // 5. The category has to be nonzero, since a count of 32 would lie past the last row.
            c->_mask = _matrix[std::countr_zero(c->_category)];
            f->SetFilterData(c->FixtureFilter());
        }
    }
    // Grid circles have no fixture, so the walk over Box2D's bodies does not reach them.
    for (GridCircle& circle : _circles) {
        Collider2D* c = circle.Collider;
        c->_mask = _matrix[std::countr_zero(c->_category)];
    }
}

void Physics2D::Track(PhysicsBody& body) {
    if (body.SyncIndex != PhysicsBody::c_not_synced) {
        return;
    }
    // The body remembers its own slot, which lets Untrack remove it without a search.
    body.SyncIndex = _synced.size();
    _synced.push_back(&body);
}

void Physics2D::Untrack(PhysicsBody& body) {
    if (body.SyncIndex == PhysicsBody::c_not_synced) {
        return;
    }
    // The last body fills the gap: removing slot 1 of four moves the body in slot 3 to slot 1, so
    // the list keeps no order. The mark is reset at the very end because the removed body may
    // itself be the last one, and its slot is still read until then.
    PhysicsBody* last = _synced.back();
    _synced[body.SyncIndex] = last;
    last->SyncIndex = body.SyncIndex;
    _synced.pop_back();
    body.SyncIndex = PhysicsBody::c_not_synced;
}

// Places the body at its object's pose. An enabled dynamic body starts out light when light bodies
// are on, living only in the fields of PhysicsBody; any other gets a b2Body. A disabled body is
// not tracked, so Step neither syncs it nor writes it back.
void Physics2D::CreateBody(PhysicsBody& body, int type, bool enabled, Vec2 velocity) {
    WorldPose(*body.Object, body.SyncedPosition, body.SyncedDegrees);
    if (type == b2_dynamicBody && enabled && _lightBodies) {
        body.Light = true;
        body.LightPosition = body.SyncedPosition;
        body.LightRadians = body.SyncedDegrees * c_deg_to_rad;
        body.LightVelocity = velocity;
        body.BodyRadians = body.LightRadians;
        body.Moves = true;
        Track(body);
        return;
    }
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(type);
    def.position.Set(body.SyncedPosition.x, body.SyncedPosition.y);
    def.angle = body.SyncedDegrees * c_deg_to_rad;
    def.linearVelocity.Set(velocity.x, velocity.y);
    def.gravityScale = 0;
    def.allowSleep = false;
    def.enabled = enabled;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&body);
    body.Body = _world->CreateBody(&def);
    // Read back from Box2D, because Step later compares this angle for exact equality to tell
    // whether the body has turned.
    body.BodyRadians = body.Body->GetAngle();
    // An enabled static body is tracked too, so that it follows its object, but it does not write
    // its placement back.
    body.Moves = type != b2_staticBody;
    if (enabled) {
        Track(body);
    }
}

// Gives a light body a b2Body with the same position, angle and velocity. It keeps its slot in the
// sync list, where CreateBody put it. Grid circles on it are not touched here; from now on
// TransformOf reads their placement from the new b2Body.
void Physics2D::MakeHeavy(PhysicsBody& body) {
    if (!body.Light) {
        return;
    }
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position.Set(body.LightPosition.x, body.LightPosition.y);
    def.angle = body.LightRadians;
    def.linearVelocity.Set(body.LightVelocity.x, body.LightVelocity.y);
    def.gravityScale = 0;
    def.allowSleep = false;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&body);
    body.Body = _world->CreateBody(&def);
    body.Light = false;
    body.BodyRadians = body.Body->GetAngle();
}

// Handles both kinds, and does nothing for a body that has neither form. Box2D frees the fixtures
// along with the b2Body, so colliders must not use their fixture pointers afterwards.
void Physics2D::DestroyBody(PhysicsBody& body) {
    if (body.Light) {
        Untrack(body);
        body.Light = false;
        return;
    }
    if (!body.Body) {
        return;
    }
    Untrack(body);
    _world->DestroyBody(body.Body);
    body.Body = nullptr;
}

void Physics2D::AddGridCircle(Collider2D& collider, Vec2 localCenter, float radius) {
    // The collider's body has to be set before this, as the circle copies the pointer. The
    // placement fields get mere starting values; FindGridContacts fills them in each step.
    collider._onGrid = true;
    collider._gridIndex = _circles.size();
    _circles.push_back({&collider, collider._body, localCenter, radius, {}, {}, 0, 1});
}

void Physics2D::ResizeGridCircle(const Collider2D& collider, Vec2 localCenter, float radius) {
    if (collider._onGrid) {
        GridCircle& circle = _circles[collider._gridIndex];
        circle.Local = localCenter;
        circle.Radius = radius;
    }
}

void Physics2D::RemoveGridCircle(Collider2D& collider) {
    if (!collider._onGrid) {
        return;
    }
    std::size_t at = collider._gridIndex;
    // The last circle moves into the gap and its collider learns the new index. Removing index 1
    // of four puts circle 3 at index 1. Indices and references into the list may therefore be
    // stale after a removal.
    if (at + 1 != _circles.size()) {
        _circles[at] = _circles.back();
        _circles[at].Collider->_gridIndex = at;
    }
    _circles.pop_back();
    collider._onGrid = false;
}

bool Physics2D::GridCircleHolds(const Collider2D& collider, Vec2 point) const {
    if (!collider._onGrid) {
        return false;
    }
    // Uses the body's present transform rather than the one saved by the last contact search, so a
    // query between steps sees where the body is now.
    const GridCircle& circle = _circles[collider._gridIndex];
    b2CircleShape shape;
    shape.m_p.Set(circle.Local.x, circle.Local.y);
    shape.m_radius = circle.Radius;
    return shape.TestPoint(TransformOf(*circle.Body), b2Vec2(point.x, point.y));
}

void Physics2D::Step(double dt) {
    // IsTrigger and the scale are plain fields: a change after enable takes effect here. A grid
    // circle that became solid moves into Box2D; one whose scale changed goes back on the grid
    // at its new size (and meets its neighbours anew, as a rebuilt fixture does).
    _regrid.clear();
    for (const GridCircle& circle : _circles) {
        Collider2D* c = circle.Collider;
        // ResizeOnGrid is reached only when the scale changed, and it does the resizing itself.
        // Just a false result sends the collider through the list below.
        if (!c->IsTrigger || (c->ScaleChanged() && !c->ResizeOnGrid())) {
            _regrid.push_back(c);
        }
    }
    // Detaching and attaching swap and append entries of _circles, so this waits until the walk
    // over them is done.
    for (Collider2D* collider : _regrid) {
        collider->Detach();
        collider->Attach();
    }
    // Objects that code moved since the last sync take their bodies along.
    std::vector<Collider2D*> rescaled;
    for (PhysicsBody* body : _synced) {
        // A light body has no fixtures, so the loop ends at once for it.
        for (b2Fixture* f = body->Body ? body->Body->GetFixtureList() : nullptr; f;
             f = f->GetNext()) {
            Collider2D* collider = ColliderOf(f);
            if (f->IsSensor() != collider->IsTrigger) {
                f->SetSensor(collider->IsTrigger);
            }
            // A concave polygon has several fixtures that share one collider; the search keeps it
            // from being reshaped once per piece.
            if (collider->ScaleChanged() &&
                std::ranges::find(rescaled, collider) == rescaled.end()) {
                rescaled.push_back(collider);
            }
        }
        // Fixtures are replaced only once the walk over the body's list is done.
        for (Collider2D* collider : rescaled) {
            collider->Reshape();
        }
        rescaled.clear();
        Vec2 position;
        float degrees;
        WorldPose(*body->Object, position, degrees);
        // The comparison is with the pose last exchanged, so a difference means that other code
        // moved the object. An untouched object leaves its body alone.
        if (position != body->SyncedPosition || degrees != body->SyncedDegrees) {
            if (body->Body) {
                body->Body->SetTransform(b2Vec2(position.x, position.y), degrees * c_deg_to_rad);
                // Refreshing the known angle here keeps the write-back below from taking this turn
                // for one made by the physics.
                body->BodyRadians = body->Body->GetAngle();
            } else {
                body->LightPosition = position;
                body->LightRadians = degrees * c_deg_to_rad;
                body->BodyRadians = body->LightRadians;
            }
            body->SyncedPosition = position;
            body->SyncedDegrees = degrees;
        }
    }
    // Runs before anything moves. Box2D also updates its contacts before it integrates, so both
    // halves judge overlap at the placements from the start of the step.
    FindGridContacts();
    const float h = static_cast<float>(dt);
    _world->Step(h, c_velocity_iterations, c_position_iterations);
    // Light bodies move as Box2D moves a body without forces, damping or contacts.
    for (PhysicsBody* body : _synced) {
        if (!body->Light) {
            continue;
        }
        Vec2& v = body->LightVelocity;
        float tx = h * v.x, ty = h * v.y;
        // The cap lowers the stored velocity as well as this move. With h = 0.02 and a velocity of
        // (300, 0) the move would be 6, so the ratio is 1/3: the velocity drops to 100 and the
        // body moves 2.
        if (tx * tx + ty * ty > c_max_translation * c_max_translation) {
            float ratio = c_max_translation / std::sqrt(tx * tx + ty * ty);
            v.x *= ratio;
            v.y *= ratio;
        }
        body->LightPosition.x += h * v.x;
        body->LightPosition.y += h * v.y;
    }
    // Moving bodies write their placement back.
    for (PhysicsBody* body : _synced) {
        if (!body->Moves) {
            continue;
        }
        Vec2 position = body->Position();
        float radians = body->Radians();
        // A body that neither moved nor turned leaves its transform unwritten.
        if (position == body->SyncedPosition && radians == body->BodyRadians) {
            continue;
        }
        GameObject& object = *body->Object;
        Transform& t = object.GetTransform();
        if (!object.Parent()) {
            t.LocalPosition.x = position.x;
            t.LocalPosition.y = position.y;
            // The angle is written only after a real turn. Converting degrees to radians and back
            // could otherwise change it slightly by rounding.
            if (radians != body->BodyRadians) {
                t.LocalEulerAngles.z = radians / c_deg_to_rad;
            }
            body->SyncedPosition = position;
            body->SyncedDegrees = t.LocalEulerAngles.z;
        } else {
            t.SetPosition(Vec3(position, t.Position().z));
            if (radians != body->BodyRadians) {
                Vec3 e = t.EulerAngles();
                t.SetEulerAngles({e.x, e.y, radians / c_deg_to_rad});
            }
            // Read back through the parents instead of copied: rounding can make the resulting
            // world pose differ a little from the one set, and the next step would take that
            // difference for a move by other code.
            WorldPose(object, body->SyncedPosition, body->SyncedDegrees);
        }
        body->BodyRadians = radians;
    }
}

void Physics2D::Began(Collider2D* a, Collider2D* b, bool single) {
    // Box2D may name the two colliders in either order. Sorting by serial gives a pair one key and
    // puts the older collider first.
    if (a->Serial() > b->Serial()) {
        std::swap(a, b);
    }
    // Counts touching pieces of a pair. If a circle meets two pieces of a polygon, the count goes
    // 1, 2 and only the first is queued; once both have ended, the next touch is reported again.
    // Single pairs leave the counter alone.
    if (!single && ++_multiTouch[{a->Serial(), b->Serial()}] > 1) {
        return;  // another piece of the same pair already touches
    }
    // The serials are stored beside the pointers because Forget may null the pointers before the
    // list is sorted.
    _pending.push_back({a, b, a->Serial(), b->Serial()});
}

void Physics2D::Ended(Collider2D* a, Collider2D* b) {
    if (a->Serial() > b->Serial()) {
        std::swap(a, b);
    }
    // The count may be missing, since Forget drops the counts of a collider.
    auto it = _multiTouch.find({a->Serial(), b->Serial()});
    if (it != _multiTouch.end() && --it->second <= 0) {
        _multiTouch.erase(it);
    }
}

// Has to run while the collider still exists, as it reads the serial. Entries are emptied rather
// than erased, because a delivery under way walks the list by index. Both pointers are cleared
// together, so testing A alone tells whether an entry is live.
void Physics2D::Forget(const Collider2D& collider) {
    for (auto* list : {&_pending, &_delivering}) {
        for (Pending& p : *list) {
            if (p.A == &collider || p.B == &collider) {
                p.A = p.B = nullptr;
            }
        }
    }
    std::erase_if(_multiTouch, [&](const auto& entry) {
        return entry.first.first == collider.Serial() || entry.first.second == collider.Serial();
    });
}

void Physics2D::DeliverContacts() {
    if (_pending.empty()) {
        return;
    }
    // Contacts queued by a handler land in _pending and wait for the next call, so the list being
    // walked does not grow.
    _delivering.swap(_pending);
    _pending.clear();
    // Box2D's contact order follows its internal lists; the game sees creation order.
    std::sort(_delivering.begin(), _delivering.end(), [](const Pending& x, const Pending& y) {
        return x.SerialA != y.SerialA ? x.SerialA < y.SerialA : x.SerialB < y.SerialB;
    });
    for (std::size_t i = 0; i < _delivering.size(); ++i) {
        if (!_delivering[i].A) {
            continue;
        }
        ++_delivered;
        Deliver(*_delivering[i].A, *_delivering[i].B, i);
        // The first half may have unloaded a scene and emptied this entry, so it is tested again
        // before the other collider is told.
        if (_delivering[i].A) {
            Deliver(*_delivering[i].B, *_delivering[i].A, i);
        }
    }
    _delivering.clear();
}

void Physics2D::Deliver(Collider2D& receiver, Collider2D& other, std::size_t entry) {
    // By index: a handler may add components. Destroy only marks the object, but a scene
    // unload frees it at once; Forget then clears the entry, so check that first.
    for (std::size_t i = 0;; ++i) {
        if (!_delivering[entry].A) {
            return;
        }
        GameObject& object = receiver.GetGameObject();
        // Tested before each component: a handler that destroys or deactivates its own object
        // keeps the remaining components from being called.
        if (object.DestroyPending() || !object.ActiveInHierarchy() ||
            i >= object.Components().size()) {
            return;
        }
        try {
            object.Components()[i]->OnTriggerEnter2D(other);
        } catch (const std::exception& e) {
            // The handler that threw may also have freed the receiver, so the name is read only
            // while the entry is live. The loop then goes on with the next component.
            std::string name = _delivering[entry].A ? receiver.GetGameObject().Name : "?";
            _engine.Log().Error("OnTriggerEnter2D of '" + name + "' failed: " + e.what());
        }
    }
}

// Returns the oldest collider at the point whose layer is in the mask, or nullptr. Box2D's shapes
// are looked up through its tree and grid circles are tried one by one; the lowest serial wins
// across both, so the answer does not depend on the order of either.
Collider2D* Physics2D::OverlapPoint(Vec2 point, std::uint32_t mask) const {
    struct Query : b2QueryCallback {
        b2Vec2 Point;
        std::uint32_t Mask;
        Collider2D* Best = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            if ((c->_category & Mask) && f->TestPoint(Point) &&
                (!Best || c->Serial() < Best->Serial())) {
                Best = c;
            }
            return true;
        }
    } query;
    query.Point.Set(point.x, point.y);
    query.Mask = mask;
    b2AABB box;
    // The small box only gathers candidates; TestPoint above decides with the exact point.
    box.lowerBound.Set(point.x - 1e-4f, point.y - 1e-4f);
    box.upperBound.Set(point.x + 1e-4f, point.y + 1e-4f);
    _world->QueryAABB(&query, box);
    Collider2D* best = query.Best;
    for (const GridCircle& circle : _circles) {
        Collider2D* c = circle.Collider;
        if ((c->_category & mask) && (!best || c->Serial() < best->Serial()) &&
            GridCircleHolds(*c, point)) {
            best = c;
        }
    }
    return best;
}

std::vector<Collider2D*> Physics2D::OverlapCircle(Vec2 center, float radius,
                                                  std::uint32_t mask) const {
    struct Query : b2QueryCallback {
        b2CircleShape Circle;
        b2Transform Identity;
        std::uint32_t Mask = 0;
        std::vector<Collider2D*> Found;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* c = ColliderOf(f);
            // A collider is listed once even if several of its fixtures overlap. One whose first
            // fixture misses is still tried with the others.
            if ((c->_category & Mask) && std::ranges::find(Found, c) == Found.end()) {
                for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                    if (b2TestOverlap(f->GetShape(), child, &Circle, 0,
                                      f->GetBody()->GetTransform(), Identity)) {
                        Found.push_back(c);
                        break;
                    }
                }
            }
            return true;
        }
    } query;
    // The negated comparison also turns away a radius that is not a number. A radius of zero is
    // allowed and asks about a single point.
    if (!(radius >= 0) || !std::isfinite(radius) || !std::isfinite(center.x) ||
        !std::isfinite(center.y)) {
        return {};
    }
    query.Circle.m_p.Set(center.x, center.y);
    query.Circle.m_radius = radius;
    query.Identity.SetIdentity();
    query.Mask = mask;
    b2AABB box;
    box.lowerBound.Set(center.x - radius - 1e-4f, center.y - radius - 1e-4f);
    box.upperBound.Set(center.x + radius + 1e-4f, center.y + radius + 1e-4f);
    _world->QueryAABB(&query, box);
    b2Transform identity;
    identity.SetIdentity();
    for (const GridCircle& circle : _circles) {
        if (!(circle.Collider->_category & mask)) {
            continue;
        }
        b2CircleShape shape;
        shape.m_p.Set(circle.Local.x, circle.Local.y);
        shape.m_radius = circle.Radius;
        if (b2TestOverlap(&shape, 0, &query.Circle, 0, TransformOf(*circle.Body), identity)) {
            query.Found.push_back(circle.Collider);
        }
    }
    // Neither the tree nor the grid list has a stable order, so the result is put in creation
    // order.
    std::ranges::sort(query.Found, {}, &Collider2D::Serial);
    return query.Found;
}

int Physics2D::BodyCount() const {
    int light = 0;
    // Light bodies are unknown to Box2D but are always in the sync list, so the two counts do not
    // overlap.
    for (const PhysicsBody* body : _synced) {
        light += body->Light;
    }
    return _world->GetBodyCount() + light;
}

// Meaningful only after FindGridContacts has stored this step's origin and rotation in the circle.
b2Transform Physics2D::StepTransform(const GridCircle& circle) {
    // The placement found at the start of the step, without working out the angle again.
    b2Transform xf;
    xf.p.Set(circle.Origin.x, circle.Origin.y);
    xf.q.s = circle.Sin;
    xf.q.c = circle.Cos;
    return xf;
}

// Finds the circles that overlap now and reports the pairs that did not at the last step. Circles
// are sorted into cells, each is tested against its own and the adjoining cells, Box2D's shapes
// are added, and the sorted result is compared with the previous one.
void Physics2D::FindGridContacts() {
    _gridNow.clear();
    const std::size_t n = _circles.size();
    if (n == 0) {
        // Forgetting the old pairs here lets them count as new if the circles come back.
        _gridTouching.clear();
        return;
    }
    // Centres, the largest radius and the box around them.
    float maxRadius = 0;
    float loX = std::numeric_limits<float>::max(), loY = loX;
    float hiX = std::numeric_limits<float>::lowest(), hiY = hiX;
    for (GridCircle& c : _circles) {
        b2Transform xf = TransformOf(*c.Body);
        c.Origin = {xf.p.x, xf.p.y};
        c.Sin = xf.q.s;
        c.Cos = xf.q.c;
        b2Vec2 p = b2Mul(xf, b2Vec2(c.Local.x, c.Local.y));
        c.World = {p.x, p.y};
        maxRadius = std::max(maxRadius, c.Radius);
        // A centre that is infinite or not a number stays out of the box, so that it cannot
        // stretch the grid for the others.
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            loX = std::min(loX, p.x), loY = std::min(loY, p.y);
            hiX = std::max(hiX, p.x), hiY = std::max(hiY, p.y);
        }
    }
    // True only when no centre was finite and the starting extremes are still in place.
    if (loX > hiX) {
        loX = hiX = loY = hiY = 0;
    }
    // Cells at least as wide as the widest pair can reach; at most 16 a circle (the cells are
    // cleared every step), so a sparse or far-spread crowd gets wider cells.
    double cell = 2.0 * static_cast<double>(maxRadius);
    const double width = static_cast<double>(hiX) - loX, height = static_cast<double>(hiY) - loY;
    const double most = std::clamp(16.0 * static_cast<double>(n), 256.0, 65536.0);
    // For 100 circles of radius 0.5 spread over 99 by 99, cells of 1 would make 10000 against a
    // limit of 1600. The cell grows to 2.475 + 0.062, about 2.54, which gives 40 by 40. The second
    // term leaves room for the extra cell that rounding adds on each side.
    if ((width / cell + 1) * (height / cell + 1) > most) {
        cell = std::max(cell, std::sqrt(width * height / most) + std::max(width, height) / most);
    }
    const int gw = static_cast<int>(std::min(width / cell, most)) + 1;
    const int gh = static_cast<int>(std::min(height / cell, most)) + 1;
    auto cellOf = [&](Vec2 p, int& cx, int& cy) {
        double fx = (static_cast<double>(p.x) - loX) / cell;
        double fy = (static_cast<double>(p.y) - loY) / cell;
        // A far-off or not-a-number place lands in an edge cell: no conversion overflows.
        cx = fx >= 0 ? static_cast<int>(std::min(fx, static_cast<double>(gw - 1))) : 0;
        cy = fy >= 0 ? static_cast<int>(std::min(fy, static_cast<double>(gh - 1))) : 0;
    };
    const std::size_t cells = static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh);
    // A counting sort by cell. Counts go one place to the right and are then summed: cells with 2,
    // 0 and 3 circles give starts 0, 2, 2, 5, so the third cell owns slots 2 to 4 and the empty
    // one an empty range.
    _cellStart.assign(cells + 1, 0);
    _cellOf.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        int cx, cy;
        cellOf(_circles[i].World, cx, cy);
        _cellOf[i] = cy * gw + cx;
        ++_cellStart[static_cast<std::size_t>(_cellOf[i]) + 1];
    }
    for (std::size_t c = 0; c < cells; ++c) {
        _cellStart[c + 1] += _cellStart[c];
    }
    _cellCircles.resize(n);
    // A separate copy serves as the write positions, because the pair search still needs the
    // unchanged starts.
    _cellFill.assign(_cellStart.begin(), _cellStart.end() - 1);
    for (std::size_t i = 0; i < n; ++i) {
        const GridCircle& c = _circles[i];
        const auto at = static_cast<std::size_t>(_cellFill[static_cast<std::size_t>(_cellOf[i])]++);
        _cellCircles[at] = {c.World.x,
                            c.World.y,
                            c.Radius,
                            c.Collider->_category,
                            c.Collider->_mask,
                            c.Body,
                            static_cast<std::uint32_t>(i)};
    }
    // Pairs among neighbouring cells, each pair once (from the earlier of the two in cell order).
    // Box2D's own overlap test decides where it could go either way, so that a pair touches here
    // exactly when it would touch in Box2D; well inside each other's reach it certainly would.
    b2CircleShape shapeA, shapeB;
    for (int cy = 0; cy < gh; ++cy) {
        for (int cx = 0; cx < gw; ++cx) {
            const auto cell = static_cast<std::size_t>(cy * gw + cx);
            for (int p = _cellStart[cell]; p < _cellStart[cell + 1]; ++p) {
                const CellCircle& a = _cellCircles[static_cast<std::size_t>(p)];
                for (int y = std::max(cy - 1, 0); y <= std::min(cy + 1, gh - 1); ++y) {
                    for (int x = std::max(cx - 1, 0); x <= std::min(cx + 1, gw - 1); ++x) {
                        const auto c = static_cast<std::size_t>(y * gw + x);
                        // Two adjoining cells look at each other, so starting past p keeps a pair
                        // from being met twice: slots 4 and 7 meet only when p is 4.
                        for (int q = std::max(_cellStart[c], p + 1); q < _cellStart[c + 1]; ++q) {
                            const CellCircle& b = _cellCircles[static_cast<std::size_t>(q)];
                            if (a.Body == b.Body || !(a.Category & b.Mask) ||
                                !(b.Category & a.Mask)) {
                                continue;
                            }
                            const float dx = a.X - b.X, dy = a.Y - b.Y;
                            const float distance2 = dx * dx + dy * dy;
                            const float reach = a.Radius + b.Radius;
                            // With a reach of 1, a distance above 1.001 is dropped here and one
                            // below 0.9999 is accepted without Box2D's test; only the band between
                            // is put to it. The negated form also drops a distance that is not a
                            // number.
                            if (!(distance2 < (reach + 1e-3f) * (reach + 1e-3f))) {
                                continue;
                            }
                            const GridCircle& ga = _circles[a.Circle];
                            const GridCircle& gb = _circles[b.Circle];
                            const float inside = reach - 1e-4f;
                            // The sign is tested because squaring a negative margin, as two tiny
                            // radii give, would make it look like a real one.
                            if (!(inside > 0 && distance2 < inside * inside)) {
                                shapeA.m_p.Set(ga.Local.x, ga.Local.y);
                                shapeA.m_radius = ga.Radius;
                                shapeB.m_p.Set(gb.Local.x, gb.Local.y);
                                shapeB.m_radius = gb.Radius;
                                if (!b2TestOverlap(&shapeA, 0, &shapeB, 0, StepTransform(ga),
                                                   StepTransform(gb))) {
                                    continue;
                                }
                            }
                            // Keyed by attach number rather than serial, so a collider that was
                            // taken off and put back forms a new pair and is reported again.
                            const std::uint64_t ka = ga.Collider->_attachNumber,
                                                kb = gb.Collider->_attachNumber;
                            _gridNow.push_back(ka < kb
                                                   ? GridPair{ka, kb, ga.Collider, gb.Collider}
                                                   : GridPair{kb, ka, gb.Collider, ga.Collider});
                        }
                    }
                }
            }
        }
    }
    GridAgainstBox2D();
    // Report the pairs that were not touching after the last step.
    std::sort(_gridNow.begin(), _gridNow.end());
    // A Box2D collider with several fixtures can add the same pair more than once.
    _gridNow.erase(
        std::unique(_gridNow.begin(), _gridNow.end(),
                    [](const GridPair& x, const GridPair& y) { return x.A == y.A && x.B == y.B; }),
        _gridNow.end());
    // Walks the two sorted lists side by side. If (1, 2) and (3, 4) touched before and (1, 2) and
    // (2, 5) touch now, only (2, 5) is reported; (3, 4) just drops out, as there is no event for
    // parting.
    auto before = _gridTouching.begin();
    for (const GridPair& pair : _gridNow) {
        while (before != _gridTouching.end() && *before < pair) {
            ++before;
        }
        if (before != _gridTouching.end() && before->A == pair.A && before->B == pair.B) {
            continue;
        }
        // Passed as single because duplicates are already gone, so the touch counter is not
        // needed.
        Began(pair.ColliderA, pair.ColliderB, true);
    }
    _gridTouching.swap(_gridNow);
}

// Adds the overlaps of grid circles with Box2D's fixtures to _gridNow. It relies on the circles'
// world centres and rotations already being filled in for this step.
void Physics2D::GridAgainstBox2D() {
    // Which layers Box2D's shapes are on and meet: most scenes let units meet none of them.
    std::uint32_t categories = 0, masks = 0;
    for (b2Body* body = _world->GetBodyList(); body; body = body->GetNext()) {
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            categories |= ColliderOf(f)->_category;
            masks |= ColliderOf(f)->_mask;
        }
    }
    if (!categories) {
        return;
    }
    struct Query : b2QueryCallback {
        const GridCircle* Circle = nullptr;
        b2CircleShape Shape;
        b2Transform Xf;
        std::vector<GridPair>* Out = nullptr;
        bool ReportFixture(b2Fixture* f) override {
            Collider2D* other = ColliderOf(f);
            const Collider2D& self = *Circle->Collider;
            // Shapes on the circle's own body are passed over. For a light body that pointer is
            // null, which matches no fixture's body.
            if (f->GetBody() == Circle->Body->Body || !(self._category & other->_mask) ||
                !(other->_category & self._mask)) {
                return true;
            }
            if (b2TestOverlap(&Shape, 0, f->GetShape(), 0, Xf, f->GetBody()->GetTransform())) {
                std::uint64_t ka = self._attachNumber, kb = other->_attachNumber;
                Out->push_back(ka < kb ? GridPair{ka, kb, Circle->Collider, other}
                                       : GridPair{kb, ka, other, Circle->Collider});
            }
            return true;
        }
    } query;
    query.Out = &_gridNow;
    for (const GridCircle& circle : _circles) {
        const Collider2D& c = *circle.Collider;
        // A quick test against the layers of all fixtures together: failing it rules out every
        // pair, while passing it proves none, so ReportFixture checks the layers again for each
        // fixture.
        if (!(categories & c._mask) || !(c._category & masks)) {
            continue;
        }
        query.Circle = &circle;
        query.Shape.m_p.Set(circle.Local.x, circle.Local.y);
        query.Shape.m_radius = circle.Radius;
        query.Xf = StepTransform(circle);
        b2AABB box;
        box.lowerBound.Set(circle.World.x - circle.Radius, circle.World.y - circle.Radius);
        box.upperBound.Set(circle.World.x + circle.Radius, circle.World.y + circle.Radius);
        _world->QueryAABB(&query, box);
    }
}

}  // namespace bl
