// The bot that plays the player's side: which drag it makes on small maps placed by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "battle/PlayerBot.h"
#include "tests/battle/BattleFixture.h"

namespace {

// The bot plays c_player_fraction; positive values other than the player's own are hostile bases,
// and a map needs a second one only where the first must not be the last enemy.
constexpr int c_enemy = 1;
constexpr int c_other_enemy = 2;

// Nodes are listed in the order they were added. Choose sees this list alone, so a node put into
// `field` directly would be unknown to the bot. The pointers are good as long as `field` lives.
struct Map {
    Battlefield field;
    std::vector<Node*> nodes;

    Node& Add(bl::Vec2 at, int fraction, int units) {
        Node& n = field.AddNode(at, fraction, units);
        nodes.push_back(&n);
        return n;
    }
    // Lets the units sent leave their nodes (one every 0.07 s) and fly.
    void Fly(double seconds = 0.3) { field.Seconds(seconds); }
    // Only asks for a decision; nothing is sent and no frame runs. A map that never calls Fly is
    // therefore judged with exactly the counts given to Add.
    PlayerBot::Plan Choose() const { return PlayerBot::Choose(nodes); }
};

// Compares addresses, not counts or places. A plan without a move has no senders here, so a "does
// not send" check also passes when the bot waits.
bool Sends(const PlayerBot::Plan& plan, const Node& n) {
    return std::find(plan.From.begin(), plan.From.end(), &n) != plan.From.end();
}

TEST(PlayerBot, ABaseThatOthersCouldSaveHoldsAndNoHelpIsSent) {
    // Help would leave the helpers standing empty for the next strike: the base's own units
    // fight the attack, and the bot goes on with its game.
    Map m;
    Node& weak = m.Add({0, 0}, c_player_fraction, 15);
    Node& near = m.Add({1.5f, 0}, c_player_fraction, 40);
    // One unit stays behind, so 29 leave; at 0.07 s apart the last goes after 28 × 0.07 = 1.96 s,
    // which the 2.2 s below covers.
    Node& enemy = m.Add({0, 5}, c_enemy, 30);
    m.Add({5, 5}, c_neutral_fraction, 2);
    enemy.SendUnitsTo(weak);
    m.Fly(2.2);  // every unit has left; the first ones are a fifth of the way
    PlayerBot::Plan plan = m.Choose();
    EXPECT_NE(plan.Target, &weak);
    EXPECT_FALSE(Sends(plan, weak));
    // With `weak` holding its units, `near` is the only base left to send, so a plan is either
    // empty or draws on it.
    EXPECT_TRUE(plan.Target == nullptr || Sends(plan, near));
}

TEST(PlayerBot, AnEnemyBaseStreamingItsUnitsOutIsTakenWithWhatItWillHaveLeft) {
    Map m;
    Node& home = m.Add({0, 0}, c_player_fraction, 14);
    Node& enemy = m.Add({2, 0}, c_enemy, 40);
    Node& neutral = m.Add({0, -8}, c_neutral_fraction, 10);
    PlayerBot::Plan before = m.Choose();
    EXPECT_NE(before.Target, &enemy) << "40 units are more than the base can take";
    enemy.SendUnitsTo(neutral);
    m.Fly(0.5);  // a handful has left; most are still to come out
    // About 8 of the 40 are out after 0.5 s, leaving some 32. Judged by that count the base would
    // still be too strong for 14, so the plan must reckon with the units yet to leave.
    ASSERT_GT(enemy.UnitCount(), 14);
    PlayerBot::Plan plan = m.Choose();
    EXPECT_EQ(plan.Target, &enemy);
    EXPECT_TRUE(Sends(plan, home));
}

TEST(PlayerBot, SmallLotsJoinOnlyToTakeAnEnemyBase) {
    struct Case {
        int fraction;
        bool joins;
    };
    for (Case c : {Case{c_enemy, true}, Case{c_neutral_fraction, false}}) {
        SCOPED_TRACE(c.fraction);
        Map m;
        // Either lot is small and the two stand almost equally far from the target, about 1.7
        // units, so neither is the obvious lone sender.
        Node& a = m.Add({0, 0}, c_player_fraction, 7);
        Node& b = m.Add({0, 1.5f}, c_player_fraction, 7);
        Node& target = m.Add({1.5f, 0.7f}, c.fraction, 2);
        // The capacity goes with the owner, since a target's room to grow is part of what an
        // attack has to face.
        target.SetMaxUnit(c.fraction == c_neutral_fraction ? Node::c_neutral_capacity
                                                           : Node::c_owned_capacity);
        PlayerBot::Plan plan = m.Choose();
        // The neutral case rules out only this target; it does not demand an empty plan.
        EXPECT_EQ(plan.Target == &target, c.joins);
        if (c.joins) {
            EXPECT_TRUE(Sends(plan, a));
            EXPECT_TRUE(Sends(plan, b));
        }
    }
}

TEST(PlayerBot, ABaseNothingCanSaveSendsItsUnitsAwayBeforeTheAttackLands) {
    Map m;
    Node& home = m.Add({0, 0}, c_player_fraction, 20);
    Node& enemy = m.Add({0, 6}, c_enemy, 50);
    m.Add({2, 0}, c_neutral_fraction, 10);
    enemy.SendUnitsTo(home);
    // The last of 49 units leaves after 48 × 0.07 = 3.36 s, while the first has flown only about
    // 1.4 of the 6 units. The whole attack is visible and home still has time to go.
    m.Fly(3.6);
    PlayerBot::Plan plan = m.Choose();
    ASSERT_NE(plan.Target, nullptr);
    EXPECT_NE(plan.Target, &home);
    EXPECT_TRUE(Sends(plan, home));
}

TEST(PlayerBot, ADoomedBaseDoesNotFleeIntoTheStreamComingAtIt) {
    // The striking base stands nearly empty, but the way there runs through its own units.
    Map m;
    Node& home = m.Add({0, 0}, c_player_fraction, 20);
    Node& enemy = m.Add({0, 4}, c_enemy, 50);
    Node& neutral = m.Add({3, 0}, c_neutral_fraction, 10);
    enemy.SendUnitsTo(home);
    m.Fly(2.5);  // more are on their way than the base holds, and more still to come out
    // Guards the setup: about 36 of the 49 are out by now, already more than the 20 at home. Had
    // the routine ended, the case of units still to come would not be tested.
    ASSERT_GT(enemy.Sending(), 0);
    PlayerBot::Plan plan = m.Choose();
    EXPECT_EQ(plan.Target, &neutral);
    EXPECT_TRUE(Sends(plan, home));
}

TEST(PlayerBot, ABaseUnderAttackThatHoldsKeepsItsUnits) {
    Map m;
    Node& base = m.Add({0, 0}, c_player_fraction, 45);
    Node& enemy = m.Add({0, 6}, c_enemy, 8);
    // A tempting target close by: without the attack the base could spare enough to take it, so
    // keeping still must come from the defence.
    m.Add({2, 0}, c_neutral_fraction, 10);
    enemy.SendUnitsTo(base);
    m.Fly();
    PlayerBot::Plan plan = m.Choose();
    EXPECT_FALSE(Sends(plan, base));
}

TEST(PlayerBot, NeverEmptiesEveryBaseUnlessTheBlowTakesTheEnemysLastOne) {
    struct Case {
        const char* name;
        bool secondEnemy;  // another enemy base stands far away
        bool moves;
    };
    const Case cases[] = {
        {"two enemy bases: the bot waits", true, false},
        {"the enemy's last base: all in", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map m;
        Node& a = m.Add({0, 0}, c_player_fraction, 20);
        Node& b = m.Add({1, 0}, c_player_fraction, 20);
        // Each base can send 19, too few against 28, while both together send 38. The target thus
        // falls only to a blow that empties every base.
        Node& target = m.Add({0.5f, 2}, c_enemy, 28);
        if (c.secondEnemy) {
            // Too far to matter in the fight, it only makes the target no longer the last enemy
            // base.
            m.Add({30, 30}, c_other_enemy, 50);
        }
        PlayerBot::Plan plan = m.Choose();
        if (c.moves) {
            EXPECT_EQ(plan.Target, &target);
            EXPECT_TRUE(Sends(plan, a) && Sends(plan, b));
        } else {
            EXPECT_EQ(plan.Target, nullptr);
        }
    }
}

TEST(PlayerBot, PrefersANearCheapTargetAndTakesEnemyBasesBeforeNeutralOnesOfTheSameCost) {
    struct Case {
        const char* name;
        bl::Vec2 neutralAt;
        int neutralUnits;
        bool neutralWins;
    };
    const Case cases[] = {
        {"a near neutral against a far enemy base", {1.5f, 0}, 5, true},
        {"the same count and distance: the enemy base", {0, 3}, 5, false},
        {"a dear neutral against a cheap enemy base", {0, 3}, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map m;
        m.Add({0, 0}, c_player_fraction, 40);
        // The second and third cases put the two targets at mirrored places, both 3 units from
        // home, so distance cannot decide there.
        m.Add({0, 30}, c_player_fraction, 10);  // keeps home free to send
        Node& neutral = m.Add(c.neutralAt, c_neutral_fraction, c.neutralUnits);
        Node& enemy = m.Add({0, -3}, c_enemy, 5);
        m.Add({30, 0}, c_other_enemy, 50);
        PlayerBot::Plan plan = m.Choose();
        EXPECT_EQ(plan.Target, c.neutralWins ? &neutral : &enemy);
    }
}

TEST(PlayerBot, UnitsAlreadyOnTheirWayAreNotSentAgain) {
    Map m;
    Node& home = m.Add({0, 0}, c_player_fraction, 40);
    m.Add({0, 30}, c_player_fraction, 30);
    Node& neutral = m.Add({0, 3}, c_neutral_fraction, 10);
    m.Add({30, 0}, c_enemy, 50);
    // Proves the node is the bot's first choice while nothing is under way; otherwise the later
    // refusal would show nothing.
    ASSERT_EQ(m.Choose().Target, &neutral);
    home.SendUnitsTo(neutral);
    m.Fly(1.0);
    PlayerBot::Plan plan = m.Choose();
    EXPECT_NE(plan.Target, &neutral) << "39 units are on their way to a node of 10";
}

TEST(PlayerBot, AMapWithoutAPlayerBaseOrATargetGivesNoMove) {
    Map none;
    none.Add({0, 0}, c_enemy, 30);
    none.Add({1, 0}, c_neutral_fraction, 10);
    EXPECT_EQ(none.Choose().Target, nullptr);

    Map weak;
    // One unit could leave, and a single hit brings a node of 1 to zero. The empty plan thus comes
    // from the size of the lot, not from the strength of the target.
    weak.Add({0, 0}, c_player_fraction, 2);  // too few units to send
    weak.Add({1, 0}, c_neutral_fraction, 1);
    EXPECT_EQ(weak.Choose().Target, nullptr);
    EXPECT_EQ(PlayerBot::Choose({}).Target, nullptr);
}

}  // namespace

namespace {

// The strong bot answers an enemy base that starts sending in the frame it sees it; the plain bot
// of the same pace waits for its next move.
TEST(PlayerBot, TheStrongBotStrikesAnEnemyBaseAsSoonAsItStartsSending) {
    struct Case {
        bool strong;
        bool struckWithinAFrame;
    };
    for (const Case& c : std::vector<Case>{{false, false}, {true, true}}) {
        SCOPED_TRACE(c.strong ? "strong" : "plain");
        Map m;
        Node& home = m.Add({0, 0}, c_player_fraction, 14);
        Node& enemy = m.Add({2, 0}, c_enemy, 40);
        Node& neutral = m.Add({0, -8}, c_neutral_fraction, 10);
        bl::GameObject& object = m.field.world.GetEngine().CreateObject("Battle");
        auto& manager = object.AddComponent<GameManager>();
        manager.Nodes = m.nodes;
        auto& bot = object.AddComponent<PlayerBot>();
        bot.Manager = &manager;
        bot.Strong = c.strong;
        bot.FirstMove = 0;
        bot.Interval = 1.5;
        m.Fly(0.6);  // the first look: 40 units are more than the base can take
        ASSERT_EQ(home.Sending(), 0);
        enemy.SendUnitsTo(neutral);
        m.Fly(0.02);
        EXPECT_EQ(home.Sending() > 0, c.struckWithinAFrame);
        m.Fly(1.0);  // the plain bot's next move comes 1.5 s after its first
        EXPECT_GT(home.Sending() + (home.UnitCount() < 14 ? 1 : 0), 0)
            << "both strike the emptying base in the end";
    }
}

// The bot that looks ahead, on maps placed by hand without an AI (the enemy does what the test
// makes it do). It makes one look only: the copies of the battle that look makes play on inside
// this test's own frames, so the one call that plays through the look also plays past the
// horizon, with no check in between that a copy could reach.
struct LookingAhead {
    Map& m;
    PlayerBot* bot = nullptr;
    struct Order {
        const Node* From;
        const INode* To;
        double At;  // game seconds
    };
    std::vector<Order> orders;  // the player's sends, in order

    LookingAhead(Map& map, double firstMove) : m(map) {
        bl::GameObject& object = m.field.world.GetEngine().CreateObject("Battle");
        auto& manager = object.AddComponent<GameManager>();
        manager.Nodes = m.nodes;
        bot = &object.AddComponent<PlayerBot>();
        bot->Manager = &manager;
        bot->FirstMove = firstMove;
        bot->Interval = 1e9;
        bot->LookAhead.On = true;
        for (Node* n : m.nodes) {
            n->OnSend.AddListener([this, n](INode& to) {
                if (n->Fraction() == c_player_fraction) {
                    orders.push_back({n, &to, m.field.world.GetEngine().Time().TimeSinceStart()});
                }
            });
        }
    }
    // Plays until every copy the bot's looks made has ended.
    void PlayPastTheHorizon(double seconds) { m.Fly(seconds + bot->LookAhead.Horizon + 1); }
};

TEST(PlayerBotLookingAhead, DoesNotSendAtANeutralNodeAnotherTeamsStreamTakesFirst) {
    // The rules weigh the neutral node by its own ten units and take the nearest one; the
    // enemy's forty-nine are already on their way there and land first.
    Map m;
    Node& home = m.Add({0, 0}, c_player_fraction, 25);
    Node& taken = m.Add({2, 0}, c_neutral_fraction, 10);
    m.Add({0, -3}, c_neutral_fraction, 10);
    Node& enemy = m.Add({2, 4}, c_enemy, 50);
    enemy.SendUnitsTo(taken);
    LookingAhead look(m, 8);
    m.Fly(7.9);
    ASSERT_EQ(m.Choose().Target, &taken) << "the rules alone would send there";
    ASSERT_TRUE(look.orders.empty());
    look.PlayPastTheHorizon(0.2);
    ASSERT_FALSE(look.orders.empty());
    EXPECT_EQ(look.orders.front().From, &home);
    EXPECT_NE(look.orders.front().To, &taken);
}

TEST(PlayerBotLookingAhead, FindsTheClearMove) {
    struct Case {
        const char* name;
        bool takesEnemy;  // else: evacuates
    };
    for (Case c : {Case{"takes the enemy base that just emptied itself", true},
                   Case{"leaves the base the attack will take", false}}) {
        SCOPED_TRACE(c.name);
        Map m;
        Node* home = nullptr;
        Node* neutral = nullptr;
        Node* enemy = nullptr;
        double decideAt = 0;
        if (c.takesEnemy) {
            home = &m.Add({0, 0}, c_player_fraction, 14);
            enemy = &m.Add({2, 0}, c_enemy, 40);
            neutral = &m.Add({0, -8}, c_neutral_fraction, 10);
            enemy->SendUnitsTo(*neutral);
            decideAt = 0.5;
        } else {
            home = &m.Add({0, 0}, c_player_fraction, 20);
            enemy = &m.Add({0, 6}, c_enemy, 50);
            neutral = &m.Add({2, 0}, c_neutral_fraction, 10);
            enemy->SendUnitsTo(*home);
            decideAt = 3.6;
        }
        LookingAhead look(m, decideAt);
        look.PlayPastTheHorizon(decideAt + 0.1);
        ASSERT_FALSE(look.orders.empty());
        EXPECT_EQ(look.orders.front().From, home);
        EXPECT_EQ(look.orders.front().To,
                  c.takesEnemy ? static_cast<INode*>(enemy) : static_cast<INode*>(neutral));
    }
}

TEST(PlayerBotLookingAhead, ABaseTheAttackCannotTakeHolds) {
    Map m;
    Node& base = m.Add({0, 0}, c_player_fraction, 45);
    Node& enemy = m.Add({0, 6}, c_enemy, 8);
    m.Add({2, 0}, c_neutral_fraction, 10);
    enemy.SendUnitsTo(base);
    LookingAhead look(m, 0.3);
    look.PlayPastTheHorizon(0.4);  // the attack lands at about 15 s
    EXPECT_EQ(base.Fraction(), c_player_fraction);
    for (const auto& order : look.orders) {
        EXPECT_FALSE(order.From == &base && order.At < 15) << "sent away at " << order.At << " s";
    }
}

}  // namespace
