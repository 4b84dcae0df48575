// The stage: which stage and row a level plays, the map generator's placement, the node
// counts per fraction and the stage's end in a win or a loss.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "battle/GameManager.h"
#include "battle/MapGenerator.h"
#include "battle/Node.h"
#include "battle/PlayerBot.h"
#include "battle/PoolUnits.h"
#include "battle/Stage.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/services/Services.h"
#include "platform/services/analytics/AnalyticsClients.h"
#include "platform/services/analytics/AnalyticsLog.h"
#include "platform/services/analytics/AppMetrica.h"
#include "scenes/GameplayScene.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

// Builds real Gameplay scenes on small fixture stages and checks how they are set up and how they
// end. StageWorld stores the level, runs the caller's hook, builds the scene and steps once, after
// which tests reach the nodes through its manager. Most endings are forced by calling
// FractionChange on a node and stepping past the half-second wait, while the last two tests play
// until a side wins. FractionCount and CurrentBalance are static on GameManager, so tests that set
// them do so after the world exists. This helper gives the path of a fixture stage folder.
std::filesystem::path Stages(const char* name) {
    return std::filesystem::path(BLOBLANDS_TEST_FIXTURES) / "battle" / name;
}

// A Gameplay scene on the headless fixture, on a fixture stage folder or the shipped stages.
struct StageWorld {
    // Declared before the manager, and the owner of the engine from which that pointer is found,
    // so the pointer is good only while this world lives.
    bl::test::HeadlessWorld world;
    GameManager* manager = nullptr;

    explicit StageWorld(std::filesystem::path stages = {}, int level = 0, bool bot = false,
                        std::uint64_t seed = 1, const std::function<void(bl::Engine&)>& before = {})
        : world(1.0 / 60, seed) {
        bl::Engine& engine = world.GetEngine();
        // Stored before the scene is built, since the level decides which stage is played. The
        // hook comes next and can still change any stored value.
        Level::SetCurrent(engine, level);
        if (before) {
            before(engine);
        }
        GameplayOptions options;
        options.StagesDir = std::move(stages);
        options.PlayerBot = bot;
        BuildGameplayScene(engine, options);
        world.Step();
        manager = engine.FindObjectOfType<GameManager>();
    }
    bl::Engine& Engine() { return world.GetEngine(); }
};

TEST(StageChoice, LevelsWithinBothTablesPlayTheirOwnStageAndRowOthersARandomStageAndTheLastRow) {
    bl::test::HeadlessWorld world;
    bl::Engine& engine = world.GetEngine();
    StageChoice first = ChooseStage(0, 10, 10, engine);
    EXPECT_EQ(first.StageIndex, 0);
    EXPECT_EQ(first.BalanceIndex, 0);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        // Level 12 has a balance row among the 15 but no stage among the 12, whose indexes end at
        // 11. Exceeding one table is enough to get a random stage and the last row, 14.
        StageChoice c = ChooseStage(12, 12, 15, engine);
        EXPECT_EQ(c.BalanceIndex, 14) << "past the stages: the last row, not row 12";
        ASSERT_GE(c.StageIndex, 0);
        ASSERT_LT(c.StageIndex, 12);
        seen.insert(c.StageIndex);
    }
    // A fixed choice would leave one entry in the set; 200 draws over 12 stages should easily give
    // more than six.
    EXPECT_GT(seen.size(), 6u) << "a fresh draw at every start";
    // With five rows the last index is 4, so a negative level is handled like one past the end and
    // does not index the table.
    EXPECT_EQ(ChooseStage(-3, 5, 5, engine).BalanceIndex, 4) << "a corrupt negative level";
}

