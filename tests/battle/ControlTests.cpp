// Player control through the real pointer path: press, drag across nodes, release.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "battle/ArrowPool.h"
#include "battle/BattleTemplates.h"
#include "battle/ControlSystem.h"
#include "battle/GameManager.h"
#include "battle/MissedArrow.h"
#include "battle/MultiControlSystem.h"
#include "battle/Node.h"
#include "battle/Pointing.h"
#include "battle/PoolUnits.h"
#include "model/Level.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "scenes/GameplayScene.h"
#include "tests/fixtures/HeadlessWorld.h"
#include "tests/fixtures/UiDriver.h"

namespace {

// Four states in a row; the player owns the first three once the stage has settled.
struct DragWorld {
    bl::test::HeadlessWorld world;
    GameManager* manager = nullptr;

    // `battleFile`: the battle settings, which choose the control; empty: the shipped ones.
    explicit DragWorld(const std::filesystem::path& battleFile = {}) {
        bl::Engine& engine = world.GetEngine();
        Level::SetCurrent(engine, 1);  // no tutorial hand
        GameplayOptions options;
        options.StagesDir = std::filesystem::path(BLOBLANDS_TEST_FIXTURES) / "battle" / "row";
        options.BattleFile = battleFile;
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

// Both drag controls, as the battle settings choose them.
struct ControlChoice {
    const char* name;
    std::filesystem::path battleFile;
    bool multi;  // the multi-select control
};
std::vector<ControlChoice> BothControls() {
    return {{"shipped settings: multi-select", {}, true},
            {"single drag",
             std::filesystem::path(BLOBLANDS_TEST_FIXTURES) / "battle" / "controls" / "single.json",
             false}};
}

TEST(Control, ADragAcrossSeveralOwnNodesSendsFromEachToTheNodeUnderTheRelease) {
    DragWorld w;
    // The counts are taken before the drag because each source is compared with its own earlier
    // value.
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
    // The pointer passes over node 1 to select it, goes on to node 2 and comes back, so node 1 is
    // both a source and the target.
    w.Drag({0, 1, 2, 1});
    w.world.Step();
    EXPECT_EQ(w.Sent(), 2);
    // The check is not for equality, since an owned node may grow while the drag is under way.
    EXPECT_GE(w.At(1).UnitCount(), middle) << "the second node sends nothing";
}

TEST(Control, ReleasingOverEmptyGroundOrPressingOnAForeignNodeSendsNothing) {
    DragWorld w;
    w.world.PointerDown(w.Screen(0));
    w.world.PointerMove({270, 900});
    w.world.PointerUp({270, 900});
    // Node 3 is the only one DragWorld does not hand to the player, so this drag starts on foreign
    // ground although it ends on an own node.
    w.Drag({3, 0});
    w.world.Step();
    EXPECT_EQ(w.Sent(), 0);
}

// A press belongs to where it began until it is let go: one begun on the speed button never
// selects the bases it is dragged over, and a release over the button sends nothing.
TEST(Control, APressBegunOnAButtonStaysTheButtonsAndAReleaseOnAButtonSendsNothing) {
    enum class At { Button, OwnBase, OtherOwnBase, Target };
    struct Case {
        const char* name;
        At press;
        At release;
        bool sends;
        bool clicks;
        bool quick = false;  // the pointer leaves the press point within the press's frame
    };
    const Case cases[] = {
        {"button, quickly off it, to a foreign base", At::Button, At::Target, false, false, true},
        {"button to a foreign base, over an own one", At::Button, At::Target, false, false},
        {"button to an own base", At::Button, At::OtherOwnBase, false, false},
        {"button to the button", At::Button, At::Button, false, true},
        {"own base to the button", At::OwnBase, At::Button, false, false},
        {"own base to a foreign base", At::OwnBase, At::Target, true, false},
        {"own base to another own base", At::OwnBase, At::OtherOwnBase, true, false},
    };
    for (const ControlChoice& choice : BothControls()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(choice.name) + ": " + c.name);
            DragWorld w(choice.battleFile);
            bl::GameObject* button = w.world.GetEngine().Find("SpeedButton");
            ASSERT_NE(button, nullptr);
            auto label = [&] {
                return button->FindChild("Label")->GetComponent<bl::ui::Text>()->String;
            };
            std::string before = label();
            // Off the button's centre, as a thumb lands.
            bl::Vec2 onButton = bl::test::CentreOf(w.world, "SpeedButton") + bl::Vec2{14, -9};
            auto where = [&](At at) {
                switch (at) {
                    case At::Button:
                        return onButton;
                    case At::OwnBase:
                        return w.Screen(0);
                    case At::OtherOwnBase:
                        return w.Screen(1);
                    case At::Target:
                        return w.Screen(3);
                }
                return bl::Vec2{};
            };
            if (c.quick) {
                w.world.GetBackend().QueuePointerDown(where(c.press));
                w.world.GetBackend().QueuePointerMove(w.Screen(2));
                w.world.Step();
            } else {
                w.world.PointerDown(where(c.press));
            }
            w.world.PointerMove(w.Screen(2));  // over an own base on the way
            w.world.PointerMove(where(c.release));
            w.world.PointerUp(where(c.release));
            w.world.Step();
            EXPECT_EQ(w.Sent() > 0, c.sends) << w.Sent();
            EXPECT_EQ(label() != before, c.clicks) << label();
        }
    }
}

// The arrows shown by the arrow pool, with their first point's colour.
std::vector<bl::LineRenderer*> ShownArrows(bl::Engine& engine) {
    std::vector<bl::LineRenderer*> shown;
    // The search is narrowed by the whole parent chain's active state, so a line under an inactive
    // parent does not count as shown.
    for (auto* line : engine.FindObjectsOfType<bl::LineRenderer>()) {
        if (line->GetGameObject().ActiveInHierarchy()) {
            shown.push_back(line);
        }
    }
    return shown;
}

TEST(Control, TheBattleSettingsChooseTheControlAndTheSceneWiresEitherTheSameWay) {
    for (const ControlChoice& choice : BothControls()) {
        SCOPED_TRACE(choice.name);
        DragWorld w(choice.battleFile);
        bl::GameObject* object = w.world.GetEngine().Find("Control");
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetComponent<MultiControlSystem>() != nullptr, choice.multi);
        EXPECT_EQ(object->GetComponent<ControlSystem>() != nullptr, !choice.multi);
        auto misses = [&] {
            int n = 0;
            for (const auto& played : w.world.GetBackend().Recorded().History()) {
                n += played.clip.find("miss") != std::string::npos;
            }
            return n;
        };

        // Pick reach from the settings: a press just off the drawn ball still takes the node.
        bl::Vec2 offBall = w.Screen(0) + bl::Vec2{0, 18};
        w.world.PointerDown(offBall);
        w.world.PointerMove(w.Screen(3));
        w.world.PointerUp(w.Screen(3));
        w.world.Step();
        EXPECT_EQ(w.Sent(), 1);
        EXPECT_GT(w.At(0).Sending(), 0);

        // Let go over nothing: the miss sound.
        w.world.PointerDown(w.Screen(1));
        w.world.PointerMove({270, 900});
        w.world.PointerUp({270, 900});
        EXPECT_EQ(misses(), 1);

        // A pause mid-drag lets the drag go: its release sends nothing, even once resumed.
        auto pressP = [&] {
            w.world.GetBackend().QueueKeyDown(bl::Key::P);
            w.world.Step();
            w.world.GetBackend().QueueKeyUp(bl::Key::P);
            w.world.Step();
        };
        w.world.PointerDown(w.Screen(2));
        pressP();
        w.world.PointerMove(w.Screen(3));
        w.world.PointerUp(w.Screen(3));
        pressP();
        w.world.StepSeconds(MissedArrow::c_seconds);
        EXPECT_TRUE(ShownArrows(w.world.GetEngine()).empty()) << "no arrow left from the drag";
        // The next drag starts afresh from where it is pressed.
        w.Drag({1, 3});
        w.world.Step();
        EXPECT_GT(w.At(1).Sending(), 0);
        EXPECT_EQ(w.At(2).Sending(), 0);
        EXPECT_EQ(misses(), 1) << "a cancelled drag is no miss";
    }
}

