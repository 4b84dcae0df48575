#include "battle/PlayerBot.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "battle/BattleRecorder.h"
#include "battle/GameManager.h"
#include "battle/Node.h"
#include "battle/TutorialArrow.h"
#include "model/Keys.h"
#include "platform/runtime/Engine.h"

namespace {
// As a timed wait: a move due at t comes in the first frame whose time reaches t.
constexpr double c_time_epsilon = 1e-6;
}  // namespace

void PlayerBot::Start() {
    _due = GetTime().TimeSinceStart() + FirstMove;
}

void PlayerBot::Update() {
    const double now = GetTime().TimeSinceStart();
    if (now + c_time_epsilon < _due) {
        return;
    }
    if (Manager && !Manager->IsStageEnd()) {
        Move();
    }
    _due = now + Interval;
}

void PlayerBot::Move() {
    std::vector<Node*> own;
    for (Node* n : Manager->Nodes) {
        if (n->Fraction() == c_player_fraction) {
            own.push_back(n);
        }
    }
    if (own.empty()) {
        return;
    }
    // The cheapest target that the nearest own nodes can take together: a node needs its units,
    // what it grows while the units fly, and a small margin.
    std::vector<Node*> bestGroup;
    Node* bestTarget = nullptr;
    float bestCost = std::numeric_limits<float>::max();
    for (Node* target : Manager->Nodes) {
        if (target->Fraction() == c_player_fraction) {
            continue;
        }
        std::vector<Node*> byDistance = own;
        std::sort(byDistance.begin(), byDistance.end(), [&](Node* a, Node* b) {
            return (a->WorldPosition() - target->WorldPosition()).SqrMagnitude() <
                   (b->WorldPosition() - target->WorldPosition()).SqrMagnitude();
        });
        std::vector<Node*> group;
        int units = 0;
        float farthest = 0;
        for (Node* n : byDistance) {
            if (n->UnitCount() < 3) {
                continue;
            }
            group.push_back(n);
            units += n->UnitCount() - 1;
            farthest =
                std::max(farthest, (n->WorldPosition() - target->WorldPosition()).Magnitude());
            float flight = farthest / 0.4f;
            float growth =
                target->Fraction() >= 0 && target->UnitCount() < target->MaxUnit() ? flight : 0;
            float needed = static_cast<float>(target->UnitCount()) + growth + 3;
            if (static_cast<float>(units) > needed) {
                // Enemy nodes first (they grow and send), then the nearest and cheapest.
                float cost = needed + 4 * farthest - (target->Fraction() > 0 ? 5.0f : 0.0f);
                if (cost < bestCost) {
                    bestCost = cost;
                    bestTarget = target;
                    bestGroup = group;
                }
                break;
            }
        }
    }
    if (!bestTarget) {
        return;
    }
    // While a resumed battle catches up, the recorded sends are this very move: the bot keeps
    // its count and leaves the map to them.
    if (auto* recorder = GetGameObject().GetComponent<BattleRecorder>();
        recorder && recorder->Replaying()) {
        ++_moves;
        return;
    }
    for (Node* n : bestGroup) {
        n->SendUnitsTo(*bestTarget);
    }
    if (_moves++ == 0) {
        // The first drag ends the tutorial, as a player's would.
        Keys::TutorFinish.Write(GetEngine(), true);
        BattleRecorder::NoteTutorialDone(GetEngine());
        if (auto* hand = GetEngine().FindObjectOfType<TutorialArrow>()) {
            hand->GetGameObject().SetActive(false);
        }
    }
}