TEST(MapGeneration, PlacesThePlayerWithTheStartUnitsValueAndEnemiesWithTheRowsUnits) {
    StageWorld w(Stages("square"));
    ASSERT_TRUE(w.manager);
    ASSERT_EQ(w.manager->Nodes.size(), 4u);
    const auto& nodes = w.manager->Nodes;
    // Fraction 0 is the player, positive numbers are enemies and -1 is neutral.
    EXPECT_EQ(nodes[0]->Fraction(), 0);
    EXPECT_EQ(nodes[0]->UnitCount(), 10);
    EXPECT_EQ(nodes[0]->MaxUnit(), 50);
    EXPECT_EQ(nodes[3]->Fraction(), 1);
    EXPECT_EQ(nodes[2]->Fraction(), 2);
    EXPECT_EQ(nodes[2]->UnitCount(), 10) << "start units 6 … 10 are raised to 10";
    EXPECT_EQ(nodes[1]->Fraction(), -1);
    EXPECT_EQ(nodes[1]->MaxUnit(), 10);
    EXPECT_EQ(w.manager->PlayerStartNode(), nodes[0]);

    // Three start-unit upgrades bought: 10 + 3 units.
    StageWorld again(Stages("square"), 0, false, 1,
                     [](bl::Engine& e) { Keys::Upgrade("StartUnit").Write(e, 3); });
    EXPECT_EQ(again.manager->Nodes[0]->UnitCount(), 13);
}

TEST(MapGeneration, TwoStartPositionsOnOneStatePutTheSecondFractionOnAnotherFreeState) {
    namespace fs = std::filesystem;
    // This world is used only for its data folder, where the edited stage file can be written.
    bl::test::HeadlessWorld scratch;
    fs::path dir = scratch.DataDir() / "stages";
    fs::create_directories(dir);
    fs::copy_file(Stages("square") / "stage_01.json", dir / "stage_01.json");
    {
        // Reading inside a lambda closes the input stream before the same file is opened for
        // writing.
        auto text = [&] {
            std::ifstream in(dir / "stage_01.json");
            return std::string(std::istreambuf_iterator<char>(in), {});
        }();
        // The replaced span runs from the key through the closing bracket, hence the + 1. Both
        // enemies now ask for state 2.
        auto at = text.find("\"FractionPosition\"");
        auto end = text.find(']', at);
        text.replace(at, end - at + 1, "\"FractionPosition\": [0, 2, 2]");
        std::ofstream(dir / "stage_01.json") << text;
    }
    // Several seeds, so that the result does not hang on one lucky draw.
    for (std::uint64_t seed = 1; seed <= 5; ++seed) {
        StageWorld w(dir, 0, false, seed);
        ASSERT_TRUE(w.manager);
        std::map<int, int> owners;
        for (Node* n : w.manager->Nodes) {
            ++owners[n->Fraction()];
        }
        EXPECT_EQ(owners[0], 1);
        EXPECT_EQ(owners[1], 1);
        EXPECT_EQ(owners[2], 1);
        // The first enemy keeps the contested state. With the player on node 0, the second has to
        // land on node 1 or 3.
        EXPECT_EQ(w.manager->Nodes[2]->Fraction(), 1);
    }
}

TEST(FractionCounts, EveryStageRecountsEveryKeyAndKeepsKeysOfEarlierStages) {
    FractionCountMap run;
    {
        StageWorld w(Stages("square"));
        auto& m = GameManager::FractionCount;
        EXPECT_EQ(m.Get(-1), 1);
        EXPECT_EQ(m.Get(0), 1);
        EXPECT_EQ(m.Get(1), 1);
        EXPECT_EQ(m.Get(2), 1);
        // A copy, because the static map starts afresh with the next world.
        run = m;
    }
    // A later stage with one enemy keeps key 2, with 0 (the map lives for the whole run; a
    // fresh headless world starts a fresh run, so the run's map is carried over by hand).
    bl::test::HeadlessWorld world;
    // Must follow the creation of the world, which would otherwise discard the map carried over.
    GameManager::FractionCount = run;
    Level::SetCurrent(world.GetEngine(), 0);
    GameplayOptions options;
    options.StagesDir = Stages("line");
    BuildGameplayScene(world.GetEngine(), options);
    world.Step();
    auto& m = GameManager::FractionCount;
    EXPECT_EQ(m.Get(2), 0);
    EXPECT_EQ(m.Get(1), 1);
    EXPECT_EQ(m.Get(-1), 1);
    std::vector<int> keys;
    for (auto& [k, v] : m.Entries()) {
        keys.push_back(k);
    }
    // Counting the entries proves that key 2 is really still there with 0, which Get alone might
    // not tell from an absent key. The four are -1, 0, 1 and 2.
    EXPECT_EQ(keys.size(), 4u);
}

