// A battle frame with many live units, beside bare Box2D stepping as many sensor circles.
//   BM_BattleFrame/N  one Engine::Frame (one fixed step of 0.02 s) of a battlefield with N units
//                     in flight: half the player's, half an enemy's, on their own layers, each
//                     flying to a node far away (Unit::FixedUpdate steers, the pool serves)
//   BM_BareBox2D/N    N dynamic sensor circles of the same size, speed and filter in a bare
//                     b2World, velocities set every step as the units' flight does

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "battle/BattleSettings.h"
#include "battle/BattleTemplates.h"
#include "battle/Node.h"
#include "battle/PoolUnits.h"
#include "battle/Unit.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

namespace {

using namespace bl;

constexpr float c_field = 10;

// Units start spread over a field; the player's fly up to a far node, the enemy's down.
struct Battlefield {
    HeadlessBackend backend;
    std::unique_ptr<Engine> engine;

    explicit Battlefield(int units) {
        backend.SetWantsFrames(false);
        engine = std::make_unique<Engine>(backend);
        std::string dir = (std::filesystem::temp_directory_path() / "bloblands-bench-XXXXXX");
        if (mkdtemp(dir.data())) {
            _dir = dir;
        }
        engine->Services().Open(_dir, BLOBLANDS_BENCH_DATA);
        ConfigureBattleLayers(engine->Physics());
        BattleSettings settings;
        auto& pool = engine->CreateObject("PoolUnits").AddComponent<PoolUnits>();
        pool.UnitTemplate = UnitTemplate(settings);
        pool._unitCount = units;
        Node* goals[2];
        for (int side = 0; side < 2; ++side) {
            GameObject& object =
                engine->Instantiate(NodeTemplate(settings), nullptr, {0, side ? -1e4f : 1e4f, 0});
            goals[side] = object.GetComponent<Node>();
            goals[side]->SetFraction(side);
        }
        engine->Frame();
        Random spread(3);
        for (int i = 0; i < units; ++i) {
            int side = i % 2;
            IUnit& unit = PoolUnits::GetUnit(*engine);
            unit.SetFraction(side);
            unit.MoveTo(*goals[side]);
            // Two teams in two halves, so they fly without meeting (every unit stays live).
            float x = spread.Range(0.0f, c_field / 2) + (side ? c_field / 2 : 0);
            unit.SetHardPosition({x, spread.Range(0.0f, 18.0f), 0});
            unit.Activate();
        }
        Step();
    }
    ~Battlefield() {
        engine.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_dir, ignored);
    }
    void Step() {
        backend.Advance(0.02);
        engine->Frame();
    }

private:
    std::filesystem::path _dir;
};

void BM_BattleFrame(benchmark::State& state) {
    Battlefield field(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        field.Step();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BattleFrame)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_BareBox2D(benchmark::State& state) {
    b2World world(b2Vec2(0, 0));
    world.SetAllowSleeping(false);
    Random spread(3);
    std::vector<b2Body*> bodies;
    auto n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        int side = i % 2;
        b2BodyDef def;
        def.type = b2_dynamicBody;
        float x = spread.Range(0.0f, c_field / 2) + (side ? c_field / 2 : 0);
        def.position.Set(x, spread.Range(0.0f, 18.0f));
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.045f;
        b2FixtureDef fixture;
        fixture.shape = &circle;
        fixture.isSensor = true;
        fixture.filter.categoryBits = static_cast<uint16>(1u << side);
        fixture.filter.maskBits = static_cast<uint16>(1u << (1 - side));
        body->CreateFixture(&fixture);
        bodies.push_back(body);
    }
    for (auto _ : state) {
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            bodies[i]->SetLinearVelocity(b2Vec2(0, i % 2 ? -0.4f : 0.4f));
        }
        world.Step(0.02f, 8, 3);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareBox2D)->Arg(100)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace
