/*
 * Runs one stage from setup to verdict. StartStage picks the layout and difficulty row, fills the
 * static CurrentStage and CurrentBalance, generates the nodes and subscribes to their captures. A
 * capture then goes through OnCapture, which recounts the nodes and raises OnFractionChange, to
 * StatusCheck, which starts Win or Lose or, while units are still active, the ReCheck routine. The
 * first of Win and Lose to run sets _isStageEnd, and that settles the stage.
 */
#include "battle/GameManager.h"

#include <algorithm>
#include <limits>

#include "ads/AdsWork.h"
#include "analytics/AnalyticEventDispatcher.h"
#include "battle/AiController.h"
#include "battle/CamIn.h"
#include "battle/MapGenerator.h"
#include "battle/Node.h"
#include "battle/PoolUnits.h"
#include "battle/TutorialArrow.h"
#include "model/Level.h"
#include "model/Tuning.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Wiring.h"
#include "platform/services/Services.h"
#include "skins/SkinSystem.h"

int FractionCountMap::Get(int fraction) const {
    for (auto& [key, count] : _entries) {
        if (key == fraction) {
            return count;
        }
    }
    return 0;
}

// An existing key keeps its place, so the order of the entries changes only when the map is
// cleared.
void FractionCountMap::Set(int fraction, int count) {
    for (auto& [key, value] : _entries) {
        if (key == fraction) {
            value = count;
            return;
        }
    }
    _entries.emplace_back(fraction, count);
}

void FractionCountMap::Add(int fraction, int amount) {
    Set(fraction, Get(fraction) + amount);
}

void GameManager::ResetStatics() {
    FractionCount.Clear();
    CurrentBalance = {};
    CurrentStage = {};
}

void GameManager::Start() {
    _isStageEnd = false;
    StartStage();
}

void GameManager::Update() {
    // F1 wins the stage at once; after the stage is decided, the check at the top of Win ignores
    // it.
    if (GetInput().GetKeyDown(bl::Key::F1)) {
        StartCoroutine(Win());
    }
}

