#pragma once
// GameManager: the stage's controller. Starts the stage (stage and difficulty row for the
// level, camera, map, node counts, outfits), keeps the count of nodes per fraction on every
// capture, decides after each capture whether the stage is won or lost, and runs the win or
// loss routine.

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "battle/BalanceData.h"
#include "battle/LevelController.h"
#include "battle/Stage.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Camera;
class Transform;
}  // namespace bl

class AiController;
class CamIn;
class TutorialArrow;
class MapGenerator;
class Node;
class SkinSystem;

// Nodes held per fraction, keys in the order first added (the AI takes its agents in it).
class FractionCountMap {
public:
    // The count of a fraction; 0 for a key never added.
    int Get(int fraction) const;
    // Sets a count, adding the key at the end when it is new.
    void Set(int fraction, int count);
    void Add(int fraction, int amount);
    const std::vector<std::pair<int, int>>& Entries() const { return _entries; }
    std::size_t Size() const { return _entries.size(); }
    void Clear() { _entries.clear(); }

private:
    std::vector<std::pair<int, int>> _entries;
};

class GameManager : public bl::Component {
public:
    // The whole run's state; tests reset it with ResetStatics.
    static inline FractionCountMap FractionCount;
    static inline LevelBalanceSave CurrentBalance;
    static inline Stage CurrentStage;
    static void ResetStatics();

    // Scene wiring: every part but the tutorial hand (first level only) must be given; a
    // manager built without one says so at start and plays no stage.
    bl::Handle<MapGenerator> _generator;
    bl::Handle<AiController> _aiController;
    bl::Handle<CamIn> _camaeraStarter;
    bl::Handle<TutorialArrow> _tutor;
    bl::Handle<bl::Camera> _camera;
    bl::Handle<SkinSystem> _skinSystem;
    bl::Handle<bl::Transform> _usMap;
    bl::Handle<LevelController> _levelController;
    BalanceSave _balanceSave;
    // Builds the region displays of the chosen stage's states.
    std::function<std::vector<bl::GameObject*>(const StageData&)> BuildStates;

    // Runs in the win routine after the wait, just before OnWinEvent: the scene opens the
    // rate-us prompt here when the second level has just been won.
    std::function<void()> BeforeWinEvent;

    // The stage and row to play instead of the level's own choice (a resumed battle).
    std::optional<StageChoice> ForcedChoice;

    std::vector<Node*> Nodes;
    bl::Event<> OnWinEvent;
    bl::Event<> OnLoseEvent;
    // Raised as the stage is decided (true: won, with the next level already set).
    bl::Event<bool> OnStageOver;
    bl::Event<const FractionCountMap&> OnFractionChange;

    void StartStage();
    bl::Routine Win();
    bl::Routine Lose();
    LevelController* Levels() const { return _levelController.Get(); }
    int StageIndex() const { return _stage; }
    // The difficulty row the running stage plays.
    int BalanceIndex() const { return _balanceIndex; }
    Node* PlayerStartNode() const { return _playerNode.Get(); }
    // The node the tutorial arrow points at from the player's start node: the nearest of
    // Nodes[1 …] other than it.
    Node* TutorialTarget() const;
    bool IsStageEnd() const { return _isStageEnd; }

protected:
    void Start() override;
    void Update() override;

private:
    void Recount();
    void OnCapture();
    void StatusCheck(const FractionCountMap& m);
    void StartReCheck();
    bl::Routine ReCheck();

    int _stage = 0;
    int _balanceIndex = 0;
    bl::Handle<Node> _playerNode;
    bl::RoutineId _checkCorutine;
    bool _isStageEnd = false;
    bool _started = false;
};