TEST(Control, ADragLetGoOverNothingAnswersWithItsArrowsShrinkingBackInRedAndASound) {
    DragWorld w;
    bl::Engine& engine = w.world.GetEngine();
    // The recorded history keeps growing, so this counts all miss sounds since the world began.
    // That is why the last check still expects 1 and not 0.
    auto misses = [&] {
        int n = 0;
        for (const auto& played : w.world.GetBackend().Recorded().History()) {
            n += played.clip.find("miss") != std::string::npos;
        }
        return n;
    };
    w.world.PointerDown(w.Screen(0));
    w.world.PointerMove(w.Screen(1));
    w.world.PointerMove({270, 900});
    w.world.PointerUp({270, 900});
    EXPECT_EQ(w.Sent(), 0);
    auto shown = ShownArrows(engine);
    // Nodes 0 and 1 were both selected, which gives one arrow each. The size is asserted first
    // because the lines below index into the list.
    ASSERT_EQ(shown.size(), 2u) << "both arrows stay to answer";
    // The length is the distance between the first and last points, kept as a plain number since
    // the same line object is changed by later frames.
    float length = (shown[0]->Positions.back() - shown[0]->Positions.front()).xy().Magnitude();
    EXPECT_GT(shown[0]->StartColor.r, 0.8f);
    EXPECT_LT(shown[0]->StartColor.g, 0.4f) << "red";
    EXPECT_EQ(misses(), 1);
    w.world.Step(6);
    shown = ShownArrows(engine);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_LT((shown[0]->Positions.back() - shown[0]->Positions.front()).xy().Magnitude(), length)
        << "shrinking back to its source";
    EXPECT_LT(shown[0]->StartColor.a, 0.95f) << "fading";

    // A new drag right away works as ever and leaves the fading arrows alone.
    w.Drag({2, 3});
    w.world.Step();
    EXPECT_EQ(w.Sent(), 1);
    // The missed arrows have already aged through the six steps and the new drag, so waiting the
    // full duration on top is sure to outlast them.
    w.world.StepSeconds(MissedArrow::c_seconds);
    EXPECT_TRUE(ShownArrows(engine).empty()) << "every arrow back in the pool";
    // Passing true also returns inactive objects, which is needed here because the arrows have
    // just been put away and a plain search would find none.
    for (auto* line : engine.FindObjectsOfType<bl::LineRenderer>(true)) {
        // Equal red and green is enough to tell the tint is gone: a missed arrow has red above 0.8
        // and green below 0.4.
        EXPECT_EQ(line->StartColor.g, line->StartColor.r) << "the pool's lines are white again";
    }
    EXPECT_EQ(misses(), 1) << "a drag that lands sounds no miss";
}

