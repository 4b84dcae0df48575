#pragma once
// The enemy AI: one Agent per enemy fraction, driven by one routine that lets one agent at a
// time make one random move, in turn, with the row's pause between moves. On the first level
// it waits until the player has made the tutorial's first drag.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Random.h"

class GameManager;
class INode;
class AiController;

class Agent {
public:
    Agent(int fraction, AiController& controller) : Fraction(fraction), _controller(&controller) {}
    int Fraction;

    // One move, given the agent's own nodes and all nodes of the stage.
    void AgentBehaviorProcess(const std::vector<INode*>& fractionNodes,
                              const std::vector<INode*>& allNode);

private:
    AiController* _controller;  // the controller that owns this agent
};

class AiController : public bl::Component {
public:
    bl::Handle<GameManager> _manager;

    // One agent per enemy fraction holding a node of this stage, then the move routine.
    void StartAI();
    // Nodes the fraction holds, from the stage's counts; 0 for a fraction never counted.
    int GetFractionStatus(int fraction) const;
    const std::vector<Agent>& Agents() const { return _agents; }
    // Moves the agents have carried out this stage (sends, reinforcements included).
    int Sends() const { return _sends; }
    // Gives the agents dice of their own, apart from the shared generator (a look-ahead's copy
    // of the battle: the AI's luck stays the same whatever the player's units draw).
    void UseOwnDice(std::uint64_t seed);
    bl::Random& Dice();

private:
    bl::Routine AiProcess();

    std::vector<Agent> _agents;
    int _sends = 0;
    std::optional<bl::Random> _ownDice;

    friend class Agent;
};
