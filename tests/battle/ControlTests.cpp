// Player control through the real pointer path: press, drag across nodes, release.

#include <gtest/gtest.h>

#include "battle/ControlSystem.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "battle/Node.h"
#include "battle/PoolUnits.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/Services.h"
#include "scenes/GameplayScene.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

// Four states in a row; the player owns the first three once the stage has settled.
struct DragWorld {
    bl::test::HeadlessWorld world;
    GameManager* manager = nullptr;

    DragWorld() {
        GameManager::ResetStatics();
        bl::Engine& engine = world.GetEngine();
        Level::SetCurrent(engine, 1);  // no tutorial hand
        GameplayOptions options;
        options.StagesDir = std::filesystem::path(BLOBLANDS_TEST_FIXTURES) / "battle" / "row";
        BuildGameplayScene(engine, options);
        world.Step();
        manager = engine.FindObjectOfType<GameManager>();
        for (int i : {1, 2}) {
            manager->Nodes[static_cast<std::size_t>(i)]->SetFraction(0);
        }
        world.StepSeconds(3.2);  // the camera intro is over
    }
    Node& At(int i) { return *manager->Nodes[static_cast<std::size_t>(i)]; }
    bl::Vec2 Screen(int node) {
        bl::Camera* camera = world.GetEngine().Render().MainCamera();
        return camera->WorldToScreenPoint({At(node).WorldPosition(), 0}).xy();
    }
    // Presses on the first node, passes over the others, releases on the last.
    void Drag(std::initializer_list<int> path) {
        auto it = path.begin();
        world.PointerDown(Screen(*it));
        for (++it; it != path.end(); ++it) {
            world.PointerMove(Screen(*it));
        }
        world.PointerUp(Screen(*(path.end() - 1)));
    }
    int Sent() { return PoolUnits::Current()->SentBy(0); }
};

TEST(Control, ADragAcrossSeveralOwnNodesSendsFromEachToTheNodeUnderTheRelease) {
    DragWorld w;
    int counts[] = {w.At(0).UnitCount(), w.At(1).UnitCount(), w.At(2).UnitCount()};
    w.Drag({0, 1, 2, 3});
    w.world.Step();
    EXPECT_LT(w.At(0).UnitCount(), counts[0]);
    EXPECT_LT(w.At(1).UnitCount(), counts[1]);
    EXPECT_LT(w.At(2).UnitCount(), counts[2]);
    EXPECT_EQ(w.Sent(), 3) << "the first unit of each of the three sources leaves at once";
}

TEST(Control, ReleasingOnASelectedNodeSendsFromTheOthersOnly) {
    DragWorld w;
    int middle = w.At(1).UnitCount();
    w.Drag({0, 1, 2, 1});
    w.world.Step();
    EXPECT_EQ(w.Sent(), 2);
    EXPECT_GE(w.At(1).UnitCount(), middle) << "the second node sends nothing";
}

TEST(Control, ReleasingOverEmptyGroundOrPressingOnAForeignNodeSendsNothing) {
    DragWorld w;
    w.world.PointerDown(w.Screen(0));
    w.world.PointerMove({270, 900});
    w.world.PointerUp({270, 900});
    w.Drag({3, 0});
    w.world.Step();
    EXPECT_EQ(w.Sent(), 0);
}

TEST(Control, ANodeCapturedDuringTheDragLeavesTheSelection) {
    DragWorld w;
    w.world.PointerDown(w.Screen(0));
    w.world.PointerMove(w.Screen(1));
    w.At(0).FractionChange(3);
    w.world.PointerMove(w.Screen(2));
    w.world.PointerUp(w.Screen(3));
    w.world.Step();
    EXPECT_EQ(w.Sent(), 2) << "only nodes 1 and 2 send";
}

TEST(Control, TheArrowRingFailsWithOutOfUnitsWhenEveryLineIsInUse) {
    bl::test::HeadlessWorld world;
    auto& pool = world.GetEngine().CreateObject("ArrowPool").AddComponent<ArrowPool>();
    pool._arrowCount = 2;
    pool.GetLocalLine();
    pool.GetLocalLine();
    try {
        pool.GetLocalLine();
        FAIL() << "a third line from a ring of two";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Out of Units");
    }
}

}  // namespace
