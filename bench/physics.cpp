// Cost of one physics step of a battle-like swarm: N moving trigger circles (radius 0.05-0.1)
// in a 10 × 18 field, two teams on two layers that touch only each other. Each unit steers
// towards a wandering target in FixedUpdate.
//   BM_EngineFrame/N  a full Engine::Frame of one fixed 0.02 s step (objects with Rigidbody2D,
//                     CircleCollider2D and a steering component)
//   BM_Box2DStep/N    the same scene in bare Box2D (steering loop + b2World::Step)
//   BM_Overhead/N     both side by side; counters engine_ms, box2d_ms (thread CPU time per step)
//                     and their ratio

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/runtime/Engine.h"

namespace {

using namespace bl;

// Runs one swarm twice, through engine components in EngineScene and directly on a b2World in
// BareScene, and reports the time and contacts of a step. Both scenes take their units from Spawns
// and their velocities from Steering, with equal seeds, so they start from the same positions,
// radii and targets. Each constructor builds the units and runs one step, which keeps setup and
// the first contacts out of the measured loops. The benchmark functions then step a scene once per
// iteration and turn the totals into averages per step.
constexpr float c_width = 10, c_height = 18, c_speed = 1.5f;
constexpr int c_team_layer[2] = {10, 11};

// A tiny deterministic generator, so both scenes see the same numbers.
struct Lcg {
    std::uint64_t state;
    // The state wraps modulo 2^64. Shifting right by 40 leaves the top 24 bits, which a float
    // holds exactly, so the result lies in [0, 1) and never rounds up to 1.
    float Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<float>(state >> 40) / static_cast<float>(1ull << 24);
    }
};

struct Steering {
    Lcg random;
    Vec2 target;
    // Draws x before y, since a braced list is evaluated left to right; both scenes rely on this
    // fixed order.
    void Retarget() { target = {random.Next() * c_width, random.Next() * c_height}; }
    // The velocity towards the target from `at`, picking a new target once near it.
    Vec2 Velocity(Vec2 at) {
        // Compares squared lengths: 0.04 is 0.2 squared, so a target counts as reached within 0.2
        // units. A step covers 1.5 * 0.02 = 0.03 units, too little to jump over that circle.
        if ((target - at).SqrMagnitude() < 0.04f) {
            Retarget();
        }
        return (target - at).Normalized() * c_speed;
    }
};

struct Spawn {
    Vec2 at;
    float radius;
    int team;
};

// Each unit takes three draws, in the order x, y, radius, and the seed is fixed, so equal counts
// give equal lists. Teams alternate: units 0, 2, 4 are team 0 and units 1, 3, 5 are team 1.
std::vector<Spawn> Spawns(int count) {
    Lcg random{42};
    std::vector<Spawn> out;
    for (int i = 0; i < count; ++i) {
        Vec2 at{random.Next() * c_width, random.Next() * c_height};
        out.push_back({at, 0.05f + 0.05f * random.Next(), i % 2});
    }
    return out;
}

class Steer : public Component {
public:
    // Keeps a reference to the body, which must outlive this component. The target starts empty,
    // so Retarget has to run before the first FixedUpdate; it uses up the same two draws as in
    // BareScene.
    Steer(Rigidbody2D& body, std::uint64_t seed) : _body(body), _steering{{seed}, {}} {
        _steering.Retarget();
    }
    int Contacts = 0;

protected:
    void FixedUpdate() override { _body.SetVelocity(_steering.Velocity(_body.Position())); }

public:
    void OnTriggerEnter2D(Collider2D&) override { ++Contacts; }

private:
    Rigidbody2D& _body;
    Steering _steering;
};

struct EngineScene {
    // Declared before the engine that is built on it, so it is destroyed after the engine.
    HeadlessBackend backend;
    std::unique_ptr<Engine> engine;

    explicit EngineScene(int count) {
        engine = std::make_unique<Engine>(backend);
        engine->Log().SetEcho(false);
        Physics2D& physics = engine->Physics();
        // Switches off the pairs 10-10 and 11-11, which leaves contacts between the teams only.
        for (int layer : c_team_layer) {
            physics.SetLayerCollision(layer, layer, false);
        }
        int i = 0;
        for (const Spawn& s : Spawns(count)) {
            GameObject& o = engine->CreateObject("unit");
            o.Layer = c_team_layer[s.team];
            o.GetTransform().LocalPosition = Vec3(s.at);
            // The body comes first because Steer takes a reference to it.
            auto& body = o.AddComponent<Rigidbody2D>();
            auto& circle = o.AddComponent<CircleCollider2D>(s.radius);
            circle.IsTrigger = true;
            o.AddComponent<Steer>(body, static_cast<std::uint64_t>(1000 + i++));
        }
        Frame();  // Start and the first contacts
    }
    void Frame() {
        // The clock has to move before the frame, by exactly one fixed step, so that each call
        // stands for one physics step.
        backend.Advance(c_fixed_delta_time);
        engine->Frame();
    }
};

