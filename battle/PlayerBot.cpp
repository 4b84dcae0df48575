#include "battle/PlayerBot.h"

#include <limits>

#include "battle/GameManager.h"
#include "battle/Node.h"

void PlayerBot::Start() { StartCoroutine(Play()); }

bl::Routine PlayerBot::Play() {
    co_await bl::WaitForSeconds{FirstMove};
    for (;;) {
        if (Manager && !Manager->IsStageEnd()) {
            Move();
        }
        co_await bl::WaitForSeconds{Interval};
    }
}

void PlayerBot::Move() {
    Node* source = nullptr;
    for (Node* n : Manager->Nodes) {
        if (n->Fraction() == c_player_fraction && (!source || n->UnitCount() > source->UnitCount())) {
            source = n;
        }
    }
    if (!source || source->UnitCount() < 4) {
        return;
    }
    int sending = source->UnitCount() - 1;
    Node* target = nullptr;
    float best = std::numeric_limits<float>::max();
    for (Node* n : Manager->Nodes) {
        if (n == source || n->Fraction() == c_player_fraction || n->UnitCount() + 2 >= sending) {
            continue;
        }
        // Weak and near first; enemy nodes a little before neutral ones (they grow faster).
        float d = (n->WorldPosition() - source->WorldPosition()).Magnitude();
        float score = d + 0.05f * static_cast<float>(n->UnitCount()) - (n->Fraction() > 0 ? 0.3f : 0);
        if (score < best) {
            best = score;
            target = n;
        }
    }
    if (target) {
        source->SendUnitsTo(*target);
        ++_moves;
    }
}
