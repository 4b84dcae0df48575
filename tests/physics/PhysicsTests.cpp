// 2D physics as the battle relies on it: trigger contacts to both colliders once per meeting,
// layers, a stable delivery order, bodies moving their objects, inactive objects, point picks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/PolygonCollider2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/physics/ShapeBuilder.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace bl {
namespace {

using test::HeadlessWorld;
using Contacts = std::vector<std::string>;

// Notes "<own name><-<other name>" for every trigger contact it receives.
class ContactLog : public Component {
public:
    // The list is held by reference, so the logs of several objects write into one list and its
    // order is the order of delivery across objects. The list has to outlive the contacts it
    // records.
    explicit ContactLog(Contacts& out) : _out(out) {}
    // Optional hook that runs after the contact was noted. A handler may therefore extend the
    // newest entry through log.back(), and the entry stays even if the handler throws or destroys
    // the object.
    std::function<void(Collider2D&)> OnContact;
    void OnTriggerEnter2D(Collider2D& other) override {
        _out.push_back(GetGameObject().Name + "<-" + other.GetGameObject().Name);
        if (OnContact) {
            OnContact(other);
        }
    }

private:
    Contacts& _out;
};

// One frame is one fixed step.
constexpr double c_step = 0.02;

// Borrowed pointers to one object and its components. The engine owns them, so they must not be
// used once the object is destroyed; copying a Ball copies no object.
struct Ball {
    GameObject* Object;
    Rigidbody2D* Body;
    CircleCollider2D* Collider;
    ContactLog* Log;
};

// Builds a ball with a body, a trigger circle and a contact log. The order of the steps matters,
// since components act on the state of the object at the time they are added.
Ball MakeBall(Engine& engine, Contacts& log, std::string name, Vec2 at, int layer = 0,
              float radius = 0.1f, bool active = true) {
    GameObject& o = engine.CreateObject(std::move(name));
    // Comes before the components, so that a ball wanted inactive does not put a body into the
    // world even for a moment. The body counts in a later test rely on this.
    o.SetActive(active);
    // Layer and position are set before the collider exists, because the layer is read when the
    // collider is enabled; a later change would need a reactivation or RefreshFilter.
    o.Layer = layer;
    o.GetTransform().LocalPosition = Vec3(at);
    auto& body = o.AddComponent<Rigidbody2D>();
    auto& collider = o.AddComponent<CircleCollider2D>(radius);
    collider.IsTrigger = true;
    auto& contacts = o.AddComponent<ContactLog>(log);
    return {&o, &body, &collider, &contacts};
}

TEST(Physics, TriggerContactReachesBothOncePerMeeting) {
    HeadlessWorld world(c_step);
    Contacts log;
    Ball a = MakeBall(world.GetEngine(), log, "a", {0, 0});
    // The centres are 0.15 apart and the two radii add up to 0.2, so the balls overlap from the
    // start.
    Ball b = MakeBall(world.GetEngine(), log, "b", {0.15f, 0});
    world.Step();
    EXPECT_EQ(log, (Contacts{"a<-b", "b<-a"}));

    world.Step(20);  // still overlapping: nothing new
    EXPECT_EQ(log.size(), 2u);

    // Moving b to x = 3 ends the meeting, and the steps in between let the physics notice it. Back
    // at (0.1, 0.05) the distance is about 0.11, below 0.2, which counts as a new meeting.
    b.Object->GetTransform().LocalPosition = {3, 0, 0};
    world.Step(3);
    b.Object->GetTransform().LocalPosition = {0.1f, 0.05f, 0};
    world.Step(3);
    EXPECT_EQ(log, (Contacts{"a<-b", "b<-a", "a<-b", "b<-a"}));
    // Two meetings made four log entries, so this counter counts pairs, not handler calls.
    EXPECT_EQ(world.GetEngine().Physics().DeliveredContacts(), 2u);
    (void)a;
}

TEST(Physics, SolidCollidersReportNoTriggerContact) {
    HeadlessWorld world(c_step);
    Contacts log;
    Ball a = MakeBall(world.GetEngine(), log, "a", {0, 0});
    Ball b = MakeBall(world.GetEngine(), log, "b", {0.15f, 0});
    // Changed before the first step, so no trigger contact has been delivered by then. The balls
    // still overlap, which leaves the missing trigger flag as the reason for an empty log.
    a.Collider->IsTrigger = b.Collider->IsTrigger = false;
    a.Object->SetActive(false);  // the shape is rebuilt at enable, now solid
    b.Object->SetActive(false);
    a.Object->SetActive(true);
    b.Object->SetActive(true);
    world.Step(3);
    EXPECT_TRUE(log.empty());
}

TEST(Physics, LayerMatrixDecidesWhichLayersMeet) {
    // Pairs such as 1/2 and 20/21 appear with both matrix values, so the outcome has to come from
    // the matrix entry and not from the layer numbers.
    struct Case {
        int LayerA, LayerB;
        bool Collide;  // matrix entry for the two layers
        bool Expect;
    } cases[] = {
        {0, 0, true, true},     {1, 2, true, true},   {1, 2, false, false},  {3, 3, false, false},
        {20, 21, false, false}, {20, 21, true, true}, {3, 20, false, false}, {3, 20, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.LayerA) + "/" + std::to_string(c.LayerB));
        // A fresh world per case keeps a matrix entry set by one case from affecting the next.
        HeadlessWorld world(c_step);
        Physics2D& physics = world.GetEngine().Physics();
        physics.SetLayerCollision(c.LayerA, c.LayerB, c.Collide);
        // Read back with the layers swapped: the matrix is symmetric, so setting A/B also sets
        // B/A.
        EXPECT_EQ(physics.GetLayerCollision(c.LayerB, c.LayerA), c.Collide);
        Contacts log;
        MakeBall(world.GetEngine(), log, "a", {0, 0}, c.LayerA);
        MakeBall(world.GetEngine(), log, "b", {0.1f, 0}, c.LayerB);
        world.Step(2);
        // A meeting writes one entry for each side, so the log holds two entries or none.
        EXPECT_EQ(log.size(), c.Expect ? 2u : 0u);
    }
}

