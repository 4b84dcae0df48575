#include "battle/PlayerBot.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>

#include "battle/AiController.h"
#include "battle/BattleFutures.h"
#include "battle/BattleRecorder.h"
#include "battle/GameManager.h"
#include "battle/Node.h"
#include "battle/PoolUnits.h"
#include "battle/TutorialArrow.h"
#include "battle/Unit.h"
#include "model/Keys.h"
#include "model/Tuning.h"
#include "platform/runtime/Engine.h"

namespace {
// As a timed wait: a move due at t comes in the first frame whose time reaches t.
constexpr double c_time_epsilon = 1e-6;
// A base sends all its units but one; it joins a move on a neutral node, or leaves a base about
// to fall, only with this many at least, as a base that keeps sending small lots stands nearly
// empty whenever the enemy strikes. Any lot may join to take an enemy base.
constexpr int c_least_sender = 10;
// Units beyond the count that a move brings, for the units lost to crossings on the way.
constexpr float c_margin = 3;
// How a target is weighed: units it takes, plus this much per world unit of the farthest
// sender's flight, less a bonus for an enemy base (it grows and sends; a neutral one does not).
constexpr float c_cost_per_distance = 4;
constexpr float c_enemy_bonus = 10;
// A look-ahead's outlook of a decided battle outweighs any standing.
constexpr double c_decided = 1e6;

// The units on their way to a node.
struct Inflow {
    int Player = 0;     // the player's own
    int Others = 0;     // every other fraction's
    int Owner = 0;      // those of the node's owner (reinforcements of a node not the player's)
    unsigned From = 0;  // the fractions whose units fly at it, one bit each
};

unsigned Bit(int fraction) {
    return fraction >= 0 ? 1u << std::min(fraction, 31) : 0u;
}

float Distance(const Node* a, const Node* b) {
    return (a->WorldPosition() - b->WorldPosition()).Magnitude();
}

// Own bases by distance to `to`, nearest first (ties by their place on the map, so the choice
// does not depend on how the sort treats equal keys).
std::vector<Node*> ByDistance(std::vector<Node*> bases, const Node* to) {
    std::stable_sort(bases.begin(), bases.end(),
                     [&](Node* a, Node* b) { return Distance(a, to) < Distance(b, to); });
    return bases;
}
}  // namespace

void PlayerBot::Start() {
    _due = GetTime().TimeSinceStart() + FirstMove;
}

void PlayerBot::Update() {
    const double now = GetTime().TimeSinceStart();
    // A copy playing a future ends at its horizon, or as soon as its battle is decided.
    if (_futurePipe >= 0 && Manager &&
        (Manager->IsStageEnd() || now + c_time_epsilon >= _futureEnd)) {
        BattleFutures::Report(_futurePipe,
                              Outlook(Manager->Nodes, now - _futureStart, LookAhead.BaseWorth));
    }
    if (Strong && Manager && EnemyStartedSending()) {
        _answer = true;
    }
    if (_answer && now - _last + c_time_epsilon >= ReactionGap && Manager &&
        !Manager->IsStageEnd()) {
        Move();
        _last = now;
        _answer = false;
        return;
    }
    if (now + c_time_epsilon < _due) {
        return;
    }
    _last = now;
    if (Manager && !Manager->IsStageEnd()) {
        Move();
    }
    _due = now + Interval;
}

PlayerBot::Plan PlayerBot::Choose(const std::vector<Node*>& nodes) {
    std::vector<Plan> plans = Candidates(nodes, 1);
    return plans.empty() ? Plan{} : std::move(plans.front());
}