TEST(Control, AnArrowStillAnsweringAMissIsLentAgainWhenTheRingComesRound) {
    bl::test::HeadlessWorld world;
    auto& pool = world.GetEngine().CreateObject("ArrowPool").AddComponent<ArrowPool>();
    pool.LineTemplate = ArrowTemplate();
    // The ring size is set before the first line is asked for. With two lines, the third request
    // comes round to the first one again.
    pool._arrowCount = 2;
    bl::LineRenderer& first = pool.GetLocalLine();
    // Playing the miss is what makes this line available again while it is still showing. Without
    // it the third request would throw, as the last test in the file shows.
    MissedArrow::Play(first);
    pool.GetLocalLine();
    bl::LineRenderer& again = pool.GetLocalLine();
    EXPECT_EQ(&again, &first);
    // Ending the miss early must not leave the line switched off, or the new borrower would draw
    // nothing.
    EXPECT_TRUE(again.GetGameObject().ActiveSelf());
    EXPECT_EQ(again.StartColor.g, again.StartColor.r) << "its own colours back";
}

TEST(Control, ANodeCapturedDuringTheDragLeavesTheSelection) {
    DragWorld w;
    w.world.PointerDown(w.Screen(0));
    w.world.PointerMove(w.Screen(1));
    // Node 0 was selected by the press and changes hands with the pointer still down. The drag
    // itself goes on: node 2 is added afterwards and node 3 still receives the order.
    w.At(0).FractionChange(3);
    w.world.PointerMove(w.Screen(2));
    w.world.PointerUp(w.Screen(3));
    w.world.Step();
    EXPECT_EQ(w.Sent(), 2) << "only nodes 1 and 2 send";
}