class CountingListener : public b2ContactListener {
public:
    std::uint64_t Began = 0;
    // Box2D calls this when two fixtures start to touch, so an overlap that lasts several steps
    // counts once. A pair of two sensors also adds just one.
    void BeginContact(b2Contact* c) override {
        if (c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor()) {
            ++Began;
        }
    }
};

struct BareScene {
    b2World world{b2Vec2(0, 0)};
    CountingListener listener;
    // The world owns the bodies. bodies[i] and steering[i] belong to the same unit, so both
    // vectors must grow together.
    std::vector<b2Body*> bodies;
    std::vector<Steering> steering;

    explicit BareScene(int count) {
        // Steady bodies would otherwise fall asleep and drop out of the step's work.
        world.SetAllowSleeping(false);
        world.SetContactListener(&listener);
        int i = 0;
        for (const Spawn& s : Spawns(count)) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(s.at.x, s.at.y);
            def.gravityScale = 0;
            def.allowSleep = false;
            b2Body* body = world.CreateBody(&def);
            b2CircleShape shape;
            shape.m_radius = s.radius;
            b2FixtureDef fixture;
            // CreateFixture copies the shape, so a local one is enough.
            fixture.shape = &shape;
            fixture.isSensor = true;
            fixture.density = 1;
            // Team 0 gets category 1 and mask 2, team 1 category 2 and mask 1. Box2D needs each
            // mask to accept the other's category, so only opposing teams meet.
            fixture.filter.categoryBits = static_cast<uint16>(1u << s.team);
            fixture.filter.maskBits = static_cast<uint16>(1u << (1 - s.team));
            body->CreateFixture(&fixture);
            bodies.push_back(body);
            steering.push_back({{static_cast<std::uint64_t>(1000 + i++)}, {}});
            steering.back().Retarget();
        }
        Step();
    }
    void Step() {
        // Velocities come from the positions the previous step left, so this loop runs before
        // world.Step.
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            const b2Vec2& p = bodies[i]->GetPosition();
            Vec2 v = steering[i].Velocity({p.x, p.y});
            bodies[i]->SetLinearVelocity(b2Vec2(v.x, v.y));
        }
        world.Step(static_cast<float>(c_fixed_delta_time), 8, 3);
    }
};

void BM_EngineFrame(benchmark::State& state) {
    EngineScene scene(static_cast<int>(state.range(0)));
    // Contacts from the constructor's frame are subtracted below; kAvgIterations then divides by
    // the iterations, so 600 new contacts in 200 iterations show as 3.
    std::uint64_t before = scene.engine->Physics().DeliveredContacts();
    for (auto _ : state) {
        scene.Frame();
    }
    state.counters["contacts_per_step"] = benchmark::Counter(
        static_cast<double>(scene.engine->Physics().DeliveredContacts() - before),
        benchmark::Counter::kAvgIterations);
    state.counters["bodies"] = scene.engine->Physics().BodyCount();
}

void BM_Box2DStep(benchmark::State& state) {
    BareScene scene(static_cast<int>(state.range(0)));
    std::uint64_t before = scene.listener.Began;
    for (auto _ : state) {
        scene.Step();
    }
    state.counters["contacts_per_step"] = benchmark::Counter(
        static_cast<double>(scene.listener.Began - before), benchmark::Counter::kAvgIterations);
    state.counters["bodies"] = scene.world.GetBodyCount();
}

// CPU time of this thread: other programs on a busy machine do not count.
double ThreadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    // 2 s and 500,000,000 ns give 2.5.
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_Overhead(benchmark::State& state) {
    EngineScene engine(static_cast<int>(state.range(0)));
    BareScene bare(static_cast<int>(state.range(0)));
    double engineSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        double t0 = ThreadSeconds();
        engine.Frame();
        // One reading ends the engine's interval and starts the bare one, so nothing between them
        // goes uncounted.
        double t1 = ThreadSeconds();
        bare.Step();
        double t2 = ThreadSeconds();
        engineSeconds += t1 - t0;
        bareSeconds += t2 - t1;
    }
    double steps = static_cast<double>(state.iterations());
    // Seconds over steps, in milliseconds: 0.5 s in 250 steps is 2 ms.
    state.counters["engine_ms"] = engineSeconds / steps * 1e3;
    state.counters["box2d_ms"] = bareSeconds / steps * 1e3;
    // The step count cancels out, so the totals are divided directly; 3 s against 1.5 s gives 2. A
    // zero bare time yields 0 instead of a division by zero.
    state.counters["ratio"] = bareSeconds > 0 ? engineSeconds / bareSeconds : 0;
}

BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Box2DStep)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Overhead)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
