#pragma once
// PlayerBot: plays the player's side without input, for simulations and the headless
// runner. Every Interval seconds it makes one drag, as a careful player would: it saves a base
// that the units flying at it would take, or, when nothing can save it, sends the base's units
// away before the attack lands; else it attacks the best target that its nearest bases can
// take together (enemy bases before neutral ones, near and cheap ones before far and dear
// ones). A base under attack keeps its units, and the bot never empties all its bases at once
// unless the blow takes the enemy's last one. A bot that moves more often answers more of the
// attacks in time and seizes more of the moments when an enemy base has just sent its units
// away.

#include <vector>

#include "platform/runtime/Component.h"

class GameManager;
class Node;

class PlayerBot : public bl::Component {
public:
    GameManager* Manager = nullptr;
    double Interval = 1.5;   // seconds between two moves
    double FirstMove = 1.0;  // seconds before the first move
    int MovesMade() const { return _moves; }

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
    double _due = 0;  // game time of the next move
};