TEST(Physics, LayerIsReadAgainWhenTheObjectComesBack) {
    // Two teams that touch only each other; a pooled ball changes team while inactive.
    HeadlessWorld world(c_step);
    Physics2D& physics = world.GetEngine().Physics();
    // Turns off contacts inside each team. The entry for 10 against 11 keeps its default, which
    // lets the teams meet.
    physics.SetLayerCollision(10, 10, false);
    physics.SetLayerCollision(11, 11, false);
    Contacts log;
    Ball a = MakeBall(world.GetEngine(), log, "a", {0, 0}, 10);
    Ball b = MakeBall(world.GetEngine(), log, "b", {0.1f, 0}, 10);
    world.Step(2);
    EXPECT_TRUE(log.empty());

    b.Object->SetActive(false);
    // Set while b is inactive, so the new layer is picked up on activation. b has not moved: the
    // same overlap that was silent as 10/10 is reported as 10/11.
    b.Object->Layer = 11;
    b.Object->SetActive(true);
    world.Step(2);
    EXPECT_EQ(log, (Contacts{"a<-b", "b<-a"}));

    // RefreshFilter applies a layer change without a reactivation.
    log.clear();
    // Moves b away first to end the running meeting. An overlap that merely continues reports
    // nothing, so without this step the final check would pass even if the filter had not changed.
    b.Object->GetTransform().LocalPosition = {5, 0, 0};
    world.Step(2);
    b.Object->Layer = 10;
    // b is on layer 10 again, the same as a, so its return to 0.1 must stay silent.
    b.Collider->RefreshFilter();
    b.Object->GetTransform().LocalPosition = {0.1f, 0, 0};
    world.Step(2);
    EXPECT_TRUE(log.empty());
    (void)a;
}

// Balls created in name order; `activation` says in which order their bodies reach Box2D.
Contacts ContactsOf(const std::vector<int>& activation) {
    HeadlessWorld world(c_step);
    Contacts log;
    std::vector<Ball> balls;
    // The centres lie at x = 0, 0.02, 0.04 and 0.06, so even the outermost two are closer than the
    // 0.2 at which balls touch. They start inactive, which leaves the order of entry to the loop
    // below.
    for (int i = 0; i < 4; ++i) {
        // All four overlap one another.
        balls.push_back(MakeBall(world.GetEngine(), log, "u" + std::to_string(i),
                                 {0.02f * static_cast<float>(i), 0}, 0, 0.1f, false));
    }
    for (int i : activation) {
        balls[static_cast<std::size_t>(i)].Object->SetActive(true);
    }
    world.Step();
    return log;
}

TEST(Physics, DeliveryOrderFollowsCreationNotBox2D) {
    Contacts forward = ContactsOf({0, 1, 2, 3});
    // Four balls make 4 * 3 / 2 = 6 pairs with two entries each. It is an ASSERT because fixed
    // positions up to index 11 are read next.
    ASSERT_EQ(forward.size(), 12u);  // six pairs, both sides
    // Pairs are sorted by creation, and within a pair the older object hears first. So u0 with u1
    // opens the list and u2 with u3 closes it, which makes the younger side, "u3<-u2", the last
    // entry.
    EXPECT_EQ(forward[0], "u0<-u1");
    EXPECT_EQ(forward[1], "u1<-u0");
    EXPECT_EQ(forward[11], "u3<-u2");
    EXPECT_EQ(ContactsOf({3, 2, 1, 0}), forward);
    EXPECT_EQ(ContactsOf({2, 0, 3, 1}), forward);
    // The first order once more: a repeated run in the same process must not be influenced by the
    // runs before it.
    EXPECT_EQ(ContactsOf({0, 1, 2, 3}), forward);
}

