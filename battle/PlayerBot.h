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
// whether that base holds or leaves. In the simulator it also looks ahead (LookAhead): each
// move is picked among the rules' best few and waiting by playing them forward with the game's
// own code.

#include <cstddef>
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
    // The moves the rules weigh there, best first, each once, at most `most` of them: Choose's
    // move leads.
    static std::vector<Plan> Candidates(const std::vector<Node*>& nodes, std::size_t most);
    // How the battle stands for the player, `seconds` after a look-ahead began: units (on the
    // nodes and in flight) and bases, each worth `baseWorth` units, against every other
    // fraction's; far above any standing once won (the sooner the higher), far below once lost.
    static double Outlook(const std::vector<Node*>& nodes, double seconds, double baseWorth);

    // Looking ahead (the simulator's strong bot): before each move, the rules' best few moves
    // and waiting are each played forward a few seconds in copies of the battle
    // (BattleFutures), the bot playing on by its rules in every copy, and the move whose
    // futures stand best is made. Off where the battle cannot be copied.
    struct LookAheadSettings {
        bool On = false;
        std::size_t Moves = 3;  // the rules' best moves weighed, besides waiting
        int Futures = 2;        // copies a move, each with its own dice
        double Horizon = 20;    // game seconds a copy plays
        double BaseWorth = 50;  // units a base is worth in a copy's outlook, besides its own
        double WallLimit = 5;   // wall-clock seconds the copies of one look may take
    };
    LookAheadSettings LookAhead;

protected:
    void Start() override;
    // Moves from the update pass, as a player's drag does: a recorded battle plays its orders
    // back there, wherever the bot was added.
    void Update() override;
    void OnDestroy() override;

private:
    void Move();
    Plan LookAheadMove(std::vector<Plan> plans);

    int _moves = 0;
    double _due = 0;                // game time of the next move
    double _last = -1e9;            // game time of the last move
    std::vector<bool> _wasSending;  // by node: an enemy base sending at the last look
    bool _answer = false;           // an enemy's send waits for an answer
    // In a copy playing a future: where its outlook goes, and the game times it began and ends.
    int _futurePipe = -1;
    double _futureStart = 0, _futureEnd = 0;
    // Whether an enemy base began sending since the last look.
    bool EnemyStartedSending();
};