std::vector<PlayerBot::Plan> PlayerBot::Candidates(const std::vector<Node*>& nodes,
                                                   std::size_t most) {
    std::vector<std::pair<float, Plan>> found;
    std::vector<Node*> own;
    int hostileBases = 0;
    for (Node* n : nodes) {
        if (n->Fraction() == c_player_fraction) {
            own.push_back(n);
        } else if (n->Fraction() != c_neutral_fraction) {
            ++hostileBases;
        }
    }
    if (own.empty()) {
        return {};
    }

    std::unordered_map<const INode*, Inflow> inflow;
    if (PoolUnits* pool = PoolUnits::Current()) {
        for (const Unit* u : pool->Units()) {
            const INode* to = u && u->IsActive() ? u->Target() : nullptr;
            if (!to) {
                continue;
            }
            Inflow& in = inflow[to];
            if (u->Fraction() == c_player_fraction) {
                ++in.Player;
            } else {
                ++in.Others;
                in.Owner += u->Fraction() == to->Fraction();
                in.From |= Bit(u->Fraction());
            }
        }
    }
    auto flowTo = [&](const Node* n) {
        auto it = inflow.find(static_cast<const INode*>(n));
        return it == inflow.end() ? Inflow{} : it->second;
    };

    // Bases that the units flying at them would take, with how many units they lack. A base
    // under attack keeps its units even when it holds.
    std::vector<std::pair<Node*, int>> lacking;
    std::vector<Node*> senders;
    for (Node* n : own) {
        Inflow in = flowTo(n);
        int lack = in.Others - (n->UnitCount() + in.Player);
        if (lack >= 0) {
            lacking.emplace_back(n, lack);
        } else if (in.Others == 0 && n->UnitCount() >= 2 && n->Sending() == 0) {
            senders.push_back(n);
        }
    }
    const float unitSpeed = Unit::c_base_speed;
    // Each unit leaves its base this long after the one before it.
    const float launchGap = static_cast<float>(GetTuning(own.front()->GetEngine()).SendGap);

    // Gathers senders, `first` before the others and each by distance to `target`, until they
    // bring more than it needs; `needs` gives what it needs once the farthest sender's flight
    // time is known. Empty when the senders cannot make it.
    auto gather = [&](const std::vector<Node*>& first, const Node* target, auto needs,
                      float& neededOut, float& farthestOut) {
        // A base that the target is streaming its units at would send its own into that
        // stream: they would meet head-on and fall before they get there.
        auto headOn = [&](const Node* n) {
            return target->Sending() > 0 && (flowTo(n).From & Bit(target->Fraction())) != 0;
        };
        std::vector<Node*> order;
        for (Node* n : ByDistance(first, target)) {
            if (!headOn(n)) {
                order.push_back(n);
            }
        }
        // Small lots are worth sending only to take an enemy base.
        const int least = target->Fraction() == c_neutral_fraction ? c_least_sender : 2;
        for (Node* n : ByDistance(senders, target)) {
            if (n->UnitCount() >= least && !headOn(n)) {
                order.push_back(n);
            }
        }
        std::vector<Node*> group;
        int units = 0;
        int largest = 0;
        float farthest = 0;
        for (Node* n : order) {
            group.push_back(n);
            units += n->UnitCount() - 1;
            largest = std::max(largest, n->UnitCount());
            farthest = std::max(farthest, Distance(n, target));
            float seconds = farthest / unitSpeed + launchGap * static_cast<float>(largest);
            float needed = needs(seconds);
            if (static_cast<float>(units) > needed) {
                neededOut = needed;
                farthestOut = farthest;
                return group;
            }
        }
        return std::vector<Node*>{};
    };

    auto consider = [&](float cost, Node* target, std::vector<Node*>& group) {
        found.emplace_back(cost, Plan{std::move(group), target});
    };
    // A base about to fall that the other bases could save holds: its units fight the attack,
    // and no help is sent, as the helpers would stand empty for the next strike. One that nothing
    // could save is doomed: its units had better leave for a target before the attack lands.
    std::vector<Node*> doomed;
    for (const auto& [base, lack] : lacking) {
        float needed = 0, farthest = 0;
        const float shortBy = static_cast<float>(lack) + c_margin;
        auto group = gather(
            {}, base, [shortBy](float) { return shortBy; }, needed, farthest);
        if (group.empty() && base->UnitCount() >= c_least_sender) {
            doomed.push_back(base);
        }
    }
    const std::size_t standing = own.size() - doomed.size();

    for (Node* target : nodes) {
        const int owner = target->Fraction();
        if (owner == c_player_fraction) {
            continue;
        }
        const Inflow in = flowTo(target);
        // A base streaming its units out stands nearly empty once they are gone.
        const int count = target->Sending() > 0 ? 1 : target->UnitCount();
        const bool grows = count < target->MaxUnit();
        auto needs = [&](float seconds) {
            float growth =
                grows ? std::min(seconds, static_cast<float>(target->MaxUnit() - count)) : 0.0f;
            float shortfall = static_cast<float>(count + in.Owner - in.Player) + growth;
            // Units already on their way carry the margin: a top-up only makes up a shortfall.
            return in.Player > 0 && shortfall <= 0 ? std::numeric_limits<float>::infinity()
                                                   : shortfall + c_margin;
        };
        const float value = owner != c_neutral_fraction ? c_enemy_bonus : 0.0f;
        // Doomed bases lead the move when they can: every unit they take along is one saved.
        for (bool evacuate : {true, false}) {
            if (evacuate && doomed.empty()) {
                continue;
            }
            float needed = 0, farthest = 0;
            auto group =
                gather(evacuate ? doomed : std::vector<Node*>{}, target, needs, needed, farthest);
            if (group.empty()) {
                continue;
            }
            float saved = 0;
            std::size_t fromStanding = 0;
            for (Node* n : group) {
                if (std::find(doomed.begin(), doomed.end(), n) != doomed.end()) {
                    saved += static_cast<float>(n->UnitCount() - 1);
                } else {
                    ++fromStanding;
                }
            }
            // Leave a base standing, unless this takes the enemy's last one.
            bool lastBlow = owner != c_neutral_fraction && hostileBases == 1;
            if (fromStanding == standing && standing > 1 && !lastBlow) {
                continue;
            }
            consider(needed + c_cost_per_distance * farthest - value - saved, target, group);
        }
    }
    // Cheapest first; of equal costs the one weighed first, and each move once.
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Plan> plans;
    for (auto& entry : found) {
        if (plans.size() >= most) {
            break;
        }
        Plan& plan = entry.second;
        const bool seen = std::any_of(plans.begin(), plans.end(), [&](const Plan& p) {
            return p.Target == plan.Target && p.From == plan.From;
        });
        if (!seen) {
            plans.push_back(std::move(plan));
        }
    }
    return plans;
}