TEST(Physics, BodyWithVelocityMovesItsObject) {
    struct Case {
        RigidbodyType2D Type;
        Vec2 Expect;  // after one second at (3, -2) from (1, 1)
    } cases[] = {
        {RigidbodyType2D::Dynamic, {4, -1}},
        {RigidbodyType2D::Kinematic, {4, -1}},
        {RigidbodyType2D::Static, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.Type));
        HeadlessWorld world(c_step);
        Contacts log;
        Ball ball = MakeBall(world.GetEngine(), log, "a", {1, 1});
        ball.Body->SetBodyType(c.Type);
        ball.Body->SetVelocity({3, -2});
        // 50 steps of 0.02 make one second. The tolerance below covers the rounding of 50 small
        // float additions.
        world.Step(50);
        Vec3 p = ball.Object->GetTransform().Position();
        EXPECT_NEAR(p.x, c.Expect.x, 1e-3);
        EXPECT_NEAR(p.y, c.Expect.y, 1e-3);
        // Body and transform must agree, also for the static body, which ignores the velocity it
        // was given.
        EXPECT_NEAR(ball.Body->Position().x, c.Expect.x, 1e-3);
        // No gravity unless it is asked for: with it, the dynamic ball would end below y = -1 and
        // units would drift down the field.
        EXPECT_EQ(ball.Body->GravityScale(), 0.0f);
    }
}

TEST(Physics, MovedTransformAndSetPositionMoveTheBody) {
    HeadlessWorld world(c_step);
    Contacts log;
    Ball ball = MakeBall(world.GetEngine(), log, "a", {0, 0});
    world.Step();
    // The changed transform is carried over to the body by the next step. The z of 0.5 has no
    // meaning for the 2D physics and is there to be checked at the end.
    ball.Object->GetTransform().LocalPosition = {2, 3, 0.5f};
    world.Step();
    EXPECT_NEAR(ball.Body->Position().x, 2, 1e-5);
    EXPECT_NEAR(ball.Body->Position().y, 3, 1e-5);

    // The other direction: the body has its new position at once, while the object follows with
    // the next step. Its z must still be 0.5, so the sync may write x and y only.
    ball.Body->SetPosition({-1, -1});
    EXPECT_EQ(ball.Body->Position(), (Vec2{-1, -1}));
    world.Step();
    EXPECT_EQ(ball.Object->GetTransform().Position(), (Vec3{-1, -1, 0.5f}));
}

TEST(Physics, ChildColliderRidesOnParentBody) {
    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    GameObject& parent = engine.CreateObject("parent");
    parent.GetTransform().LocalPosition = {1, 0, 0};
    auto& body = parent.AddComponent<Rigidbody2D>();
    GameObject& child = engine.CreateObject("child", &parent);
    child.GetTransform().LocalPosition = {0.5f, 0, 0};
    auto& circle = child.AddComponent<CircleCollider2D>(0.2f);
    // The circle looks up the hierarchy and attaches to the parent's body. A body count of one
    // shows that it made no static body of its own.
    EXPECT_EQ(circle.AttachedRigidbody(), &body);
    EXPECT_EQ(engine.Physics().BodyCount(), 1);
    body.SetVelocity({1, 0});
    world.Step(50);
    // The child starts at 1 + 0.5 = 1.5 and the parent moves by 1. The point 2.6 is then within
    // the radius of 0.2, while 1.6, which was inside at the start, is not.
    EXPECT_NEAR(child.GetTransform().Position().x, 2.5f, 1e-3);
    EXPECT_TRUE(circle.OverlapPoint({2.6f, 0}));
    EXPECT_FALSE(circle.OverlapPoint({1.6f, 0}));
}

TEST(Physics, ColliderAddedBeforeRigidbodyMovesOntoIt) {
    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    GameObject& o = engine.CreateObject("late");
    auto& circle = o.AddComponent<CircleCollider2D>(0.2f);
    EXPECT_EQ(circle.AttachedRigidbody(), nullptr);
    EXPECT_EQ(engine.Physics().BodyCount(), 1);  // a static body of its own
    // The circle moves onto the new body and its own static body goes away. The count therefore
    // stays at one; two would mean that the old body was left behind with a shape nobody moves.
    auto& body = o.AddComponent<Rigidbody2D>();
    EXPECT_EQ(circle.AttachedRigidbody(), &body);
    EXPECT_EQ(engine.Physics().BodyCount(), 1);
    body.SetVelocity({0, 1});
    world.Step(50);
    EXPECT_TRUE(circle.OverlapPoint({0, 1}));
}

TEST(Physics, InactiveObjectNeitherTouchesNorMoves) {
    HeadlessWorld world(c_step);
    Contacts log;
    Ball a = MakeBall(world.GetEngine(), log, "a", {0, 0});
    Ball b = MakeBall(world.GetEngine(), log, "b", {1, 0});
    b.Body->SetVelocity({-1, 0});
    b.Object->SetActive(false);
    world.Step(100);  // b would have crossed a twice over
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(b.Object->GetTransform().Position(), (Vec3{1, 0, 0}));
    // A point query must not find a deactivated collider either, although the object still stands
    // at that point.
    EXPECT_EQ(world.GetEngine().Physics().OverlapPoint({1, 0}), nullptr);

    // Back at a new place (as a pooled unit is), it starts there and keeps its velocity.
    b.Object->GetTransform().LocalPosition = {0.5f, 0, 0};
    b.Object->SetActive(true);
    // 25 steps are half a second, so at velocity -1 the ball goes from 0.5 to 0, where a is. The
    // velocity was set only before the deactivation, so arriving there shows that it was kept.
    world.Step(25);
    EXPECT_EQ(log, (Contacts{"a<-b", "b<-a"}));
    EXPECT_NEAR(b.Object->GetTransform().Position().x, 0, 1e-3);
    (void)a;
}

