#pragma once
// A small battlefield for node and unit tests: the battle's layers, a unit pool and nodes
// placed by hand, on the headless fixture with frames of 0.01 s.

#include <vector>

#include "battle/BattleSettings.h"
#include "battle/BattleTemplates.h"
#include "battle/Node.h"
#include "battle/PoolUnits.h"
#include "battle/Unit.h"
#include "tests/fixtures/HeadlessWorld.h"

struct Battlefield {
    bl::test::HeadlessWorld world{0.01};
    BattleSettings settings;
    PoolUnits* pool = nullptr;

    explicit Battlefield(int ringSize = 60) {
        bl::Engine& engine = world.GetEngine();
        ConfigureBattleLayers(engine.Physics());
        auto& p = engine.CreateObject("PoolUnits").AddComponent<PoolUnits>();
        p.UnitTemplate = UnitTemplate(settings);
        p._unitCount = ringSize;
        pool = &p;
    }

    Node& AddNode(bl::Vec2 at, int fraction, int units) {
        bl::GameObject& object =
            world.GetEngine().Instantiate(NodeTemplate(settings), nullptr, {at, 0});
        Node& node = *object.GetComponent<Node>();
        node.SetFraction(fraction);
        node.SetUnitCount(units);
        node.SetMaxUnit(fraction < 0 ? Node::c_neutral_capacity : Node::c_owned_capacity);
        return node;
    }

    int ActiveUnits(int fraction) const {
        int n = 0;
        for (Unit* u : pool->Units()) {
            n += u->IsActive() && u->Fraction() == fraction;
        }
        return n;
    }

    void Seconds(double s) { world.StepSeconds(s); }
};