// An arrow taken away mid-drag (destroyed by whatever owned it) is never read again: the drag
// still sends what the player selected, and the multi-select lends the nodes new arrows.
TEST(Control, ArrowsDestroyedMidDragLeaveTheSelectionWhole) {
    for (const ControlChoice& choice : BothControls()) {
        SCOPED_TRACE(choice.name);
        DragWorld w(choice.battleFile);
        bl::Engine& engine = w.world.GetEngine();
        w.world.PointerDown(w.Screen(0));
        w.world.PointerMove(w.Screen(1));
        std::vector<bl::LineRenderer*> shown = ShownArrows(engine);
        ASSERT_EQ(shown.size(), choice.multi ? 2u : 1u);
        for (bl::LineRenderer* arrow : shown) {
            engine.Destroy(arrow->GetGameObject());
        }
        w.world.Step();
        w.world.PointerMove(w.Screen(2));
        EXPECT_EQ(ShownArrows(engine).size(), choice.multi ? 3u : 0u);
        w.world.PointerUp(w.Screen(3));
        w.world.Step();
        EXPECT_EQ(w.Sent(), choice.multi ? 3 : 1);
        EXPECT_EQ(w.world.Logged().Count(bl::LogLevel::Error), 0);
    }
}

// Every arrow of the ring in use: the node pressed is not selected (the ring says so), the
// frames after it go on, and a drag once lines are free again sends.
TEST(Control, AnArrowRingInUseSelectsNothingAndTheNextDragStillSends) {
    DragWorld w;
    bl::Engine& engine = w.world.GetEngine();
    std::vector<bl::LineRenderer*> taken;
    for (int i = 0; i < 60; ++i) {
        taken.push_back(&ArrowPool::GetLine(engine));
    }
    w.Drag({0, 1, 3});
    w.world.Step(2);
    EXPECT_GT(w.world.Logged().Count("Out of Units"), 0);
    EXPECT_EQ(w.Sent(), 0);
    for (bl::LineRenderer* line : taken) {
        line->GetGameObject().SetActive(false);
    }
    w.Drag({0, 1, 3});
    w.world.Step();
    EXPECT_EQ(w.Sent(), 2);
}

TEST(Control, TheArrowRingMakesALineAgainWhereOneWasDestroyed) {
    bl::test::HeadlessWorld world;
    auto& pool = world.GetEngine().CreateObject("ArrowPool").AddComponent<ArrowPool>();
    pool.LineTemplate = ArrowTemplate();
    pool._arrowCount = 2;
    bl::LineRenderer& lent = pool.GetLocalLine();
    world.GetEngine().Destroy(lent.GetGameObject());
    world.Step();
    pool.GetLocalLine();
    bl::LineRenderer& again = pool.GetLocalLine();
    EXPECT_TRUE(again.GetGameObject().ActiveSelf());
    EXPECT_EQ(again.GetGameObject().GetTransform().Parent(), &pool.GetTransform());
    EXPECT_EQ(world.GetEngine().FindObjectsOfType<bl::LineRenderer>().size(), 2u);
}

