#pragma once
// PlayerBot: plays the player's side without input, for simulations and the headless
// runner. Every Interval seconds it makes one drag, as a careful player would: when nothing can
// save a base from the units flying at it, it sends the base's units away before the attack
// lands; else it attacks the best target that its nearest bases can take together (enemy bases
// before neutral ones, near and cheap ones before far and dear ones). It sends no help to a
// base under attack (the helpers would stand empty for the next strike), and a base under
// attack keeps its units. An enemy base streaming its units out counts as the one unit it will
// keep: a bot that looks often seizes more of those moments. Small lots join an attack only on
// an enemy base, and the bot never empties all its bases at once unless the blow takes the
// enemy's last one.
//
// The strong bot (Strong) keeps the same judgement and its pace, and also answers at once, in
// the frame it shows, every enemy base that starts sending: the base streaming its units out
// is the cheapest target it will get, and a stream at one of its bases is the moment to decide
// whether that base holds or leaves.

#include <vector>

#include "platform/runtime/Component.h"

class GameManager;
class Node;

class PlayerBot : public bl::Component {
public:
    GameManager* Manager = nullptr;
    double Interval = 1.5;   // seconds between two moves
    double FirstMove = 1.0;  // seconds before the first move
    bool Strong = false;
    double ReactionGap = 0.5;  // the strong bot's answers come at least this long after a move

    // A move: the bases that send and the node they send to; no target when there is none.
    struct Plan {
        std::vector<Node*> From;
        Node* Target = nullptr;
    };
    // The move the bot would make on a map of these nodes, with the units now in flight.
    static Plan Choose(const std::vector<Node*>& nodes);

protected:
    void Start() override;
    // Moves from the update pass, as a player's drag does: a recorded battle plays its orders
    // back there, wherever the bot was added.
    void Update() override;

private:
    void Move();

    int _moves = 0;
    double _due = 0;                // game time of the next move
    double _last = -1e9;            // game time of the last move
    std::vector<bool> _wasSending;  // by node: an enemy base sending at the last look
    bool _answer = false;           // an enemy's send waits for an answer
    // Whether an enemy base began sending since the last look.
    bool EnemyStartedSending();
};
