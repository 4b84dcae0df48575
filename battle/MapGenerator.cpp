/*
 * Instantiates the node template at each state's position, then hands out owners through
 * SetFraction, which also sets the start units and the larger capacity. A negative fraction marks
 * a node as free, and that is what the search for a place tests. The player is placed before the
 * enemies, so a position named twice stays the player's.
 */
#include "battle/MapGenerator.h"

#include <algorithm>
#include <cmath>

#include "battle/BalanceData.h"
#include "battle/Node.h"
#include "economy/StartUnitUpgrade.h"
#include "platform/render/SpriteRenderer.h"

namespace {
// Random redraws before the search for a free state turns to a plain scan.
constexpr int c_random_tries = 1000;
}  // namespace

std::pair<std::vector<Node*>, Node*> MapGenerator::Generate(bl::Vec3 nodeAngle,
                                                            std::span<const int> fractionPoint,
                                                            std::span<bl::GameObject* const> states,
                                                            const LevelBalanceSave& balance) {
    _nodes.clear();
    _nodes.reserve(std::max<std::size_t>(20, states.size()));
    bl::Engine& engine = GetEngine();
    for (std::size_t i = 0; i < states.size(); ++i) {
        bl::GameObject* state = states[i];
        bl::GameObject& object =
            engine.Instantiate(NodeTemplate, &GetGameObject(), state->GetTransform().Position());
        Node* node = object.GetComponent<Node>();
        if (!node) {
            GetLog().Error("The node template makes no Node component");
            // The object was already created under this one, so it is removed again before the
            // state is skipped.
            engine.Destroy(object);
            continue;
        }
        node->StateIndex = static_cast<int>(i);
        node->SetRegion(state->GetComponent<bl::SpriteRenderer>());
        node->SetUnitCount(10);
        _nodes.push_back(node);
        bl::Transform& t = object.GetTransform();
        // A draw above 0.5 mirrors the node: {-0.5, 0.5, 0.5} times 3 becomes {-1.5, 1.5, 1.5}.
        // The others keep the template's scale, times 3.
        if (GetRandom().Value() > 0.5f) {
            t.LocalScale = {-0.5f, 0.5f, 0.5f};
        }
        t.LocalScale = t.LocalScale * 3;
        t.LocalEulerAngles = nodeAngle;
        node->SetMaxUnit(Node::c_neutral_capacity);
    }
    Node* player = nullptr;
    if (!fractionPoint.empty()) {
        player = SetFraction(c_player_fraction, fractionPoint[0], balance);
    }
    for (std::size_t i = 1; i < fractionPoint.size(); ++i) {
        SetFraction(static_cast<int>(i), fractionPoint[i], balance);
    }
    return {_nodes, player};
}

Node* MapGenerator::SetFraction(int frac, int nodePlace, const LevelBalanceSave& balance) {
    // With no nodes there is nothing to draw from or to scan, and the code below relies on at
    // least one entry.
    if (_nodes.empty()) {
        return nullptr;
    }
    auto count = static_cast<int>(_nodes.size());
    Node* node =
        nodePlace >= 0 && nodePlace < count ? _nodes[static_cast<std::size_t>(nodePlace)] : nullptr;
    // Two start positions may name one state: the later fraction takes a random free one.
    // The stage loader guarantees more states than start positions, so a free one exists; the
    // scan after the random draws keeps a bad stage from hanging the game all the same.
    for (int tries = 0; (!node || node->Fraction() >= 0) && tries < c_random_tries; ++tries) {
        node = _nodes[static_cast<std::size_t>(GetRandom().Range(0, count))];
    }
    // The node is not null here: the list has entries, so a null start has been replaced by the
    // first draw. It can still be an owned one if every draw hit owned nodes.
    if (node->Fraction() >= 0) {
        auto free = std::find_if(_nodes.begin(), _nodes.end(),
                                 [](const Node* n) { return n->Fraction() < 0; });
        if (free == _nodes.end()) {
            GetLog().Error("No free state left for fraction " + std::to_string(frac));
            return nullptr;
        }
        node = *free;
    }
    node->SetFraction(frac);
    int units = 0;
    if (frac != c_player_fraction) {
        // The draw takes off 0 to 4: EnemyStartUnits of 5 gives 11 to 15 units.
        units = balance.EnemyStartUnits + 10 + GetRandom().Range(-4, 1);
    } else {
        StartUnitUpgrade* upgrade = StartUnits.Get();
        float value = upgrade ? upgrade->Value() : 10.0f;
        // Halves go to the even neighbour (12.5 → 12, 13.5 → 14).
        units = std::isfinite(value)
                    ? static_cast<int>(std::clamp(std::nearbyint(value), -1e9f, 1e9f))
                    : 10;
    }
    // Nobody starts below 10: EnemyStartUnits of 0 gives 6 to 10 above, which all become 10. There
    // is no upper cap, so a start count may exceed the capacity set next.
    node->SetUnitCount(std::max(units, 10));
    node->SetMaxUnit(Node::c_owned_capacity);
    return node;
}