// World units per logical screen pixel through the main camera.
float WorldPerPixel(bl::Engine& engine) {
    bl::Camera* camera = engine.Render().MainCamera();
    // Two points one pixel apart are unprojected and subtracted, so the camera's position cancels
    // out and only its scale remains. If they land 0.02 units apart, a 22 px reach is 0.44 units.
    return (camera->ScreenToWorldPoint({1, 0, 0}) - camera->ScreenToWorldPoint({}))
        .xy()
        .Magnitude();
}

TEST(Control, ANodePicksWithinItsDrawnBallPlusAMarginAndNeverWithinLessThan44PixelsAcross) {
    DragWorld w;
    bl::Engine& engine = w.world.GetEngine();
    Node& node = w.At(3);
    const auto* collider = node.GetGameObject().GetComponent<bl::CircleCollider2D>();
    ASSERT_TRUE(collider);
    enum class Rule { BallAndMargin, Collider, Floor };
    struct Case {
        float zoom;  // orthographic size of the camera
        int count;   // the ball grows with it
        Rule rule;   // what sets the reach
    };
    // Each row makes a different term of the maximum win. A large ball seen close up sets its own
    // reach, an empty node falls back on its collider, and zooming out shrinks both below the
    // fixed floor.
    for (const Case& c : std::vector<Case>{
             {3, 50, Rule::BallAndMargin}, {3, 0, Rule::Collider}, {10, 0, Rule::Floor}}) {
        engine.Render().MainCamera()->OrthographicSize = c.zoom;
        node.SetUnitCount(c.count);
        // The scale must be measured after the zoom has changed, since the pixel sizes below are
        // all derived from it.
        float perPixel = WorldPerPixel(engine);
        float ballPx = node.DrawnRadius() / perPixel;
        float colliderPx = collider->WorldRadius() / perPixel;
        ASSERT_GT(ballPx, 3) << "the ball has its picture";
        // The reach is the largest of three: the ball plus 10 px, the collider, and 22 px, which
        // is half of 44. A ball of 20 px gives 30; a ball of 8 px with a collider of 15 px gives
        // 22.
        float reachPx = std::max({ballPx + 10, 22.0f, colliderPx});
        // Comparing floats with == is sound here because max returns one of its arguments
        // unchanged. The check on the rule guards the table itself: if sizes change so that
        // another term wins, the row fails and does not quietly test the wrong case.
        Rule rule = reachPx == 22.0f        ? Rule::Floor
                    : reachPx == colliderPx ? Rule::Collider
                                            : Rule::BallAndMargin;
        EXPECT_EQ(rule, c.rule) << "zoom " << c.zoom << " count " << c.count;
        // Above and below the node: the row's neighbours lie to the sides.
        for (float dir : {1.0f, -1.0f}) {
            bl::Vec2 centre = node.WorldPosition();
            // The probes sit 1.5 px either side of the edge, which leaves room for rounding. For a
            // reach of 22 px they are 20.5 and 23.5 px from the centre.
            bl::Vec2 in = centre + bl::Vec2{0, dir * (reachPx - 1.5f) * perPixel};
            bl::Vec2 out = centre + bl::Vec2{0, dir * (reachPx + 1.5f) * perPixel};
            EXPECT_EQ(PickNode(engine, in), &node) << "zoom " << c.zoom << " count " << c.count;
            EXPECT_NE(PickNode(engine, out), &node) << "zoom " << c.zoom << " count " << c.count;
        }
    }
}

