// Nodes grow, send, receive and fall; units fly, stop each other and vanish.

#include <gtest/gtest.h>

#include "battle/StaticNodeSetAnimation.h"
#include "model/Keys.h"
#include "platform/render/Animator.h"
#include "tests/battle/BattleFixture.h"

namespace {

TEST(Sending, ANodeKeepsOneUnitAndSendsOneEvery70Milliseconds) {
    struct Case {
        int units;
        int wantSent;
    };
    for (const Case& c : std::vector<Case>{{1, 0}, {2, 1}, {10, 9}}) {
        Battlefield f;
        Node& from = f.AddNode({-2, 0}, 0, c.units);
        Node& to = f.AddNode({2, 0}, -1, 10);
        f.world.Step();
        from.SendUnitsTo(to);
        EXPECT_EQ(from.NodeAnimator()->TriggerCount("Attack"), 1) << c.units;
        EXPECT_EQ(f.ActiveUnits(0), c.units > 1 ? 1 : 0) << "the first unit leaves at once";
        f.Seconds(0.57);  // first at once, then a wait of 0.07 s between two
        EXPECT_EQ(f.ActiveUnits(0), c.wantSent) << c.units;
        EXPECT_EQ(from.UnitCount(), c.units - c.wantSent);
        f.Seconds(0.2);
        EXPECT_EQ(from.Sending(), 0) << "a routine that has sent what it could is over";
    }
}

TEST(Flight, AUnitCrossesOneWorldUnitInAboutTwoSecondsAndReinforces) {
    Battlefield f;
    Node& from = f.AddNode({0, 0}, 0, 2);
    Node& to = f.AddNode({1, 0}, 0, 50);  // full: it does not grow meanwhile
    f.world.Step();
    from.SendUnitsTo(to);
    f.Seconds(1.8);
    EXPECT_EQ(to.UnitCount(), 50) << "0.8 units of flight at 0.4 a second take 2 s";
    f.Seconds(0.4);
    EXPECT_EQ(to.UnitCount(), 51);
    EXPECT_EQ(f.ActiveUnits(0), 0) << "a reinforcing unit vanishes on arrival";
}

TEST(Arrivals, HostileUnitsWoundAndTheOneThatReachesZeroCaptures) {
    struct Case {
        int defenders;
        int attackers;
        int wantUnits;
        int wantFraction;
    };
    for (const Case& c :
         std::vector<Case>{{3, 2, 1, 2}, {3, 3, 0, 0}, {3, 5, 2, 0}, {0, 1, 0, 0}}) {
        Battlefield f;
        Node& from = f.AddNode({0, 0}, 0, c.attackers + 1);
        Node& to = f.AddNode({0.6f, 0}, 2, c.defenders);
        f.world.Step();
        from.SendUnitsTo(to);
        f.Seconds(1.8);  // all landed, and no node has grown yet
        EXPECT_EQ(to.UnitCount(), c.wantUnits) << c.defenders << " vs " << c.attackers;
        EXPECT_EQ(to.Fraction(), c.wantFraction) << c.defenders << " vs " << c.attackers;
        if (c.wantFraction == 0) {
            EXPECT_EQ(to.MaxUnit(), Node::c_owned_capacity);
        }
    }
}

TEST(Arrivals, AUnitThatOnlyWoundsStaysAtTheNodeForTwoSecondsAndCountsAsActive) {
    Battlefield f;
    Node& from = f.AddNode({0, 0}, 1, 2);
    Node& to = f.AddNode({0.6f, 0}, 0, 5);
    f.world.Step();
    from.SendUnitsTo(to);
    f.Seconds(1.3);
    ASSERT_EQ(to.UnitCount(), 4);
    EXPECT_EQ(to.NodeAnimator()->TriggerCount("Hit"), 1);
    EXPECT_TRUE(PoolUnits::IsAnyActiveUnit(0));
    f.Seconds(1.5);
    EXPECT_TRUE(PoolUnits::IsAnyActiveUnit(0));
    f.Seconds(0.7);
    EXPECT_FALSE(PoolUnits::IsAnyActiveUnit(0));
}

TEST(Growth, NeutralNodesRegrowToTenAtOnePerSecondAndOwnArrivalsMayExceedCapacity) {
    Battlefield f;
    Node& neutral = f.AddNode({0, 0}, -1, 4);
    f.Seconds(2.05);
    EXPECT_EQ(neutral.UnitCount(), 5) << "growth starts after 2 s with a unit at once";
    f.Seconds(5);
    EXPECT_EQ(neutral.UnitCount(), 10);
    f.Seconds(3);
    EXPECT_EQ(neutral.UnitCount(), 10) << "never beyond the capacity";

    Node& full = f.AddNode({2, 0}, 0, 50);
    Node& sender = f.AddNode({2.6f, 0}, 0, 4);
    f.world.Step();
    ASSERT_TRUE(full.PauseStatus->ActiveSelf());
    sender.SendUnitsTo(full);
    f.Seconds(1.5);
    EXPECT_EQ(full.UnitCount(), 53);
    EXPECT_FALSE(full.AddStatus->ActiveSelf());
}

TEST(Growth, PlayerNodesGrowAtTheProductionValueReadWhenTheirGrowthStarted) {
    Battlefield f;
    Keys::Upgrade("Production").Write(f.world.GetEngine(), 10);  // 1.5 units a second
    Node& node = f.AddNode({0, 0}, 0, 10);
    Node& enemy = f.AddNode({3, 0}, 1, 10);
    f.Seconds(2.0 + 2.0 - 0.005);
    EXPECT_EQ(node.UnitCount(), 10 + 3) << "at 2 s, 2.67 s and 3.33 s";
    EXPECT_EQ(enemy.UnitCount(), 10 + 2) << "other fractions grow one a second";
}

TEST(Capture, ACapturedNodeStopsSendingAtOnceAndStartsAtZeroUnderItsNewOwner) {
    Battlefield f;
    Node& node = f.AddNode({0, 0}, 1, 30);
    Node& far = f.AddNode({4, 0}, -1, 10);
    f.world.Step();
    node.SendUnitsTo(far);
    f.Seconds(0.2);
    int sent = f.ActiveUnits(1);
    ASSERT_GT(sent, 1);
    EXPECT_EQ(node.Sending(), 1);
    int left = node.UnitCount();
    node.FractionChange(0);
    EXPECT_EQ(node.Fraction(), 0);
    EXPECT_EQ(node.Sending(), 0) << "the stopped routine no longer counts";
    f.Seconds(0.5);
    EXPECT_EQ(f.ActiveUnits(1), sent) << "no unit leaves after the capture";
    EXPECT_EQ(f.ActiveUnits(0), 0);
    EXPECT_EQ(node.UnitCount(), left) << "growth waits 2 s under the new owner";

    // Captured by arrivals, the node starts its new life with 0 units.
    Node& weak = f.AddNode({0, 2}, 1, 1);
    f.world.Step();
    Unit& attacker = dynamic_cast<Unit&>(PoolUnits::GetUnit(f.world.GetEngine()));
    attacker.SetFraction(0);
    weak.TakeUnit(attacker);
    EXPECT_EQ(weak.Fraction(), 0);
    EXPECT_EQ(weak.UnitCount(), 0);
}

// Launches one unit of `fraction` from `at` towards `target`, as a node's send does.
Unit& Launch(Battlefield& f, int fraction, bl::Vec2 at, Node& target) {
    IUnit& unit = PoolUnits::GetUnit(f.world.GetEngine());
    unit.SetFraction(fraction);
    unit.MoveTo(target);
    unit.SetHardPosition({at, 0});
    unit.Activate();
    return dynamic_cast<Unit&>(unit);
}

// Full nodes (50 units) do not grow, so their counts show arrivals only.
TEST(Contacts, HostileUnitsMeetingHeadOnBothStopOneVanishingAtOnceTheOtherAfterTwoSeconds) {
    Battlefield f;
    Node& left = f.AddNode({-1, 0}, 0, 50);
    Node& right = f.AddNode({1, 0}, 1, 50);
    f.world.Step();
    Unit& a = Launch(f, 0, {-0.9f, 0}, right);
    Unit& b = Launch(f, 1, {0.9f, 0}, left);
    f.Seconds(2.6);  // they meet after about 2.2 s
    EXPECT_EQ(a.IsActive() + b.IsActive(), 1);
    EXPECT_EQ(a.Target(), nullptr);
    EXPECT_EQ(b.Target(), nullptr);
    f.Seconds(2.2);
    EXPECT_FALSE(a.IsActive() || b.IsActive());
    EXPECT_EQ(left.UnitCount(), 50) << "neither reached its node";
    EXPECT_EQ(right.UnitCount(), 50);
}

TEST(Contacts, UnitsOfOneFractionPassThroughEachOther) {
    Battlefield f;
    Node& left = f.AddNode({-1, 0}, 0, 50);
    Node& right = f.AddNode({1, 0}, 0, 50);
    f.world.Step();
    Launch(f, 0, {-0.9f, 0}, right);
    Launch(f, 0, {0.9f, 0}, left);
    f.Seconds(4.8);  // 1.8 units of flight each
    EXPECT_EQ(left.UnitCount(), 51);
    EXPECT_EQ(right.UnitCount(), 51);
}

TEST(Pool, TheRingGrowsOnlyWhenTheNextUnitIsBusy) {
    Battlefield f(3);
    bl::Engine& engine = f.world.GetEngine();
    f.world.Step();
    ASSERT_EQ(f.pool->Units().size(), 3u);
    std::vector<IUnit*> handed;
    for (int i = 0; i < 3; ++i) {
        IUnit& u = PoolUnits::GetUnit(engine);
        u.Activate();
        handed.push_back(&u);
    }
    EXPECT_EQ(handed[0], f.pool->Units()[1]) << "the ring starts after position 0";
    IUnit& fourth = PoolUnits::GetUnit(engine);
    EXPECT_EQ(f.pool->Units().size(), 4u);
    EXPECT_EQ(&fourth, f.pool->Units()[3]);
    fourth.Activate();
    handed[0]->Disable();  // no target: inactive at once
    EXPECT_EQ(&PoolUnits::GetUnit(engine), f.pool->Units()[1]) << "the ring goes on at index 1";
}

// Units added while the ring was busy are reused once idle: the pool grows only to the most
// units busy at once, however long the battle lasts.
TEST(Pool, UnitsAddedBeyondTheRingAreHandedOutAgainOnceIdle) {
    Battlefield f(3);
    bl::Engine& engine = f.world.GetEngine();
    f.world.Step();
    auto send = [&] {
        IUnit& u = PoolUnits::GetUnit(engine);
        u.Activate();
        return &u;
    };
    for (int i = 0; i < 3; ++i) {
        send();  // the whole ring is busy
    }
    IUnit* added = send();
    ASSERT_EQ(added, f.pool->Units()[3]);
    added->Disable();  // idle again
    EXPECT_EQ(send(), added) << "the busy ring hands out the idle added unit, not a new one";
    EXPECT_EQ(f.pool->Units().size(), 4u);
    EXPECT_EQ(send(), f.pool->Units()[4]) << "with every unit busy, one more is added";

    // A long battle at five busy units: every send finds the ring busy, the pool stays put.
    for (int round = 0; round < 200; ++round) {
        IUnit* oldest = nullptr;
        for (Unit* u : f.pool->Units()) {
            if (u->IsActive() && u != f.pool->Units()[0] && u != f.pool->Units()[1] &&
                u != f.pool->Units()[2]) {
                oldest = u;
                break;
            }
        }
        ASSERT_NE(oldest, nullptr);
        oldest->Disable();
        send();
    }
    EXPECT_EQ(f.pool->Units().size(), 5u);
}

TEST(Pool, AUnitHandedOutAgainIsNotSwitchedOffByTheDelayOfItsPreviousLife) {
    Battlefield f(1);
    Node& home = f.AddNode({0, 0}, 0, 2);
    Node& friendNode = f.AddNode({0.45f, 0}, 0, 3);
    Node& far = f.AddNode({-3, 0}, -1, 10);
    f.world.Step();
    home.SendUnitsTo(friendNode);
    Unit* unit = f.pool->Units()[0];
    f.Seconds(1.0);  // landed after about 0.6 s: inactive, its vanishing due 2 s after landing
    ASSERT_FALSE(unit->IsActive());
    ASSERT_EQ(friendNode.UnitCount(), 4);
    friendNode.SendUnitsTo(far);
    ASSERT_EQ(unit->Target(), &far) << "the same unit is handed out again";
    f.Seconds(2.0);
    EXPECT_TRUE(unit->IsActive()) << "still flying past the old delay";
    EXPECT_EQ(unit->Target(), &far);
}

// A pooled unit is lent out again and again: a handle held from one of its lives must not
// reach the next one, nor a unit destroyed with its pool.
TEST(Pool, AHandleFromAUnitsEarlierLifeReadsEmptyOnceItIsLentAgain) {
    Battlefield f(1);
    bl::Engine& engine = f.world.GetEngine();
    f.world.Step();
    Unit& unit = dynamic_cast<Unit&>(PoolUnits::GetUnit(engine));
    UnitHandle first(unit);
    unit.Activate();
    EXPECT_EQ(first.Get(), &unit);
    unit.Disable();  // no target: back in the pool at once
    ASSERT_FALSE(unit.IsActive());
    EXPECT_EQ(first.Get(), &unit) << "an idle unit is still in the life it was lent for";

    ASSERT_EQ(&PoolUnits::GetUnit(engine), &unit) << "a ring of one lends the same unit";
    EXPECT_EQ(first.Get(), nullptr) << "the earlier life's handle reached the new life";
    EXPECT_FALSE(first);
    UnitHandle second(unit);
    EXPECT_EQ(second.Get(), &unit);

    engine.Destroy(f.pool->GetGameObject());
    f.world.Step();
    EXPECT_EQ(second.Get(), nullptr) << "a unit destroyed with its pool";
}

// The unit that vanishes at once from a fight goes back to the pool while both its own 2 s
// vanishing and its foe's memory of it are pending; lent out again at once, its new flight is
// neither switched off by that old fight nor remembered as the foe's last touch.
TEST(Contacts, AFightOfAUnitsEarlierLifeDoesNotReachItsNextLife) {
    Battlefield f(1);
    Node& left = f.AddNode({-1, 0}, 0, 50);
    Node& right = f.AddNode({1, 0}, 1, 50);
    Node& far = f.AddNode({0, 4}, -1, 10);
    f.world.Step();
    Unit& a = Launch(f, 0, {-0.9f, 0}, right);
    Unit& b = Launch(f, 1, {0.9f, 0}, left);
    f.Seconds(2.6);  // they meet after about 2.2 s
    ASSERT_EQ(a.IsActive() + b.IsActive(), 1);
    Unit& gone = a.IsActive() ? b : a;
    Unit& paused = a.IsActive() ? a : b;
    ASSERT_EQ(paused.LastTouchUnit(), &gone);

    // Of the paused foe's fraction, so that the two pass through each other.
    Unit& again = Launch(f, paused.Fraction(), {0, 0.2f}, far);
    ASSERT_EQ(&again, &gone) << "the only idle unit is lent again";
    EXPECT_EQ(paused.LastTouchUnit(), nullptr) << "the foe remembers the unit's earlier life";
    f.Seconds(2.2);
    EXPECT_TRUE(again.IsActive()) << "switched off by the vanishing of its earlier life";
    EXPECT_EQ(again.Target(), &far);
    EXPECT_FALSE(paused.IsActive()) << "the foe's own pause ends as before";
}

// The pool times a stopped unit's pause itself, in place of a delayed call of the unit's own:
// the pause must end in the very frame such a call of the same length, scheduled at the stop,
// runs (replays and the stored trace depend on the frame): also for a unit stopped again during
// its pause (a fight stops each side twice), and not at all for a unit activated again
// meanwhile. A pool destroyed with pauses pending leaves nothing behind to run.
TEST(Pool, AStoppedUnitVanishesInTheFrameItsPauseWouldEndAsADelayedCall) {
    struct Stopwatch : bl::Component {};
    struct Case {
        const char* name;
        bool stoppedAgain;
        bool activatedAgain;
    };
    for (const Case& c : {Case{"paused", false, false}, Case{"stopped again", true, false},
                          Case{"activated again in its life", false, true}}) {
        Battlefield f;
        Node& far = f.AddNode({0, 5}, -1, 10);
        auto& stopwatch = f.world.GetEngine().CreateObject("stopwatch").AddComponent<Stopwatch>();
        f.world.Step();
        Unit& unit = Launch(f, 0, {0, 0}, far);
        f.Seconds(0.37);
        unit.Disable();  // in flight: it stops and pauses
        bool due = false;
        stopwatch.Invoke("Pause", Unit::c_vanish_delay, [&] { due = true; });
        if (c.activatedAgain) {
            unit.Activate();
        }
        int frames = 0;
        while (!due && frames < 400) {
            EXPECT_TRUE(unit.IsActive()) << c.name << ": vanished early, frame " << frames;
            f.world.Step();
            if (++frames == 50 && c.stoppedAgain) {
                unit.Disable();
            }
        }
        ASSERT_TRUE(due) << c.name;
        EXPECT_EQ(unit.IsActive(), c.activatedAgain) << c.name << ", frame " << frames;
        f.Seconds(1.0);
        EXPECT_EQ(unit.IsActive(), c.activatedAgain) << c.name << ", a second later";

        unit.Activate();
        unit.Disable();
        ASSERT_GT(f.pool->PendingVanishings(), 0u);
        f.world.GetEngine().Destroy(f.pool->GetGameObject());
        f.Seconds(2.5);
    }
}

}  // namespace

// A node shown without a battle plays its win animation, or rests at idle, from its first frame.
TEST(StaticNodeAnimation, AWinningNodeFiresWinAndAnyOtherRestsAtIdle) {
    for (bool win : {true, false}) {
        SCOPED_TRACE(win);
        bl::test::HeadlessWorld world;
        bl::GameObject& node = world.GetEngine().CreateObject("ShownNode");
        auto& animator = node.AddComponent<bl::Animator>();
        animator.SetInteger("Idle", 3);
        auto& shown = node.AddComponent<StaticNodeSetAnimation>();
        shown._animator = &animator;
        shown._isWin = win;
        EXPECT_EQ(animator.TriggerCount("Win"), 0) << "not before its first frame";
        world.Step();
        EXPECT_EQ(animator.TriggerCount("Win"), win ? 1 : 0);
        EXPECT_EQ(animator.GetInteger("Idle"), win ? 3 : 0);
    }
}
