#pragma once
// Autoplay: the built-in bot plays a number of stages in a row, one result line each
// ("--autoplay N"), then the game quits. It accepts the consent window, presses play in the menu
// and goes back to the menu between stages. Lives across scene loads.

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
    void Finish(const char* result);

    bl::Handle<GameManager> _manager;
    double _started = 0;
    int _played = 0;
    int _level = 0;
    int _stage = 0;
    bool _waiting = false;  // the stage ended; the next one is loading
    int _menuScene = 0;     // the menu scene whose play button was pressed
};

}  // namespace app