TEST(Control, WhereTwoPickAreasMeetTheNearerBallWins) {
    DragWorld w;
    bl::Engine& engine = w.world.GetEngine();
    engine.Render().MainCamera()->OrthographicSize = 10;  // reaches of 22 px overlap
    bl::Vec2 a = w.At(1).WorldPosition(), b = w.At(2).WorldPosition();
    // Both probes lie between the two nodes, just either side of the midpoint, so a rule that took
    // the first node found would fail one of them.
    EXPECT_EQ(PickNode(engine, a + (b - a) * 0.45f), &w.At(1));
    EXPECT_EQ(PickNode(engine, a + (b - a) * 0.55f), &w.At(2));
}

TEST(Control, AFlickTakesItsSourceWhereThePressLandedNotWhereThePointerIsAtTheFramesEnd) {
    DragWorld w;
    auto& backend = w.world.GetBackend();
    // Press, leave and let go on the target, all inside one frame.
    backend.QueuePointerDown(w.Screen(0));
    backend.QueuePointerMove({270, 900});
    backend.QueuePointerMove(w.Screen(3));
    backend.QueuePointerUp(w.Screen(3));
    w.world.Step();
    w.world.Step();
    EXPECT_EQ(w.Sent(), 1);
    // The press frame ends elsewhere (over the share bar at the top, even); the release comes
    // frames later on the target: the node where the press landed sends.
    EXPECT_EQ(w.At(1).Sending(), 0);
    backend.QueuePointerDown(w.Screen(1));
    backend.QueuePointerMove({270, 900});
    w.world.Step();
    w.world.PointerMove({300, 880});
    w.world.PointerUp(w.Screen(3));
    w.world.Step();
    EXPECT_EQ(w.At(1).Sending(), 1);
}

TEST(Control, TheReleaseTakesItsTargetWhereThePointerWasLetGo) {
    DragWorld w;
    auto& backend = w.world.GetBackend();
    w.world.PointerDown(w.Screen(0));
    w.world.PointerMove({270, 900});
    // The pointer reaches the target and is let go before the frame ends; it then hovers off.
    backend.QueuePointerMove(w.Screen(3));
    backend.QueuePointerUp(w.Screen(3));
    backend.QueuePointerMove({270, 900});
    w.world.Step();
    w.world.Step();
    EXPECT_EQ(w.Sent(), 1);
}

// The levels of the first shipped stage, of the one seen from farthest (the smallest balls) and
// of the one with the most states (stage files in load order; level n plays stage n).
std::vector<int> FirstAndLargestLevels() {
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(BLOBLANDS_DATA) / "stages")) {
        if (entry.path().extension() == ".json") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no guaranteed order, while the index in this list has to match the
    // level number.
    std::sort(files.begin(), files.end());
    int widest = 0, most = 0;
    double widestSize = 0;
    std::size_t mostStates = 0;
    for (std::size_t i = 0; i < files.size(); ++i) {
        std::ifstream in(files[i]);
        // With exceptions turned off, a broken file yields a discarded value and does not throw.
        nlohmann::json stage = nlohmann::json::parse(in, nullptr, false);
        if (stage.is_discarded()) {
            // Skipping still advances i, so the later files keep their level numbers.
            continue;
        }
        double size = stage.value("ScreenSize", 0.0);
        std::size_t states = stage.contains("States") ? stage["States"].size() : 0;
        // The strict comparison keeps the earliest stage on a tie, and a stage without a size
        // counts as 0 and cannot win.
        if (size > widestSize) {
            widestSize = size, widest = static_cast<int>(i);
        }
        if (states > mostStates) {
            mostStates = states, most = static_cast<int>(i);
        }
    }
    // The entries may coincide, in which case the same level is simply played twice.
    return {0, widest, most};
}

