// The enemy AI takes turns by its difficulty row.

#include <gtest/gtest.h>

#include "battle/AiController.h"
#include "battle/GameManager.h"
#include "battle/Node.h"
#include "battle/PoolUnits.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "platform/services/Services.h"
#include "scenes/GameplayScene.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

// Each row builds the level 3 or tutorial-level battle on the line fixture, overrides three fields
// of the shared GameManager::CurrentBalance and lets the AI play 40 s. The orders it gives are
// read from the trace, so the checks depend on send lines and not on AI internals. The second test
// takes the other path: it looks at the controller's agent list after one agent has lost its last
// node. GameManager keeps static state, so both tests reset it before a world is built.
struct AiCase {
    const char* what;
    int level;
    bool tutorFinished;
    float agression, toPlayer;
    bool canKill;
    bool wantSends;
    bool wantPlayerTargeted;
};

TEST(EnemyAi, MovesFollowTheDifficultyRow) {
    for (const AiCase& c : std::vector<AiCase>{
             {"no aggression: no move", 3, false, 0, 0, false, false, false},
             {"full aggression attacks the neutral, never the last player node", 3, false, 1, 1,
              false, true, false},
             {"killing allowed: the player's last node is a target", 3, false, 0, 1, true, true,
              true},
             {"first level before the tutorial drag: idle", 0, false, 1, 1, true, false, false},
             {"first level after the tutorial drag: moves", 0, true, 1, 1, true, true, true},
         }) {
        // The balance written for the previous row is static and would otherwise still be there
        // when this row starts.
        GameManager::ResetStatics();
        bl::test::HeadlessWorld world(1.0 / 60, 11);
        bl::Engine& engine = world.GetEngine();
        Level::SetCurrent(engine, c.level);
        Keys::TutorFinish.Write(engine, c.tutorFinished);
        std::vector<int> targets;
        // The sink collects target indices from send lines of fraction 1 only. stoi starts five
        // characters in, just past the key "to": with its quotes and colon, and stops at the first
        // non-digit, so "to":12, gives 12.
        engine.Services().GetTrace().SetSink([&](const std::string& line) {
            if (line.find("\"event\":\"send\"") != std::string::npos &&
                line.find("\"fraction\":1") != std::string::npos) {
                auto at = line.find("\"to\":");
                targets.push_back(std::stoi(line.substr(at + 5)));
            }
        });
        GameplayOptions options;
        options.StagesDir = std::filesystem::path(BLOBLANDS_TEST_FIXTURES) / "battle" / "line";
        BuildGameplayScene(engine, options);
        world.Step();
        // The row is written after the scene is built and has run one frame, so nothing done
        // during start-up can replace these values.
        GameManager::CurrentBalance.EnemyAgression = c.agression;
        GameManager::CurrentBalance.EnemyToPlayerAgression = c.toPlayer;
        GameManager::CurrentBalance.CanKillPlayer = c.canKill;
        world.StepSeconds(40);
        EXPECT_EQ(!targets.empty(), c.wantSends) << c.what;
        // Node index 0 is the one treated as the player's last node.
        bool player = std::find(targets.begin(), targets.end(), 0) != targets.end();
        if (!c.wantPlayerTargeted) {
            EXPECT_FALSE(player) << c.what;
        }
    }
}

TEST(EnemyAi, AnAgentFoundWithoutNodesIsRemovedForGood) {
    GameManager::ResetStatics();
    bl::test::HeadlessWorld world;
    bl::Engine& engine = world.GetEngine();
    Level::SetCurrent(engine, 3);
    GameplayOptions options;
    options.StagesDir = std::filesystem::path(BLOBLANDS_TEST_FIXTURES) / "battle" / "square";
    BuildGameplayScene(engine, options);
    world.Step();
    auto* ai = engine.FindObjectOfType<AiController>();
    auto* manager = engine.FindObjectOfType<GameManager>();
    ASSERT_EQ(ai->Agents().size(), 2u);
    manager->Nodes[3]->FractionChange(0);  // enemy 1 loses its only node
    // The wait grows with the reaction time, so it still spans two reactions when the balance is
    // retuned: a reaction of 2 gives 6 + 4 + 0.5 = 10.5 s.
    world.StepSeconds(6 + 2 * GameManager::CurrentBalance.EnemyReaction + 0.5);
    // This has to be an ASSERT, as the next line indexes the list and would read past its end if
    // both agents had gone.
    ASSERT_EQ(ai->Agents().size(), 1u);
    EXPECT_EQ(ai->Agents()[0].Fraction, 2);
}

}  // namespace