void GameManager::StartStage() {
    bl::Engine& engine = GetEngine();
    AnalyticEventDispatcher::LevelStartEvent(engine);
    auto& trace = engine.Services().GetTrace();
    if (!bl::Wired(*this, "GameManager",
                   {{"its map generator (_generator)", static_cast<bool>(_generator)},
                    {"its start-units upgrade (_generator->StartUnits)",
                     _generator && _generator->StartUnits},
                    {"its AI (_aiController)", static_cast<bool>(_aiController)},
                    {"its camera intro (_camaeraStarter)", static_cast<bool>(_camaeraStarter)},
                    {"its camera (_camera)", static_cast<bool>(_camera)},
                    {"its skin system (_skinSystem)", static_cast<bool>(_skinSystem)},
                    {"its map (_usMap)", static_cast<bool>(_usMap)},
                    {"its level list (_levelController)", static_cast<bool>(_levelController)}})) {
        return;
    }
    const StageList* stages = _levelController->Stages.get();
    if (!stages || !stages->HasAtLeast(1) || _balanceSave.Levels.empty()) {
        GetLog().Error("The stage cannot start: no stages or no difficulty rows");
        return;
    }
    int level = Level::Current(engine);
    // Only a level past the stages needs to know how many there are; below that, the stages up
    // to the level's own are all that is read.
    const bool within = level >= 0 && stages->HasAtLeast(static_cast<std::size_t>(level) + 1);
    // For level 4 with at least five stages the count passed on is 5, without counting the rest;
    // for level 12 with ten stages it is the real count, 10.
    const int stageCount = within ? level + 1 : static_cast<int>(stages->Count());
    StageChoice choice =
        ChooseStage(level, stageCount, static_cast<int>(_balanceSave.Levels.size()), engine);
    // Both indices are used to look up entries below, so a forced choice counts only when its
    // stage and its row both exist.
    if (ForcedChoice) {
        if (ForcedChoice->StageIndex >= 0 &&
            stages->HasAtLeast(static_cast<std::size_t>(ForcedChoice->StageIndex) + 1) &&
            ForcedChoice->BalanceIndex >= 0 &&
            ForcedChoice->BalanceIndex < static_cast<int>(_balanceSave.Levels.size())) {
            choice = *ForcedChoice;
        } else {
            GetLog().Warning("the resumed stage or row does not exist; the level's own is played");
        }
    }
    // The shared pointer is held to the end of the function because layout refers into it.
    std::shared_ptr<const StageData> layoutHeld =
        stages->At(static_cast<std::size_t>(choice.StageIndex));
    if (!layoutHeld) {
        GetLog().Error("The stage cannot start: its stage file no longer reads");
        return;
    }
    _stage = choice.StageIndex;
    _balanceIndex = choice.BalanceIndex;
    CurrentBalance = _balanceSave.Levels[static_cast<std::size_t>(choice.BalanceIndex)];
    CurrentStage = Stage::From(layoutHeld);
    const StageData& layout = *layoutHeld;
    std::vector<bl::GameObject*> states;
    if (BuildStates) {
        states = BuildStates(layout);
        // The states are stored after Stage::From, since that assignment replaces the whole
        // CurrentStage.
        CurrentStage.States.assign(states.begin(), states.end());
    }
    trace.Write(
        "stage_start",
        {{"level", level}, {"stage", _stage}, {"row", choice.BalanceIndex}, {"file", layout.File}});

    {
        bl::Transform& t = _camera->GetTransform();
        t.SetPosition(CurrentStage.CamaraPos);
        t.SetEulerAngles(CurrentStage.CamaraAngle);
        _camera->OrthographicSize = CurrentStage.ScreenSize;
    }
    // CamIn multiplies its curve by this size, so a curve that ends at 1 brings the view to the
    // stage's own size.
    _camaeraStarter->size = CurrentStage.ScreenSize;
    _usMap->LocalScale = CurrentStage.MapScale;

    auto [nodes, player] = _generator->Generate(
        CurrentStage.CamaraAngle, CurrentStage.FractionPosition, states, CurrentBalance);
    Nodes = std::move(nodes);
    _playerNode = player;
    // Subscribing comes before StartAI, so captures are counted from the AI's first move on. Add
    // also creates the key of a fraction not met before.
    for (Node* node : Nodes) {
        node->OnFractionChange.AddListener(*this, [this](int) { OnCapture(); });
        FractionCount.Add(node->Fraction(), 1);
    }
    _skinSystem->Land = layout.Land;
    _skinSystem->StartSystem();
    OnFractionChange.AddListener(*this, [this](const FractionCountMap& m) { StatusCheck(m); });
    _aiController->StartAI();
    // FractionCount is static and outlives a stage, so the additions above go on top of old
    // counts: with 6 left over for a fraction and 1 node now, it reads 7 until this sets it to 1.
    Recount();
    if (TutorialArrow* tutor = _tutor.Get()) {
        Node* target = TutorialTarget();
        if (Node* player = _playerNode.Get(); player && target) {
            tutor->StartPos = player->WorldPosition();
            tutor->EndPos = target->WorldPosition();
        }
    }
    if (AdsWork* ads = AdsWork::Manager()) {
        ads->SetBannerStatus(true);
    }
}

void GameManager::Recount() {
    // Keys run −1, 0, 1 … up to the highest fraction met since start-up; setting a key that is
    // missing adds it, which lengthens the run.
    for (std::size_t i = 0; i < FractionCount.Size(); ++i) {
        int fraction = static_cast<int>(i) - 1;
        auto held = std::count_if(Nodes.begin(), Nodes.end(),
                                  [&](const Node* n) { return n->Fraction() == fraction; });
        FractionCount.Set(fraction, static_cast<int>(held));
    }
}

void GameManager::OnCapture() {
    // The counts are renewed first, so that listeners see the map as it is after the capture.
    Recount();
    OnFractionChange.Invoke(FractionCount);
}

