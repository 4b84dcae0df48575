#pragma once
// PlayerBot: plays the player's side without input, for simulations and the headless
// runner. Every Interval seconds it picks the cheapest node that its nearest nodes can take
// together (enemy nodes first) and sends them all at it.

#include "platform/runtime/Component.h"

class GameManager;

class PlayerBot : public bl::Component {
public:
    GameManager* Manager = nullptr;
    double Interval = 1.5;   // seconds between two moves
    double FirstMove = 1.0;  // seconds before the first move
    int MovesMade() const { return _moves; }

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
