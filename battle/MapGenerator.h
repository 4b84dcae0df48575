#pragma once
// MapGenerator: turns a stage's state regions into nodes, and places the player (with the
// start-units value) and the enemy fractions (with the row's start units).

#include <span>
#include <utility>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Handle.h"

class Node;
class StartUnitUpgrade;
struct LevelBalanceSave;

class MapGenerator : public bl::Component {
public:
    bl::Template NodeTemplate;
    bl::Handle<StartUnitUpgrade> StartUnits;  // must be given (the manager checks)

    // Builds one node per state, in state order, all neutral with 10 units and capacity 10,
    // then places fraction i on state fractionPoint[i]. Returns the nodes and the player's.
    // `balance` gives the enemies' start units.
    std::pair<std::vector<Node*>, Node*> Generate(bl::Vec3 nodeAngle,
                                                  std::span<const int> fractionPoint,
                                                  std::span<bl::GameObject* const> states,
                                                  const LevelBalanceSave& balance);
    const std::vector<Node*>& Nodes() const { return _nodes; }

private:
    Node* SetFraction(int frac, int nodePlace, const LevelBalanceSave& balance);

    std::vector<Node*> _nodes;
};
