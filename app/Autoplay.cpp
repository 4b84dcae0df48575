#include "app/Autoplay.h"

#include <cmath>
#include <cstdio>

#include "battle/Fraction.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "battle/PoolUnits.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "scenes/BootComponents.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuComponents.h"
#include "scenes/MenuScene.h"

namespace app {

void Autoplay::Update() {
    bl::Engine& engine = GetEngine();
    // The bot accepts the consent window and presses play in the menu, like a player would.
    if (UITermsPanel* terms = engine.FindObjectOfType<UITermsPanel>()) {
        terms->OnAcceptClick();
        return;
    }
    if (MenuUI* menu = engine.FindObjectOfType<MenuUI>()) {
        if (_menuScene != engine.Scenes().ActiveSceneId()) {
            _menuScene = engine.Scenes().ActiveSceneId();
            menu->LoadGame();
        }
        return;
    }
    if (!_manager) {
        GameManager* manager = engine.FindObjectOfType<GameManager>();
        if (!manager || manager->Nodes.empty()) {
            return;
        }
        _manager = manager;
        _waiting = false;
        _started = GetTime().TimeSinceStart();
        _level = Level::Current(engine);
        _stage = manager->StageIndex();
        manager->OnWinEvent.AddListener(*this, [this] { Finish("win"); });
        manager->OnLoseEvent.AddListener(*this, [this] { Finish("loss"); });
    }
    if (!_waiting && GetTime().TimeSinceStart() - _started > StageTimeout) {
        Finish("draw");
    }
}

void Autoplay::Finish(const char* result) {
    if (_waiting) {
        return;
    }
    _waiting = true;
    ++_played;
    double seconds = GetTime().TimeSinceStart() - _started;
    int sent = PoolUnits::Current() ? PoolUnits::Current()->SentBy(c_player_fraction) : 0;
    char line[160];
    std::snprintf(line, sizeof line, "level %d  stage %d  %-4s  %6.1f s  %4d units sent",
                  _level + 1, _stage + 1, result, std::round(seconds * 10) / 10, sent);
    if (Print) {
        Print(line);
    }
    _manager.Reset();
    if (_played >= Stages) {
        GetEngine().Quit();
    } else {
        // Between stages the game goes back to the menu, when there is one.
        bl::SceneManager& scenes = GetEngine().Scenes();
        scenes.LoadScene(scenes.HasScene(c_menu_scene) ? c_menu_scene : c_gameplay_scene);
    }
}

}  // namespace app
