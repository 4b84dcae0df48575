#include "battle/AiController.h"

#include <algorithm>

#include "battle/GameManager.h"
#include "battle/Node.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "model/Tuning.h"
#include "platform/runtime/Engine.h"

namespace {
// Redraws of a target before the search gives the move up (a stage too small to offer one).
constexpr int c_target_draws = 1000;
}  // namespace

void AiController::StartAI() {
    _agents.clear();
    auto enlist = [this](int fraction) {
        bool known = std::any_of(_agents.begin(), _agents.end(),
                                 [fraction](const Agent& a) { return a.Fraction == fraction; });
        if (fraction > 0 && !known) {
            _agents.emplace_back(fraction, *this);
        }
    };
    // The agents are this stage's enemies, in the order their nodes come. The run-long counts
    // still carry the keys of enemies met on earlier stages: taking the agents from there
    // would make the turns, and so the whole battle, depend on what was played before.
    if (_manager) {
        for (const Node* node : _manager->Nodes) {
            enlist(node->Fraction());
        }
    } else {
        for (auto& [fraction, count] : GameManager::FractionCount.Entries()) {
            enlist(fraction);
        }
    }
    StartCoroutine(AiProcess());
}

void AiController::UseOwnDice(std::uint64_t seed) {
    _ownDice.emplace(seed);
}

bl::Random& AiController::Dice() {
    return _ownDice ? *_ownDice : GetRandom();
}

int AiController::GetFractionStatus(int fraction) const {
    return GameManager::FractionCount.Get(fraction);
}

bl::Routine AiController::AiProcess() {
    double pause = GameManager::CurrentBalance.EnemyReaction;
    // A row without a usable pause must not spin the routine.
    if (!(pause > 0)) {
        pause = 3;
    }
    std::size_t turn = 0;
    // The first move comes this long after the stage start.
    bl::Engine& engine = GetEngine();
    co_await bl::WaitForSeconds{GetTuning(engine).AiFirstWait};
    for (;;) {
        while (!_agents.empty() && (Level::Current(engine) > 0 || Keys::TutorFinish.Read(engine))) {
            turn = (turn + 1) % _agents.size();
            Agent& agent = _agents[turn];
            if (GetFractionStatus(agent.Fraction) > 0) {
                std::vector<INode*> own, all;
                if (_manager) {
                    for (Node* node : _manager->Nodes) {
                        all.push_back(node);
                        if (node->Fraction() == agent.Fraction) {
                            own.push_back(node);
                        }
                    }
                }
                agent.AgentBehaviorProcess(own, all);
                break;
            }
            _agents.erase(_agents.begin() + static_cast<std::ptrdiff_t>(turn));
        }
        co_await bl::WaitForSeconds{pause};
    }
}

void Agent::AgentBehaviorProcess(const std::vector<INode*>& fractionNodes,
                                 const std::vector<INode*>& allNode) {
    int a = _controller->GetFractionStatus(c_player_fraction);
    if (a == 0 || fractionNodes.empty() || allNode.empty()) {
        return;
    }
    const LevelBalanceSave& row = GameManager::CurrentBalance;
    bool mayTargetPlayer = a >= 2 || row.CanKillPlayer;
    bl::Random& random = _controller->Dice();
    auto draw = [&](const std::vector<INode*>& from) {
        return from[static_cast<std::size_t>(random.Range(0, static_cast<int>(from.size())))];
    };
    INode* target = draw(allNode);
    INode* source = draw(fractionNodes);
    auto unfit = [&](INode* t) {
        return t == source || (t->Fraction() == c_player_fraction && !mayTargetPlayer);
    };
    // A stage holds three nodes at least, so a fit target exists; the bound keeps a broken
    // stage from hanging the game.
    for (int i = 0; unfit(target) && i < c_target_draws; ++i) {
        target = draw(allNode);
    }
    if (unfit(target) || target->UnitCount() > source->UnitCount()) {
        return;
    }
    float threshold =
        target->Fraction() == c_player_fraction ? row.EnemyToPlayerAgression : row.EnemyAgression;
    if (random.Value() > threshold) {
        return;
    }
    ++_controller->_sends;
    source->SendUnitsTo(*target);
}