// A stage keeps hundreds of idle pooled units: their bodies must not stay in the world.
TEST(Physics, DisabledBodiesLeaveTheWorldAndComeBackWithTheirShapes) {
    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    Contacts log;
    Ball a = MakeBall(engine, log, "a", {0, 0});
    Ball b = MakeBall(engine, log, "b", {2, 0});
    Ball idle = MakeBall(engine, log, "idle", {5, 0}, 0, 0.1f, false);
    EXPECT_EQ(engine.Physics().BodyCount(), 2) << "an object made inactive never enters";
    // No step lies between the two calls or before the count, so a body has to leave the world on
    // deactivation itself and not at the next step.
    idle.Object->SetActive(true);
    idle.Object->SetActive(false);
    EXPECT_EQ(engine.Physics().BodyCount(), 2) << "and leaves again on deactivation";

    // Only the rigidbody switched off: its collider stays enabled but has nothing to ride on.
    b.Body->SetVelocity({-1, 0});
    // The count drops to one, which is a. The collider must not fall back to a static body of its
    // own, as a collider without any rigidbody would.
    b.Body->SetEnabled(false);
    EXPECT_EQ(engine.Physics().BodyCount(), 1);
    EXPECT_FALSE(b.Collider->OverlapPoint({2, 0}));
    EXPECT_EQ(engine.Physics().OverlapPoint({2, 0}), nullptr);
    world.Step(10);
    // Ten steps at velocity -1 would have brought b to 1.8; a disabled body leaves its object
    // where it is.
    EXPECT_EQ(b.Object->GetTransform().Position().x, 2);
    b.Body->SetEnabled(true);
    EXPECT_EQ(engine.Physics().BodyCount(), 2);
    EXPECT_EQ(b.Collider->FixtureCount(), 1u) << "the shape is back once, not twice";
    EXPECT_EQ(engine.Physics().OverlapPoint({2, 0}), b.Collider);
    // 100 steps are two seconds, enough for b to go from 2 to 0. It touches a when the distance
    // falls to 0.2, after about 1.8 seconds.
    world.Step(100);
    EXPECT_EQ(log, (Contacts{"a<-b", "b<-a"})) << "it kept its velocity and meets a";
    (void)a;
}

TEST(Physics, OverlapPointRespectsMaskAndPicksTheFirstCreated) {
    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    auto node = [&](const char* name, Vec2 at, float radius) -> Collider2D& {
        GameObject& o = engine.CreateObject(name);
        // Bit n of a query mask stands for layer n: layer 8 is found with 256 (1 << 8), and the
        // unit on layer 0 with 1.
        o.Layer = 8;
        o.GetTransform().LocalPosition = Vec3(at);
        return o.AddComponent<CircleCollider2D>(radius);
    };
    Collider2D& first = node("first", {0, 0}, 1);
    Collider2D& second = node("second", {0.5f, 0}, 1);
    Contacts log;
    Ball unit = MakeBall(engine, log, "unit", {0, 0}, 0, 0.1f);
    world.Step();
    Physics2D& physics = engine.Physics();
    // The origin lies in both large circles, and the one created first wins. At x = 1.3 the first
    // is out of reach with its radius of 1, while the second is 0.8 away and is found.
    EXPECT_EQ(physics.OverlapPoint({0, 0}, 256), &first);
    EXPECT_EQ(physics.OverlapPoint({1.3f, 0}, 256), &second);
    EXPECT_EQ(physics.OverlapPoint({0, 0}, 1), unit.Collider);
    EXPECT_EQ(physics.OverlapPoint({0, 0}, 0), nullptr);
    EXPECT_EQ(physics.OverlapPoint({5, 5}, 0xFFFFFFFFu), nullptr);
    // Without a mask the unit counts too, but first was created before it and is still the answer.
    EXPECT_EQ(physics.OverlapPoint({0, 0}), &first);
}

TEST(Physics, ColliderWithoutRigidbodyFollowsItsMovedObject) {
    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    GameObject& map = engine.CreateObject("map");
    GameObject& node = engine.CreateObject("node", &map);
    node.Layer = 8;
    node.GetTransform().LocalPosition = {1, 0, 0};
    auto& pick = node.AddComponent<CircleCollider2D>(0.5f);
    Physics2D& physics = engine.Physics();
    // Found before any step was taken: the shape enters the world when the component is added.
    EXPECT_EQ(physics.OverlapPoint({1, 0}, 256), &pick);
    // The parent moves and turns: the node's own static body follows at the next step.
    map.GetTransform().LocalPosition = {0, 5, 0};
    // A turn of 90 degrees about z takes the node's offset (1, 0) to (0, 1). Adding the parent's
    // (0, 5) gives (0, 6), so a body that followed the move but not the turn would miss the point.
    map.GetTransform().LocalEulerAngles = {0, 0, 90};
    world.Step();
    EXPECT_EQ(physics.OverlapPoint({1, 0}, 256), nullptr);
    EXPECT_EQ(physics.OverlapPoint({0, 6}, 256), &pick);
    // The existing static body was moved; no second one was made at the new place.
    EXPECT_EQ(physics.BodyCount(), 1);
}

