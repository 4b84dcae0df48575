// The named fight scenes (the fight bench plays the same ones), played by the game's own pool
// and units: the fight rule holds in every scene (hostile units that touch both stop, a paused
// unit vanishes within its two seconds, units land only on their own team's nodes), and the units'
// grid plays each one exactly as Box2D does.

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/Node.h"
#include "battle/PoolUnits.h"
#include "battle/Unit.h"
#include "platform/physics/Physics2D.h"
#include "platform/runtime/Time.h"
#include "tests/fixtures/HeadlessWorld.h"
#include "tests/fixtures/fights/FightScenes.h"

namespace {

constexpr int c_units = 80;
constexpr int c_frames = 400;  // 8 s: every scene's streams meet and some units arrive
const int c_pause_frames = static_cast<int>(Unit::c_vanish_delay / bl::c_fixed_delta_time + 0.5);

// Hostile units both still flying that overlap, each as its pool index and lending. Contacts
// are found where the units stood when the step began (as in Box2D), so a pair may overlap
// after the step that brought them together, never after the next one.
using Pairs = std::set<std::array<std::uint64_t, 4>>;

Pairs HostileFliersOverlapping(const PoolUnits& pool, float radius) {
    const float apart = 2 * radius - 0.01f;
    Pairs overlapping;
    const auto& units = pool.Units();
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unit& a = *units[i];
        if (!a.IsActive() || !a.Target()) {
            continue;
        }
        for (std::size_t j = i + 1; j < units.size(); ++j) {
            const Unit& b = *units[j];
            if (b.IsActive() && b.Target() && b.Fraction() != a.Fraction() &&
                (a.Position() - b.Position()).SqrMagnitude() < apart * apart) {
                overlapping.insert({i, a.Lending(), j, b.Lending()});
            }
        }
    }
    return overlapping;
}

TEST(FightScenes, HostileUnitsNeverFlyThroughEachOtherAndNoPauseOutlastsItsTwoSeconds) {
    int fullPauses = 0;  // scenes where some unit paused its whole two seconds
    for (std::string_view name : FightScene::Names()) {
        for (int teams : {2, 3}) {
            const std::string label = std::string(name) + ", " + std::to_string(teams) + " teams";
            bl::test::HeadlessWorld world(bl::c_fixed_delta_time);
            FightScene scene(name, c_units, teams);
            FightInGame fight(world.GetEngine(), scene);
            world.Step();
            fight.SendUpTo(0);
            // Per unit in its pause: the lending and the frame it was first seen paused.
            std::map<const Unit*, std::pair<std::uint64_t, int>> pausedSince;
            int longest = 0, passedThrough = 0;
            Pairs overlapping;
            for (int frame = 1; frame <= c_frames; ++frame) {
                world.Step();
                Pairs now = HostileFliersOverlapping(fight.Pool(), scene.UnitRadius());
                for (const auto& pair : now) {
                    passedThrough += static_cast<int>(overlapping.count(pair));
                }
                overlapping = std::move(now);
                for (const Unit* u : fight.Pool().Units()) {
                    auto seen = pausedSince.find(u);
                    if (seen != pausedSince.end() &&
                        (!u->IsActive() || u->Lending() != seen->second.first)) {
                        longest = std::max(longest, frame - seen->second.second);
                        pausedSince.erase(seen);
                        seen = pausedSince.end();
                    }
                    if (u->IsActive() && !u->Target() && seen == pausedSince.end()) {
                        pausedSince.emplace(u, std::pair(u->Lending(), frame));
                    }
                }
                fight.SendUpTo(fight.Flying());
            }
            for (const auto& [unit, since] : pausedSince) {
                longest = std::max(longest, c_frames - since.second);
            }
            EXPECT_GT(world.GetEngine().Physics().DeliveredContacts(), 20u)
                << label << ": the scene makes fights";
            EXPECT_EQ(passedThrough, 0) << label << ": hostile units that touched and flew on";
            EXPECT_LE(longest, c_pause_frames) << label << ": the longest pause, in frames";
            fullPauses += longest == c_pause_frames;
            for (std::size_t i = 0; i < fight.Nodes().size(); ++i) {
                EXPECT_EQ(fight.Nodes()[i]->Fraction(), scene.Nodes()[i].team)
                    << label << ": units land only on their own team's nodes";
            }
        }
    }
    EXPECT_GT(fullPauses, 0) << "no pause ran its full length";
}

// What a scene leaves, frame by frame: contacts delivered, units flying and pausing, and where
// every unit of the pool stands at the end.
struct SceneRun {
    std::vector<std::uint64_t> contacts;
    std::vector<int> flying, paused;
    std::vector<bl::Vec2> places;
};

SceneRun Play(std::string_view name, int teams, bool unitsOnTheGrid) {
    bl::test::HeadlessWorld world(bl::c_fixed_delta_time);
    world.GetEngine().Physics().SetLightBodies(unitsOnTheGrid);
    FightScene scene(name, c_units, teams);
    FightInGame fight(world.GetEngine(), scene);
    world.Step();
    fight.SendUpTo(0);
    SceneRun run;
    for (int frame = 0; frame < c_frames / 2; ++frame) {
        world.Step();
        run.contacts.push_back(world.GetEngine().Physics().DeliveredContacts());
        run.flying.push_back(fight.Flying());
        run.paused.push_back(fight.Paused());
        fight.SendUpTo(run.flying.back());
    }
    for (const Unit* u : fight.Pool().Units()) {
        run.places.push_back(u->Position());
    }
    return run;
}

TEST(FightScenes, EverySceneFightsTheSameWithTheUnitsOnTheGridAsInBox2D) {
    for (std::string_view name : FightScene::Names()) {
        const SceneRun grid = Play(name, 3, true);
        const SceneRun box2d = Play(name, 3, false);
        EXPECT_EQ(grid.contacts, box2d.contacts) << name;
        EXPECT_EQ(grid.flying, box2d.flying) << name;
        EXPECT_EQ(grid.paused, box2d.paused) << name;
        EXPECT_EQ(grid.places, box2d.places) << name;
    }
}

}  // namespace
