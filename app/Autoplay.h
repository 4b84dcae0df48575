#pragma once
// Autoplay: the built-in bot plays a number of stages in a row, one result line each
// ("--autoplay N"), then the game quits. It accepts the consent window, presses play in the menu
// and, between stages, takes the plain win reward or leaves the defeat screen for the menu, as a
// player would. Lives across scene loads.

#include <functional>
#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

class GameManager;

namespace app {

class Autoplay : public bl::Component {
public:
    int Stages = 1;
    // A stage that lasts longer than this many game seconds ends as a draw.
    double StageTimeout = 900;
    std::function<void(const std::string&)> Print;

    int Played() const { return _played; }

protected:
    void Update() override;

private:
    // Game seconds to wait for the end screens of a finished stage before leaving without them.
    static constexpr double c_screen_wait = 10;

    // Watches the stage being played: its start, its end, the time-out.
    void PlayStage();
    void Finish(const char* result);
    // Takes the finished stage's way out to the menu.
    void LeaveStage();

    bl::Handle<GameManager> _manager;
    double _started = 0;
    int _played = 0;
    int _level = 0;
    int _stage = 0;
    bool _waiting = false;  // the stage ended; its way out is being taken
    bool _leaving = false;  // the way out has been taken; the menu is loading
    double _ended = 0;
    int _stageScene = 0;  // the scene of the stage being played
    int _menuScene = 0;   // the menu scene whose play button was pressed
};

}  // namespace app