TEST(Physics, ShapesTakeTheLossyScaleAtEnable) {
    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    GameObject& parent = engine.CreateObject("parent");
    // The scales multiply along the hierarchy to 2 in x and 2 * 0.5 = 1 in y. The circle stays
    // round and takes the larger one, so (0, 0.95) is inside although the y scale alone would give
    // a radius of 0.5. The box scales per axis, to half extents of 1 and 0.5.
    parent.GetTransform().LocalScale = {2, 2, 1};
    GameObject& o = engine.CreateObject("scaled", &parent);
    o.GetTransform().LocalScale = {1, 0.5f, 1};
    auto& circle = o.AddComponent<CircleCollider2D>(0.5f);  // largest axis: 2 → radius 1
    auto& box = o.AddComponent<BoxCollider2D>(Vec2{1, 1});  // 2 × 1
    EXPECT_TRUE(circle.OverlapPoint({0, 0.95f}));
    EXPECT_FALSE(circle.OverlapPoint({0, 1.05f}));
    EXPECT_TRUE(box.OverlapPoint({0.95f, 0.45f}));
    EXPECT_FALSE(box.OverlapPoint({0.5f, 0.55f}));
}

// A node is built at its template's scale and grown to its stage size afterwards: picks and
// contacts must meet the grown shape, not the one built at enable.
TEST(Physics, ShapesFollowAScaleChangedAfterEnable) {
    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    Physics2D& physics = engine.Physics();
    GameObject& map = engine.CreateObject("map");
    GameObject& node = engine.CreateObject("node", &map);
    node.Layer = 8;
    node.GetTransform().LocalScale = {0.5f, 0.5f, 0.5f};
    auto& pick = node.AddComponent<CircleCollider2D>(1.0f);  // 0.5 at enable
    pick.IsTrigger = true;
    Contacts log;
    node.AddComponent<ContactLog>(log);
    // The ball reaches from 1.35 to 1.55. That is clear of the node's first radius of 0.5 but
    // across the later edge at 1.5.
    Ball unit = MakeBall(engine, log, "unit", {1.45f, 0});
    world.Step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(physics.OverlapPoint({1.45f, 0}, 256), nullptr);

    // A negative scale mirrors the node, and the radius takes its magnitude: 1.0 * 1.5 = 1.5.
    // Neither object moves, so the contact that follows comes from the change of scale alone.
    node.GetTransform().LocalScale = {-1.5f, 1.5f, 1.5f};  // placed: three times, mirrored
    world.Step();
    EXPECT_EQ(physics.OverlapPoint({1.45f, 0}, 256), &pick) << "just inside the new edge";
    EXPECT_EQ(physics.OverlapPoint({0, -1.45f}, 256), &pick);
    EXPECT_EQ(physics.OverlapPoint({1.55f, 0}, 256), nullptr) << "just outside it";
    EXPECT_FLOAT_EQ(pick.WorldRadius(), 1.5f);
    EXPECT_EQ(log, (Contacts{"node<-unit", "unit<-node"})) << "the grown node meets the unit";

    // A parent's scale counts too, and shrinking works as growing does.
    map.GetTransform().LocalScale = {0.2f, 0.2f, 1};
    world.Step();
    EXPECT_EQ(physics.OverlapPoint({0.25f, 0}, 256), &pick);
    EXPECT_EQ(physics.OverlapPoint({0.35f, 0}, 256), nullptr);

    // A collider on a child of a moving body: the offset and the size both scale.
    GameObject& root = engine.CreateObject("root");
    root.GetTransform().LocalPosition = {10, 0, 0};
    root.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    GameObject& arm = engine.CreateObject("arm", &root);
    arm.GetTransform().LocalPosition = {1, 0, 0};
    auto& box = arm.AddComponent<BoxCollider2D>(Vec2{1, 1});
    // The arm's offset of 1 becomes -2, so the box moves from x = 11 to x = 8, and its half
    // extents grow from 0.5 to 1. The old centre at 11 must be free afterwards.
    root.GetTransform().LocalScale = {-2, 2, 1};
    world.Step();
    EXPECT_TRUE(box.OverlapPoint({8, 0.95f}));
    EXPECT_FALSE(box.OverlapPoint({11, 0}));
    EXPECT_EQ(unit.Collider->FixtureCount(), 1u);
    EXPECT_EQ(box.FixtureCount(), 1u) << "the old fixture is gone, not kept beside the new";
}