TEST(Outfits, EveryFractionWearsItsOwnFlagAndACapturedNodeTakesItsNewOwnersOutfit) {
    StageWorld w(Stages("square"));
    const auto& nodes = w.manager->Nodes;
    // Compares sprite pointers, so equality means that both nodes show the very same sprite
    // object.
    auto flagOf = [](Node* n) { return n->SkinSprite()->Sprite.get(); };
    auto colourOf = [](Node* n) { return n->Region()->Tint; };
    EXPECT_NE(flagOf(nodes[0]), flagOf(nodes[3]));
    EXPECT_NE(flagOf(nodes[3]), flagOf(nodes[2]));
    EXPECT_NE(colourOf(nodes[0]), colourOf(nodes[1])) << "neutral regions wear the neutral colour";
    nodes[1]->FractionChange(0);
    EXPECT_EQ(flagOf(nodes[1]), flagOf(nodes[0]));
    EXPECT_EQ(colourOf(nodes[1]), colourOf(nodes[0]));
    EXPECT_EQ(nodes[1]->Hat(), nodes[0]->Hat());
    // A second capture shows that the outfit follows later owners too, not just the first one
    // after neutral.
    nodes[1]->FractionChange(2);
    EXPECT_EQ(flagOf(nodes[1]), flagOf(nodes[2]));
}

TEST(StageEnd, TakingTheLastEnemyNodeWinsOnceRaisesTheLevelAndRaisesOnWinAfterHalfASecond) {
    StageWorld w(Stages("line"), 4);
    int wins = 0, losses = 0;
    w.manager->OnWinEvent.AddListener([&] { ++wins; });
    w.manager->OnLoseEvent.AddListener([&] { ++losses; });
    // In this fixture node 0 is the player's, node 1 neutral and node 2 the only enemy's, so
    // taking node 2 decides the stage.
    Node* enemy = w.manager->Nodes[2];
    enemy->FractionChange(0);
    EXPECT_EQ(Level::Current(w.Engine()), 5) << "the counter is raised at once";
    EXPECT_EQ(w.world.Logged().Count("Win!"), 1);
    w.world.StepSeconds(0.4);
    EXPECT_EQ(wins, 0);
    w.manager->Nodes[1]->FractionChange(0);  // a second capture asks again
    // Now 0.6 seconds after the win, past the half-second wait. The capture at 0.4 must neither
    // restart that wait nor raise the level again.
    w.world.StepSeconds(0.2);
    EXPECT_EQ(wins, 1);
    // Long enough for a second win, had the capture at 0.4 started one, to show up at about 0.9.
    w.world.StepSeconds(2);
    EXPECT_EQ(wins, 1) << "won only once";
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(Level::Current(w.Engine()), 5);
    EXPECT_EQ(w.world.Logged().Count("Current level: 5"), 1);
}

TEST(StageEnd, LosingTheLastPlayerNodeLosesAndKeepsTheLevel) {
    StageWorld w(Stages("line"), 2);
    int losses = 0;
    w.manager->OnLoseEvent.AddListener([&] { ++losses; });
    // The neutral node is still free, yet the stage is lost as soon as the player owns nothing.
    w.manager->Nodes[0]->FractionChange(1);
    w.world.StepSeconds(0.6);
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(Level::Current(w.Engine()), 2);
    EXPECT_EQ(w.world.Logged().Count("Lose!"), 1);
}

