#include "platform/physics/Physics2D.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <exception>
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

// Layers are 32 bits wide (Box2D's own filter has 16): pairs are filtered on the colliders.
class Physics2D::Filter : public b2ContactFilter {
public:
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        // Layers 0 … 15 are copied into the fixtures, which Box2D has at hand already.
        const b2Filter& fa = a->GetFilterData();
        const b2Filter& fb = b->GetFilterData();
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
            _physics.Began(ca, cb, ca->_fixtures.size() == 1 && cb->_fixtures.size() == 1);
        }
    }
    void EndContact(b2Contact* contact) override {
        auto [ca, cb] = TriggerPair(contact);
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
    _matrix.fill(0xFFFFFFFFu);
    _world->SetAllowSleeping(false);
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
    if (collide) {
        _matrix[a] |= 1u << b;
        _matrix[b] |= 1u << a;
    } else {
        _matrix[a] &= ~(1u << b);
        _matrix[b] &= ~(1u << a);
    }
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
            c->_mask = _matrix[std::countr_zero(c->_category)];
            f->SetFilterData(c->FixtureFilter());
        }
    }
}

void Physics2D::Track(PhysicsBody& body) {
    if (body.SyncIndex != PhysicsBody::c_not_synced) {
        return;
    }
    body.SyncIndex = _synced.size();
    _synced.push_back(&body);
}

void Physics2D::Untrack(PhysicsBody& body) {
    if (body.SyncIndex == PhysicsBody::c_not_synced) {
        return;
    }
    PhysicsBody* last = _synced.back();
    _synced[body.SyncIndex] = last;
    last->SyncIndex = body.SyncIndex;
    _synced.pop_back();
    body.SyncIndex = PhysicsBody::c_not_synced;
}

void Physics2D::CreateBody(PhysicsBody& body, int type, bool enabled, Vec2 velocity) {
    b2BodyDef def;
    def.type = static_cast<b2BodyType>(type);
    WorldPose(*body.Object, body.SyncedPosition, body.SyncedDegrees);
    def.position.Set(body.SyncedPosition.x, body.SyncedPosition.y);
    def.angle = body.SyncedDegrees * c_deg_to_rad;
    def.linearVelocity.Set(velocity.x, velocity.y);
    def.gravityScale = 0;
    def.allowSleep = false;
    def.enabled = enabled;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&body);
    body.Body = _world->CreateBody(&def);
    body.BodyRadians = body.Body->GetAngle();
    body.Moves = type != b2_staticBody;
    if (enabled) {
        Track(body);
    }
}

void Physics2D::DestroyBody(PhysicsBody& body) {
    if (!body.Body) {
        return;
    }
    Untrack(body);
    _world->DestroyBody(body.Body);
    body.Body = nullptr;
}

void Physics2D::SetBodyEnabled(PhysicsBody& body, bool enabled) {
    if (!body.Body) {
        return;
    }
    if (enabled) {
        // Code may have moved the object while it was inactive: start from where it is now.
        WorldPose(*body.Object, body.SyncedPosition, body.SyncedDegrees);
        body.Body->SetTransform(b2Vec2(body.SyncedPosition.x, body.SyncedPosition.y),
                                body.SyncedDegrees * c_deg_to_rad);
        body.BodyRadians = body.Body->GetAngle();
        body.Body->SetEnabled(true);
        Track(body);
    } else {
        body.Body->SetEnabled(false);
        Untrack(body);
    }
}

void Physics2D::Step(double dt) {
    // Objects that code moved since the last sync take their bodies along.
    std::vector<Collider2D*> rescaled;
    for (PhysicsBody* body : _synced) {
        // IsTrigger and the scale are plain fields: a change after enable takes effect here.
        for (b2Fixture* f = body->Body->GetFixtureList(); f; f = f->GetNext()) {
            Collider2D* collider = ColliderOf(f);
            if (f->IsSensor() != collider->IsTrigger) {
                f->SetSensor(collider->IsTrigger);
            }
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
        if (position != body->SyncedPosition || degrees != body->SyncedDegrees) {
            body->Body->SetTransform(b2Vec2(position.x, position.y), degrees * c_deg_to_rad);
            body->SyncedPosition = position;
            body->SyncedDegrees = degrees;
            body->BodyRadians = body->Body->GetAngle();
        }
    }
    _world->Step(static_cast<float>(dt), c_velocity_iterations, c_position_iterations);
    // Moving bodies write their placement back.
    for (PhysicsBody* body : _synced) {
        if (!body->Moves) {
            continue;
        }
        const b2Vec2& p = body->Body->GetPosition();
        Vec2 position{p.x, p.y};
        float radians = body->Body->GetAngle();
        if (position == body->SyncedPosition && radians == body->BodyRadians) {
            continue;
        }
        GameObject& object = *body->Object;
        Transform& t = object.GetTransform();
        if (!object.Parent()) {
            t.LocalPosition.x = position.x;
            t.LocalPosition.y = position.y;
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
            WorldPose(object, body->SyncedPosition, body->SyncedDegrees);
        }
        body->BodyRadians = radians;
    }
}

void Physics2D::Began(Collider2D* a, Collider2D* b, bool single) {
    if (a->Serial() > b->Serial()) {
        std::swap(a, b);
    }
    if (!single && ++_multiTouch[{a->Serial(), b->Serial()}] > 1) {
        return;  // another piece of the same pair already touches
    }
    _pending.push_back({a, b, a->Serial(), b->Serial()});
}

void Physics2D::Ended(Collider2D* a, Collider2D* b) {
    if (a->Serial() > b->Serial()) {
        std::swap(a, b);
    }
    auto it = _multiTouch.find({a->Serial(), b->Serial()});
    if (it != _multiTouch.end() && --it->second <= 0) {
        _multiTouch.erase(it);
    }
}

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
        if (object.DestroyPending() || !object.ActiveInHierarchy() ||
            i >= object.Components().size()) {
            return;
        }
        try {
            object.Components()[i]->OnTriggerEnter2D(other);
        } catch (const std::exception& e) {
            std::string name = _delivering[entry].A ? receiver.GetGameObject().Name : "?";
            _engine.Log().Error("OnTriggerEnter2D of '" + name + "' failed: " + e.what());
        }
    }
}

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
    box.lowerBound.Set(point.x - 1e-4f, point.y - 1e-4f);
    box.upperBound.Set(point.x + 1e-4f, point.y + 1e-4f);
    _world->QueryAABB(&query, box);
    return query.Best;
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
    std::ranges::sort(query.Found, {}, &Collider2D::Serial);
    return query.Found;
}

int Physics2D::BodyCount() const {
    return _world->GetBodyCount();
}

int Physics2D::ContactCount() const {
    return _world->GetContactCount();
}

}  // namespace bl