TEST(Physics, OverlapCircleFindsEveryShapeWithinReachInCreationOrder) {
    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    auto make = [&](const char* name, Vec2 at, int layer) -> Collider2D& {
        GameObject& o = engine.CreateObject(name);
        o.Layer = layer;
        o.GetTransform().LocalPosition = Vec3(at);
        return o.AddComponent<CircleCollider2D>(0.5f);
    };
    // far is created before near on purpose, so that creation order and distance order differ.
    // From the origin the nearest edges are at 2.5 for far, at 0.5 for near and other, and at 1.5
    // for the wall; the radii in the table lie just below or above these.
    Collider2D& far = make("far", {3, 0}, 8);
    Collider2D& near = make("near", {1, 0}, 8);
    Collider2D& other = make("other", {0, 1}, 0);
    GameObject& wall = engine.CreateObject("wall");
    wall.Layer = 8;
    wall.GetTransform().LocalPosition = {-2, 0, 0};
    Collider2D& box = wall.AddComponent<BoxCollider2D>(Vec2{1, 4});
    Physics2D& physics = engine.Physics();
    using Found = std::vector<Collider2D*>;
    struct Case {
        Vec2 center;
        float radius;
        std::uint32_t mask;
        Found want;
    };
    // A radius of zero works as a point query and finds the circle around that point. A negative
    // radius or NaN finds nothing, even with a shape set so close by.
    for (const Case& c : std::vector<Case>{
             {{0, 0}, 0.45f, 256, {}},
             {{0, 0}, 0.55f, 256, {&near}},
             {{0, 0}, 1.6f, 256, {&near, &box}},
             {{0, 0}, 2.6f, 256, {&far, &near, &box}},
             {{0, 0}, 0.55f, 0xFFFFFFFFu, {&near, &other}},
             {{3, 0}, 0, 256, {&far}},
             {{0, 0}, -1, 256, {}},
             {{0, 0}, std::nanf(""), 256, {}},
         }) {
        EXPECT_EQ(physics.OverlapCircle(c.center, c.radius, c.mask), c.want)
            << c.center.x << "," << c.center.y << " r " << c.radius;
    }
}

// A crowd of units as a battle moves them: two teams that meet only each other, nodes that are
// Box2D shapes, a unit far off the field, one too fast for a step, units pooled away and back,
// one turned solid, one grown, one shrunk to nothing and back, two made kinematic. Played with
// units on the grid and with every body in Box2D, both must see the same contacts at the same steps
// and end at the same places.
struct CrowdRun {
    // Entries carry the step as a suffix, such as "u4<-box@37", so comparing two logs compares the
    // time of a contact as well as its order.
    Contacts Log;
    std::vector<Vec3> Places;
    std::vector<Collider2D*> Near;  // OverlapCircle at the end, as indexes below
    // The two runs have different worlds and thus different collider pointers. Positions in the
    // list of balls can be compared between them.
    std::vector<std::size_t> NearIndex;
    int Bodies = 0;
};

// Plays one scripted battle and returns what can be compared. The flag is the only difference
// between two runs; everything else depends on the step number, a fixed random seed and the
// simulated state, so a first deviation in the physics shows up in the results.
CrowdRun RunCrowd(bool light) {
    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    Physics2D& physics = engine.Physics();
    // Chosen before the first object exists, so the whole run uses one way of handling bodies.
    physics.SetLightBodies(light);
    // Balls alternate between layers 8 and 9, so these two lines stop contacts inside a team. The
    // nodes are on layer 10 and meet both.
    physics.SetLayerCollision(8, 8, false);
    physics.SetLayerCollision(9, 9, false);
    CrowdRun run;
    Contacts& log = run.Log;
    int step = 0;
    auto node = [&](const char* name, Vec2 at, bool box) -> Collider2D& {
        GameObject& o = engine.CreateObject(name);
        o.Layer = 10;
        o.GetTransform().LocalPosition = Vec3(at);
        Collider2D& c = box ? static_cast<Collider2D&>(o.AddComponent<BoxCollider2D>(Vec2{1, 0.5f}))
                            : o.AddComponent<CircleCollider2D>(0.4f);
        c.IsTrigger = true;
        // The hook captures the step counter by reference and so writes the step at which the
        // contact arrives. It runs right after the entry was added, which makes log.back() the
        // right one.
        o.AddComponent<ContactLog>(log).OnContact = [&](Collider2D&) {
            log.back() += "@" + std::to_string(step);
        };
        return c;
    };
    node("box", {0, 0}, true);
    node("well", {1.5f, -1}, false);
    // The seed is fixed and the draws below depend only on the step and on which balls are
    // inactive. Both runs therefore take the same numbers in the same order.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> place(-2.5f, 2.5f), speed(-1.5f, 1.5f);
    std::vector<Ball> balls;
    for (int i = 0; i < 60; ++i) {
        Ball b = MakeBall(engine, log, "u" + std::to_string(i), {place(rng), place(rng)}, 8 + i % 2,
                          0.1f);
        b.Body->SetVelocity({speed(rng), speed(rng)});
        b.Log->OnContact = [&](Collider2D&) { log.back() += "@" + std::to_string(step); };
        balls.push_back(b);
    }
    // 400 * 0.02 would be 8 units in one step, so the limit applies and the grid has to cut the
    // move in the same way.
    balls[0].Body->SetVelocity({400, 0});  // Box2D moves a body at most 2 a step
    // Floats of this size are a whole unit apart, so a move of 3 * 0.02 = 0.06 per step is lost in
    // rounding. The grid has to cope with such a far cell and round as Box2D does.
    balls[1].Object->GetTransform().LocalPosition = {1e7f, -1e7f, 0};
    balls[1].Body->SetVelocity({-3, 0});
    for (step = 0; step < 160; ++step) {
        for (Ball& b : balls) {
            Vec3 at = b.Object->GetTransform().Position();
            Vec2 v = b.Body->Velocity();
            // Turns a ball back only while it is still moving outwards. Without the test of the
            // velocity, a ball that needs several steps to return would be flipped again at each
            // of them.
            if ((at.x > 3 && v.x > 0) || (at.x < -3 && v.x < 0)) {
                b.Body->SetVelocity({-v.x, v.y});
            }
            if ((at.y > 3 && v.y > 0) || (at.y < -3 && v.y < 0)) {
                b.Body->SetVelocity({v.x, -v.y});
            }
        }
        // The index runs from 5 to 54, so the balls 0 to 4 are never switched off and the special
        // cases made with them stay in play.
        Ball& pooled = balls[static_cast<std::size_t>(5 + step % 50)];
        if (step % 7 == 0) {
            pooled.Object->SetActive(false);
        }
        // Brings back the first inactive ball at a new random place. At step 0 this is ball 5,
        // which was switched off just above, so leaving and returning within one step is covered
        // too.
        if (step % 11 == 0) {
            for (Ball& b : balls) {
                if (!b.Object->ActiveSelf()) {
                    b.Object->GetTransform().LocalPosition = {place(rng), place(rng), 0};
                    b.Object->SetActive(true);
                    break;
                }
            }
        }
        if (step == 40) {
            // Switched while the ball is active and without a reactivation, so both ways have to
            // pick up the change by themselves.
            balls[2].Collider->IsTrigger = false;
        }
        if (step == 80) {
            balls[2].Collider->IsTrigger = true;
        }
        if (step == 50) {
            // The radius grows from 0.1 to 0.3 in the middle of the run, so the ball may meet
            // others without having moved.
            balls[3].Object->GetTransform().LocalScale = {3, 3, 1};
        }
        if (step == 70 || step == 90) {  // shrunk to nothing and back
            balls[7].Object->GetTransform().LocalScale = step == 70 ? Vec3{0, 0, 0} : Vec3{1, 1, 1};
        }
        if (step == 60) {
            // The two are on different layers, 8 and 9, and are put on the same spot. The layers
            // would let them meet; that both are kinematic is what must prevent it.
            for (std::size_t i : {std::size_t{4}, std::size_t{5}}) {
                balls[i].Body->SetBodyType(RigidbodyType2D::Kinematic);
                balls[i].Object->GetTransform().LocalPosition = {-1, 2, 0};
            }
        }
        if (step == 100) {
            // Ball 6 is placed on the centre of the well, which makes at least this contact
            // certain whatever the random paths were.
            balls[6].Body->SetPosition({1.5f, -1});  // into the well
        }
        world.Step();
    }
    for (Ball& b : balls) {
        run.Places.push_back(b.Object->GetTransform().Position());
    }
    // The mask 0x300 has bits 8 and 9 set, the layers of the two teams, so the nodes on layer 10
    // are not returned.
    for (Collider2D* c : physics.OverlapCircle({0, 0}, 1.5f, 0x300)) {
        for (std::size_t i = 0; i < balls.size(); ++i) {
            if (balls[i].Collider == c) {
                run.NearIndex.push_back(i);
            }
        }
    }
    run.Bodies = physics.BodyCount();
    return run;
}