// A loss reports "level_finish" after its half-second wait and after the defeat screen's event;
// a win reports it at once, before the wait.
TEST(StageEnd, ALossReportsTheLevelFinishAfterTheWaitAndTheLoseEventAWinBeforeTheWait) {
    struct Case {
        bool win;
    };
    for (auto c : std::vector<Case>{{false}, {true}}) {
        SCOPED_TRACE(c.win);
        StageWorld w(Stages("line"), 2);
        // Counts the reports in the analytics log on disk. The buffer is sent first, so events
        // still held in memory are not missed.
        auto finishes = [&] {
            auto& appMetrica = bl::AnalyticsClients::Of(w.Engine()).AppMetrica();
            appMetrica.SendEventsBuffer();
            auto log = bl::ReadAnalyticsLog(w.world.DataDir() / bl::AppMetrica::c_file_name);
            return std::count_if(log.Records.begin(), log.Records.end(),
                                 [](const auto& r) { return r.Name == "level_finish"; });
        };
        // Holds the count seen each time an end event runs. Comparing it with a one-element list
        // also proves that exactly one such event ran: {1} for a win, {0} for a loss.
        std::vector<long> atEvent;
        w.manager->OnLoseEvent.AddListener([&] { atEvent.push_back(finishes()); });
        w.manager->OnWinEvent.AddListener([&] { atEvent.push_back(finishes()); });
        if (c.win) {
            w.manager->Nodes[2]->FractionChange(0);
        } else {
            w.manager->Nodes[0]->FractionChange(1);
        }
        EXPECT_EQ(finishes(), c.win ? 1 : 0);
        w.world.StepSeconds(0.4);
        EXPECT_EQ(finishes(), c.win ? 1 : 0) << "during the wait";
        w.world.StepSeconds(0.2);
        EXPECT_EQ(atEvent, std::vector<long>{c.win ? 1 : 0}) << "when the end screen's event runs";
        EXPECT_EQ(finishes(), 1);
    }
}

TEST(StageEnd, AnEnemyUnitStillFlyingDelaysTheWinUntilAReCheckFindsNone) {
    StageWorld w(Stages("line"));
    int wins = 0;
    w.manager->OnWinEvent.AddListener([&] { ++wins; });
    Node* enemy = w.manager->Nodes[2];
    Node* neutral = w.manager->Nodes[1];
    enemy->SendUnitsTo(*neutral);  // 9 enemy units towards the middle, 1 unit apart
    // Lets the units set off before their node changes hands, leaving enemy units in the air but
    // no enemy node.
    w.world.StepSeconds(0.1);
    enemy->FractionChange(0);
    // Twice the usual half-second wait, so a win that ignored the flying units would have been
    // raised by now.
    w.world.StepSeconds(1.0);
    EXPECT_EQ(wins, 0) << "enemy units are still in flight";
    EXPECT_FALSE(w.manager->IsStageEnd());
    w.world.StepSeconds(5);
    EXPECT_EQ(wins, 1) << "the first re-check with no enemy unit active wins";
}

TEST(FullStage, TheBotPlaysTheFirstShippedStageToAWin) {
    StageWorld w({}, 0, true, 7);
    int wins = 0, losses = 0;
    w.manager->OnWinEvent.AddListener([&] { ++wins; });
    w.manager->OnLoseEvent.AddListener([&] { ++losses; });
    // Stops at the first result; the limit of 240 simulated seconds keeps an undecided battle from
    // running forever.
    for (int second = 0; second < 240 && wins + losses == 0; ++second) {
        w.world.StepSeconds(1);
    }
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(losses, 0);
    EXPECT_EQ(Level::Current(w.Engine()), 1);
}

TEST(FullStage, APlayerWhoKeepsEmptyingItsNodeIntoTheEnemyLosesToTheAi) {
    StageWorld w(Stages("line"), 3, false, 7);
    // The stage is already built, so these values replace the balance it started with and the
    // outcome does not depend on its row.
    GameManager::CurrentBalance.EnemyAgression = 1;
    GameManager::CurrentBalance.EnemyToPlayerAgression = 1;
    GameManager::CurrentBalance.CanKillPlayer = true;
    int losses = 0, wins = 0;
    w.manager->OnLoseEvent.AddListener([&] { ++losses; });
    w.manager->OnWinEvent.AddListener([&] { ++wins; });
    Node* player = w.manager->Nodes[0];
    Node* enemy = w.manager->Nodes[2];
    for (int second = 0; second < 120 && losses + wins == 0; ++second) {
        // Once the node is captured, sending from it would move the enemy's units, so the player's
        // orders stop there.
        if (player->Fraction() == 0) {
            player->SendUnitsTo(*enemy);
        }
        w.world.StepSeconds(1);
    }
    EXPECT_EQ(losses, 1);
    EXPECT_EQ(wins, 0);
    EXPECT_EQ(Level::Current(w.Engine()), 3) << "a loss keeps the level";
}

}  // namespace