void PlayerBot::OnDestroy() {
    // A copy playing a future never outlives its battle: it has nothing to report.
    if (_futurePipe >= 0) {
        BattleFutures::Abandon();
    }
}

void PlayerBot::Move() {
    const bool lookAhead = LookAhead.On && _futurePipe < 0;
    std::vector<Plan> plans = Candidates(Manager->Nodes, lookAhead ? LookAhead.Moves : 1);
    if (plans.empty()) {
        return;
    }
    // While a resumed battle catches up, the recorded sends are this very move: the bot keeps
    // its count and leaves the map to them, and looks nowhere ahead.
    if (auto* recorder = GetGameObject().GetComponent<BattleRecorder>();
        recorder && recorder->Replaying()) {
        ++_moves;
        return;
    }
    Plan plan = lookAhead ? LookAheadMove(std::move(plans)) : std::move(plans.front());
    if (!plan.Target) {
        return;
    }
    for (Node* n : plan.From) {
        n->SendUnitsTo(*plan.Target);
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

bool PlayerBot::EnemyStartedSending() {
    bool started = false;
    _wasSending.resize(Manager->Nodes.size(), false);
    for (std::size_t i = 0; i < Manager->Nodes.size(); ++i) {
        const Node* n = Manager->Nodes[i];
        const bool sending = n->Sending() > 0 && n->Fraction() != c_player_fraction &&
                             n->Fraction() != c_neutral_fraction;
        started |= sending && !_wasSending[i];
        _wasSending[i] = sending;
    }
    return started;
}

PlayerBot::Plan PlayerBot::LookAheadMove(std::vector<Plan> plans) {
    // Waiting is a move too: the rules' next look may find a better one.
    plans.emplace_back();
    if (!BattleFutures::Available()) {
        return std::move(plans.front());
    }
    BattleFutures::Branch branch =
        BattleFutures::Play(plans.size(), LookAhead.Futures, LookAhead.WallLimit);
    if (branch.InCopy) {
        // The copy knows the rules, not the battle's dice: its own, the same for every move of
        // one future.
        const auto state = GetRandom().State();
        const std::uint64_t seed =
            state[0] ^ (state[2] << 1) ^
            (0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(branch.Future + 1));
        GetRandom().Seed(seed);
        if (Manager->_aiController) {
            Manager->_aiController->UseOwnDice(seed ^ 0xA1C0FFEEULL);
        }
        const double now = GetTime().TimeSinceStart();
        _futurePipe = branch.Pipe;
        _futureStart = now;
        _futureEnd = now + LookAhead.Horizon;
        return std::move(plans[branch.Move]);
    }
    // The rules' own move unless another one's future looks better; none looked at, the same.
    std::size_t best = 0;
    for (std::size_t m = 1; m < plans.size(); ++m) {
        if (branch.Reported[m] > 0 &&
            (branch.Reported[best] == 0 || branch.Mean[m] > branch.Mean[best])) {
            best = m;
        }
    }
    return std::move(plans[best]);
}

double PlayerBot::Outlook(const std::vector<Node*>& nodes, double seconds, double baseWorth) {
    double own = 0, others = 0;
    int ownBases = 0, otherBases = 0;
    for (const Node* n : nodes) {
        if (n->Fraction() == c_player_fraction) {
            own += n->UnitCount();
            ++ownBases;
        } else if (n->Fraction() != c_neutral_fraction) {
            others += n->UnitCount();
            ++otherBases;
        }
    }
    if (PoolUnits* pool = PoolUnits::Current()) {
        for (const Unit* u : pool->Units()) {
            if (u && u->IsActive() && u->Target()) {
                (u->Fraction() == c_player_fraction ? own : others) += 1;
            }
        }
    }
    // A won battle beats every standing, and sooner beats later; a lost one is the worst, and
    // later beats sooner.
    if (otherBases == 0 && others == 0 && ownBases > 0) {
        return c_decided - seconds;
    }
    if (ownBases == 0 && own == 0) {
        return -c_decided + seconds;
    }
    return own - others + baseWorth * (ownBases - otherBases);
}