TEST(Physics, UnitsOnTheGridMeetAndMoveExactlyAsInBox2D) {
    CrowdRun grid = RunCrowd(true);
    CrowdRun box2d = RunCrowd(false);
    // Two empty logs would be equal as well, so the comparison means something only if the crowd
    // really met. The check for a non-empty NearIndex below serves the same purpose.
    EXPECT_GT(grid.Log.size(), 100u) << "the crowd meets often";
    EXPECT_EQ(grid.Log, box2d.Log);
    // Compared without a tolerance: the grid has to do the same float arithmetic as Box2D, since a
    // difference in the last digit can grow into other contacts later.
    EXPECT_EQ(grid.Places, box2d.Places);
    EXPECT_FALSE(grid.NearIndex.empty());
    EXPECT_EQ(grid.NearIndex, box2d.NearIndex);
    // Units on the grid count as bodies too, so BodyCount does not depend on the setting.
    EXPECT_EQ(grid.Bodies, box2d.Bodies);
    auto met = [](const Contacts& log, const std::string& prefix) {
        return std::ranges::any_of(log,
                                   [&](const std::string& s) { return s.starts_with(prefix); });
    };
    EXPECT_TRUE(met(grid.Log, "box<-")) << "units meet Box2D shapes";
    EXPECT_TRUE(met(grid.Log, "well<-u6"));
    // The "@" ends the name, so that contacts with u50 to u59 do not match as u5.
    EXPECT_FALSE(met(grid.Log, "u4<-u5@")) << "kinematic bodies never touch each other";
}

