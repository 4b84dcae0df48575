/*
 * Works as a small state machine that Update advances once a frame: consent window, menu, stage,
 * way out, menu again. PlayStage attaches to the GameManager it finds and waits for the win event,
 * the lose event or the time-out, which all end in Finish. Finish reports the stage and sets
 * _waiting; from then on PlayStage hands the frames to LeaveStage until another scene is active.
 * The remembered scene ids tie a step to the scene it began in.
 */
#include "app/Autoplay.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>
#include <vector>

#include "battle/AiController.h"
#include "battle/GameManager.h"
#include "battle/PoolUnits.h"
#include "economy/Money.h"
#include "economy/OnWinBonusReward.h"
#include "economy/UpgradeDisplayer.h"
#include "model/Fraction.h"
#include "model/Level.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "scenes/EndStageController.h"
#include "scenes/EndStagePanel.h"
#include "scenes/GDRPMenu.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"
#include "scenes/MenuUI.h"
#include "scenes/UITermsPanel.h"

namespace app {

void Autoplay::Update() {
    bl::Engine& engine = GetEngine();
    // A stage being played or just ended has no consent window and no menu; the searches for
    // them walk every object of the scene, so they are left out there.
    const bool inStage = engine.Scenes().ActiveSceneId() == _stageScene && (_manager || _waiting);
    if (inStage) {
        PlayStage();
        return;
    }
    // The bot accepts the consent window and presses play in the menu, like a player would.
    if (UITermsPanel* terms = engine.FindObjectOfType<UITermsPanel>()) {
        terms->OnAcceptClick();
        return;
    }
    if (MenuUI* menu = engine.FindObjectOfType<MenuUI>()) {
        // Seeing the menu means the last stage has been left, so the next GameManager found is
        // watched afresh.
        _waiting = false;
        if (GDRPMenu* consent = engine.FindObjectOfType<GDRPMenu>();
            consent && !consent->IsAcceptedGDRP()) {
            consent->Accept();
        }
        // Play is pressed once per menu scene id. Update keeps running while the stage loads, and
        // without this check it would buy and press again in those frames.
        if (_menuScene != engine.Scenes().ActiveSceneId()) {
            _menuScene = engine.Scenes().ActiveSceneId();
            if (BuyUpgrades) {
                BuyUpgradesInMenu();
            }
            if (!menu->LoadGame()) {
                GetLog().Error("Autoplay: the menu has no stage to play");
                Failed = true;
                GetEngine().Quit();
            }
        }
        return;
    }
    PlayStage();
}

void Autoplay::PlayStage() {
    bl::Engine& engine = GetEngine();
    if (_waiting) {
        if (engine.Scenes().ActiveSceneId() == _stageScene) {
            LeaveStage();
            return;
        }
        _waiting = false;  // a stage played again
    }
    if (!_manager) {
        GameManager* manager = engine.FindObjectOfType<GameManager>();
        // A manager whose nodes are not there yet is not watched; the search is repeated in the
        // next frame.
        if (!manager || manager->Nodes.empty()) {
            return;
        }
        _manager = manager;
        _stageScene = engine.Scenes().ActiveSceneId();
        _started = GetTime().TimeSinceStart();
        // Kept from the start of the stage, so that Finish reports the level that was played even
        // if the current level has moved on by then.
        _level = Level::Current(engine);
        _stage = manager->StageIndex();
        _row = manager->BalanceIndex();
        _captures = 0;
        manager->OnFractionChange.AddListener(*this,
                                              [this](const FractionCountMap&) { ++_captures; });
        manager->OnWinEvent.AddListener(*this, [this] { Finish("win"); });
        manager->OnLoseEvent.AddListener(*this, [this] { Finish("loss"); });
    }
    if (GetTime().TimeSinceStart() - _started > StageTimeout) {
        Finish("draw");
    }
}

void Autoplay::LeaveStage() {
    // The finished scene can stay active for some frames while the next one loads; the flag keeps
    // a second way out from being taken meanwhile.
    if (_leaving) {
        return;
    }
    bl::Engine& engine = GetEngine();
    // Like a player: take the plain reward once its button shows, or go from the defeat screen
    // to the menu; both go through the ad gate. A stage without those screens (a draw, a
    // scene without a menu) is left at once.
    if (auto* reward = engine.FindObjectOfType<OnWinBonusReward>()) {
        if (bl::GameObject* next = reward->NextButton.Get(); next && next->ActiveInHierarchy()) {
            _leaving = true;
            reward->SkipBonus();
        }
        // As long as the reward object is in the scene the bot waits for its button; the time
        // limit further down is not reached.
        return;
    }
    if (auto* panel = engine.FindObjectOfType<EndStagePanel>(); panel && panel->Shown()) {
        if (EndStageController* controller = panel->_controller.Get()) {
            _leaving = true;
            controller->LoadMenu();
            return;
        }
    }
    if (GetTime().TimeSinceStart() - _ended > c_screen_wait) {
        _leaving = true;
        bl::SceneManager& scenes = engine.Scenes();
        scenes.LoadScene(scenes.HasScene(c_menu_scene) ? c_menu_scene : c_gameplay_scene);
    }
}

void Autoplay::BuyUpgradesInMenu() {
    bl::Engine& engine = GetEngine();
    std::vector<UpgradeDisplayer*> buttons;
    for (UpgradeDisplayer* button : engine.FindObjectsOfType<UpgradeDisplayer>()) {
        AbstractUpgrade* upgrade = button->_currentUpgrade.Get();
        if (upgrade && upgrade->UpgradeCode() != "SkinUnlock") {
            buttons.push_back(button);
        }
    }
    // Presses the cheapest button while the coins cover its price, as a thrifty player would.
    for (;;) {
        UpgradeDisplayer* cheapest = nullptr;
        int price = 0;
        for (UpgradeDisplayer* button : buttons) {
            AbstractUpgrade* upgrade = button->_currentUpgrade.Get();
            int cost = upgrade ? upgrade->Cost() : 0;
            // A missing upgrade gets cost 0, so the first test fails before the pointer is used.
            // Among equal prices the button found first wins: with costs 0, 50 and 30 the third is
            // chosen.
            if (cost > 0 && upgrade->Condition() && (!cheapest || cost < price)) {
                cheapest = button;
                price = cost;
            }
        }
        if (!cheapest || price > Money::MoneyCount(engine)) {
            return;
        }
        // Prices, conditions and coins are read again on the next pass, since a purchase may
        // change them. The loop ends when no button qualifies or the cheapest costs more than the
        // coins left.
        cheapest->TryBuyUpgrade();
    }
}

void Autoplay::Finish(const char* result) {
    // The first result counts; a later event or time-out of the same stage is ignored.
    if (_waiting) {
        return;
    }
    _waiting = true;
    ++_played;
    double seconds = GetTime().TimeSinceStart() - _started;
    int sent = PoolUnits::Current() ? PoolUnits::Current()->SentBy(c_player_fraction) : 0;
    char line[160];
    std::snprintf(line, sizeof line, "level %lld  stage %d  %-4s  %6.1f s  %4d units sent",
                  static_cast<long long>(_level) + 1, _stage + 1, result,
                  std::round(seconds * 10) / 10, sent);
    if (Print) {
        Print(line);
    }
    if (Report) {
        // The AI is reached through _manager, so this has to come before the handle is reset
        // below.
        const AiController* ai = _manager ? _manager->_aiController.Get() : nullptr;
        Report({_level, _stage, _row, result, seconds, sent, ai ? ai->Sends() : 0, _captures});
    }
    // A draw counts as a loss here: with SkipAfterLosses at 3, the row loss, draw, loss moves on
    // to the next level.
    _lossesInARow = std::string_view(result) == "win" ? 0 : _lossesInARow + 1;
    if (SkipAfterLosses > 0 && _lossesInARow >= SkipAfterLosses) {
        _lossesInARow = 0;
        Level::SetCurrent(GetEngine(),
                          _level < std::numeric_limits<int>::max() ? _level + 1 : _level);
    }
    _manager.Reset();
    _ended = GetTime().TimeSinceStart();
    _leaving = false;
    // The level is read after the skip above, so a skipped level can also reach StopAtLevel.
    if (_played >= Stages || (StopAtLevel >= 0 && Level::Current(GetEngine()) >= StopAtLevel)) {
        GetEngine().Quit();
    }
}

}  // namespace app