// As a player meets a shipped stage: presses and releases well off the ball's centre, in
// several directions, both as a careful drag and as a flick inside one frame.
TEST(Control, OffCentrePressAndReleaseSendOnTheFirstAndTheLargestShippedStage) {
    std::vector<int> levels = FirstAndLargestLevels();
    // If no stage could be read, the index would stay at its starting value of 0, and the loop
    // below would quietly test the first level three times.
    ASSERT_GT(levels[1], 0) << "the stages are read";
    for (int level : levels) {
        GameManager::ResetStatics();
        bl::test::HeadlessWorld world(1.0 / 60, 3);
        bl::Engine& engine = world.GetEngine();
        Level::SetCurrent(engine, level);
        BuildGameplayScene(engine, GameplayOptions{});
        world.Step();
        auto* manager = engine.FindObjectOfType<GameManager>();
        ASSERT_TRUE(manager);
        world.StepSeconds(3.2);  // the camera intro is over
        Node* source = nullptr;
        for (Node* n : manager->Nodes) {
            // The old value is kept when a node is not the player's, so the last player node in
            // the list becomes the source.
            source = n->Fraction() == 0 ? n : source;
        }
        ASSERT_TRUE(source) << "level " << level;
        Node* target = nullptr;
        for (Node* n : manager->Nodes) {
            auto d = [&](Node* m) {
                return (m->WorldPosition() - source->WorldPosition()).Magnitude();
            };
            // The target is the nearest other node, whoever owns it. The first candidate is
            // accepted without a distance, since there is nothing to compare it with yet.
            if (n != source && (!target || d(n) < d(target))) {
                target = n;
            }
        }
        bl::Camera* camera = engine.Render().MainCamera();
        auto screen = [&](Node& node, float degrees) {
            float a = degrees * 3.14159265f / 180;
            // The point lies at 80% of the drawn radius, inside the ball but well off centre. With
            // a radius of 1 and 60 degrees it is (0.4, 0.69) from the centre.
            bl::Vec2 at = node.WorldPosition() +
                          bl::Vec2{std::cos(a), std::sin(a)} * (0.8f * node.DrawnRadius());
            return camera->WorldToScreenPoint({at, 0}).xy();
        };
        auto& backend = world.GetBackend();
        for (float degrees : {0.0f, 60.0f, 135.0f, 200.0f, 270.0f, 315.0f}) {
            for (bool flick : {false, true}) {
                // The source is refilled for each try, because the sends of earlier rounds would
                // otherwise drain it.
                source->SetUnitCount(40);
                int before = PoolUnits::Current()->SentBy(0);
                // The release is on the side opposite to the press: 60 degrees on the source pairs
                // with 240 on the target.
                bl::Vec2 from = screen(*source, degrees), to = screen(*target, degrees + 180);
                if (flick) {
                    backend.QueuePointerDown(from);
                    backend.QueuePointerMove((from + to) * 0.5f);
                    backend.QueuePointerUp(to);
                    world.Step();
                } else {
                    world.PointerDown(from);
                    // The moves fall at one third and two thirds of the way. From x = 0 to x = 90
                    // they are at 30 and 60.
                    world.PointerMove((from * 2 + to) / 3);
                    world.PointerMove((from + to * 2) / 3);
                    world.PointerMove(to);
                    world.PointerUp(to);
                }
                world.Step();
                // Units leave over time, so the rise since this try began is checked and not an
                // exact number.
                EXPECT_GT(PoolUnits::Current()->SentBy(0), before)
                    << "level " << level + 1 << ", " << degrees << " degrees"
                    << (flick ? ", a flick" : ", a drag");
            }
        }
    }
}

TEST(Control, TheArrowRingFailsWithOutOfUnitsWhenEveryLineIsInUse) {
    bl::test::HeadlessWorld world;
    auto& pool = world.GetEngine().CreateObject("ArrowPool").AddComponent<ArrowPool>();
    pool._arrowCount = 2;
    // Neither line is given back or plays a miss, so both stay in use and the ring has nothing
    // left to lend.
    pool.GetLocalLine();
    pool.GetLocalLine();
    try {
        pool.GetLocalLine();
        // This line is reached only when the third request did not throw, so a silent success is
        // reported as a failure too.
        FAIL() << "a third line from a ring of two";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Out of Units");
    }
}

}  // namespace