TEST(Physics, ConcavePolygonIsSplitIntoConvexPieces) {
    // An L: the notch at the top right is outside.
    std::vector<Vec2> ell{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    EXPECT_GT(ConvexPieces(ell).size(), 1u);
    // The same outline in the opposite direction. Callers may pass either winding and get the same
    // number of pieces.
    std::vector<Vec2> clockwise(ell.rbegin(), ell.rend());
    EXPECT_EQ(ConvexPieces(clockwise).size(), ConvexPieces(ell).size());
    EXPECT_TRUE(ConvexPieces({{0, 0}, {1, 1}, {2, 2}}).empty());  // no area
    EXPECT_TRUE(ConvexPieces({{0, 0}, {1, 0}}).empty());
    // A convex outline of more points than Box2D takes in one piece.
    std::vector<Vec2> round;
    // 20 points on the unit circle, 18 degrees apart. The outline is already convex, so it has to
    // be divided because of its number of points alone.
    for (int i = 0; i < 20; ++i) {
        float a = static_cast<float>(i) * 2 * 3.14159265f / 20;
        round.push_back({std::cos(a), std::sin(a)});
    }
    for (const auto& piece : ConvexPieces(round)) {
        EXPECT_LE(piece.size(), 8u);
    }

    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    GameObject& region = engine.CreateObject("region");
    region.GetTransform().LocalPosition = {10, 0, 0};
    auto& polygon = region.AddComponent<PolygonCollider2D>(ell);
    polygon.IsTrigger = true;
    Contacts log;
    region.AddComponent<ContactLog>(log);
    EXPECT_GT(polygon.FixtureCount(), 1u);
    // In the region's own coordinates the points are (0.5, 1.5) in the upright arm, (1.5, 0.5) in
    // the foot and (1.5, 1.5) in the notch, which a plain convex hull would partly cover.
    EXPECT_TRUE(polygon.OverlapPoint({10.5f, 1.5f}));
    EXPECT_TRUE(polygon.OverlapPoint({11.5f, 0.5f}));
    EXPECT_FALSE(polygon.OverlapPoint({11.5f, 1.5f}));

    // A ball across the inner corner touches several pieces: still one contact.
    MakeBall(engine, log, "ball", {10.5f, 0.5f}, 0, 0.8f);
    world.Step(3);
    EXPECT_EQ(log, (Contacts{"region<-ball", "ball<-region"}));
}

TEST(Physics, HandlersMayDestroyOrDeactivateEitherSide) {
    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    Contacts log;
    Ball a = MakeBall(engine, log, "a", {0, 0});
    MakeBall(engine, log, "b", {0.1f, 0});
    Ball c = MakeBall(engine, log, "c", {5, 0});
    MakeBall(engine, log, "d", {5.1f, 0});
    // a destroys both; c deactivates d, so d's own contact is skipped.
    a.Log->OnContact = [&](Collider2D& other) {
        engine.Destroy(*a.Object);
        engine.Destroy(other.GetGameObject());
    };
    c.Log->OnContact = [&](Collider2D& other) { other.GetGameObject().SetActive(false); };
    world.Step();
    EXPECT_EQ(log, (Contacts{"a<-b", "c<-d"}));
    world.Step(5);
    EXPECT_EQ(engine.Physics().BodyCount(), 1) << "c stays; the inactive d is out of the world";
    EXPECT_EQ(log.size(), 2u);

    // Destroying a whole tree at once in a handler, rigidbody on the root, collider on a child.
    c.Log->OnContact = nullptr;
    GameObject& root = engine.CreateObject("root");
    root.GetTransform().LocalPosition = {5, 0, 0};
    root.AddComponent<Rigidbody2D>();
    GameObject& child = engine.CreateObject("child", &root);
    child.AddComponent<CircleCollider2D>(0.3f).IsTrigger = true;
    // The function being run belongs to the tree it destroys. c was created earlier and has
    // already been told, so both sides are in the log.
    child.AddComponent<ContactLog>(log).OnContact = [&](Collider2D&) { engine.Destroy(root); };
    world.Step(3);
    EXPECT_EQ(log, (Contacts{"a<-b", "c<-d", "c<-child", "child<-c"}));
    EXPECT_EQ(engine.Physics().BodyCount(), 1);
}

TEST(Physics, HandlerThatUnloadsTheSceneLeavesNothingDangling) {
    HeadlessWorld world(c_step);
    Engine& engine = world.GetEngine();
    Contacts log;
    Ball a = MakeBall(engine, log, "a", {0, 0});
    MakeBall(engine, log, "b", {0.1f, 0});
    // c is about 0.07 away from both a and b, so three pairs overlap and six entries would be due.
    // The first handler unloads the scene, and the other five must be dropped.
    MakeBall(engine, log, "c", {0.05f, 0.05f});
    // Read in advance, so the handler needs only the number and does not touch the object it is
    // about to remove.
    int scene = a.Object->SceneId();
    a.Log->OnContact = [&](Collider2D&) { engine.UnloadScene(scene); };
    world.Step(3);
    EXPECT_EQ(log, (Contacts{"a<-b"}));
    EXPECT_EQ(engine.Physics().BodyCount(), 0);
}

TEST(Physics, ThrowingHandlerIsLoggedAndTheOtherSideStillHears) {
    HeadlessWorld world(c_step);
    Contacts log;
    Ball a = MakeBall(world.GetEngine(), log, "a", {0, 0});
    MakeBall(world.GetEngine(), log, "b", {0.1f, 0});
    // The entry is written before the hook throws, so a's side is in the log. The exception must
    // be caught per handler: if it ended the delivery, b would not hear of the meeting.
    a.Log->OnContact = [](Collider2D&) { throw std::runtime_error("boom"); };
    world.Step();
    EXPECT_EQ(log, (Contacts{"a<-b", "b<-a"}));
    // The message names the callback, the object and the text of the exception. It appears once
    // because the meeting is delivered to a once.
    EXPECT_EQ(world.Logged().Count("OnTriggerEnter2D of 'a' failed: boom"), 1);
}

}  // namespace
}  // namespace bl