void GameManager::StatusCheck(const FractionCountMap& m) {
    long long sum = 0;
    for (auto& [key, count] : m.Entries()) {
        sum += count;
    }
    bool enemyUnits = PoolUnits::IsAnyActiveUnit(c_player_fraction);
    // Nodes of fraction -1 do not stand in the way of a win: counts of 5 for fraction 0, 2 for -1
    // and 0 for 1 give 7 of 7. With 0, 2 and 5 the sum is not met and fraction 0 holds nothing,
    // which is a loss.
    if (static_cast<long long>(m.Get(0)) + m.Get(-1) == sum) {
        if (!enemyUnits) {
            StartCoroutine(Win());
        } else {
            // A unit still active may yet change a node's owner, so the verdict is put off.
            StartReCheck();
        }
    } else if (m.Get(0) == 0) {
        if (!enemyUnits) {
            StartCoroutine(Lose());
        } else {
            StartReCheck();
        }
    }
}

void GameManager::StartReCheck() {
    // Several captures can ask for a recheck in a row; one running routine serves them all.
    if (_checkCorutine && GetEngine().Scheduler().IsRunning(_checkCorutine)) {
        return;
    }
    _checkCorutine = StartCoroutine(ReCheck());
}

bl::Routine GameManager::ReCheck() {
    const double every = GetTuning(GetEngine()).OutcomeCheck;
    co_await bl::WaitForSeconds{every};
    for (;;) {
        // StatusCheck may call StartReCheck from in here, which finds this routine running and
        // starts no second one. The counts need no recount, as each capture has already renewed
        // them.
        StatusCheck(FractionCount);
        // Tested after the check, so that a last StatusCheck has run before the routine ends.
        if (!PoolUnits::IsAnyActiveUnit(c_player_fraction)) {
            _checkCorutine = {};
            co_return;
        }
        co_await bl::WaitForSeconds{every};
    }
}

bl::Routine GameManager::Win() {
    if (_isStageEnd) {
        co_return;
    }
    // Set before the first wait, so a Win or Lose started during the pause returns at once.
    _isStageEnd = true;
    bl::Engine& engine = GetEngine();
    GetLog().Info("Win!");
    // Reported before the counter moves on, so that it names the level just won.
    AnalyticEventDispatcher::LevelFinishEvent(engine, 100, true);
    int level = Level::Current(engine);
    // At the largest int the level stays where it is instead of overflowing.
    int next = level < std::numeric_limits<int>::max() ? level + 1 : level;
    Level::SetCurrent(engine, next);
    engine.Services().GetTrace().Write("stage_end", {{"result", "win"}, {"level", level}});
    OnStageOver.Invoke(true);
    co_await bl::WaitForSeconds{GetTuning(engine).EndWait};
    GetLog().Info("Current level: " + std::to_string(Level::Current(engine)));
    // The review is asked for before the win screens open, which listen to OnWinEvent.
    if (BeforeWinEvent) {
        BeforeWinEvent();
    }
    OnWinEvent.Invoke();
}

bl::Routine GameManager::Lose() {
    if (_isStageEnd) {
        co_return;
    }
    _isStageEnd = true;
    GetLog().Info("Lose!");
    bl::Engine& engine = GetEngine();
    engine.Services().GetTrace().Write("stage_end",
                                       {{"result", "lose"}, {"level", Level::Current(engine)}});
    // The level is left unchanged, so the same one is current after a loss.
    OnStageOver.Invoke(false);
    co_await bl::WaitForSeconds{GetTuning(engine).EndWait};
    OnLoseEvent.Invoke();
    // A loss is reported after its screen opened, so its time counts the half-second wait.
    AnalyticEventDispatcher::LevelFinishEvent(engine, 0, false);
}

Node* GameManager::TutorialTarget() const {
    Node* p = _playerNode.Get();
    if (!p) {
        return nullptr;
    }
    Node* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = 1; i < Nodes.size(); ++i) {
        Node* n = Nodes[i];
        if (n == p) {
            continue;
        }
        // Squared distances order the nodes as real ones would, without a root. On a tie the
        // earlier node stays, and with no other node the result is null.
        float d = (n->WorldPosition() - p->WorldPosition()).SqrMagnitude();
        if (d < bestDistance) {
            bestDistance = d;
            best = n;
        }
    }
    return best;
}
