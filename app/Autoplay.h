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

// What one played stage came to.
struct StageResult {
    int Level = 0;       // 0-based
    int Stage = 0;       // 0-based
    int Row = 0;         // difficulty row, 0-based
    std::string Result;  // "win", "loss" or "draw"
    double Seconds = 0;  // game time from the stage start to its end
    int UnitsSent = 0;   // by the player
    int EnemySends = 0;  // moves the AI carried out
    int Captures = 0;    // nodes that changed hands, by any fraction
};

class Autoplay : public bl::Component {
public:
    int Stages = 1;
    // A stage that lasts longer than this many game seconds ends as a draw.
    double StageTimeout = 900;
    // In the menu, buys the upgrades that make the battle easier (start units, production,
    // income) with coins, cheapest first, before pressing play.
    bool BuyUpgrades = false;
    // After this many stages lost in a row at one level, the next level is played instead
    // (a career that would otherwise stall); 0: never.
    int SkipAfterLosses = 0;
    // Set when the bot could not play (no playable stage); the game has been asked to quit.
    bool Failed = false;
    // Quits once the level counter reaches this level (0-based); -1: never.
    int StopAtLevel = -1;
    std::function<void(const std::string&)> Print;
    std::function<void(const StageResult&)> Report;

    int Played() const { return _played; }

protected:
    void Update() override;

private:
    // Game seconds to wait for the end screens of a finished stage before leaving without them.
    static constexpr double c_screen_wait = 10;

    // Watches the stage being played: its start, its end, the time-out.
    void PlayStage();
    void Finish(const char* result);
    void BuyUpgradesInMenu();
    // Takes the finished stage's way out to the menu.
    void LeaveStage();

    bl::Handle<GameManager> _manager;
    double _started = 0;
    int _played = 0;
    int _level = 0;
    int _stage = 0;
    int _row = 0;
    int _captures = 0;
    int _lossesInARow = 0;
    bool _waiting = false;  // the stage ended; its way out is being taken
    bool _leaving = false;  // the way out has been taken; the menu is loading
    double _ended = 0;
    int _stageScene = 0;  // the scene of the stage being played
    int _menuScene = 0;   // the menu scene whose play button was pressed
};

}  // namespace app
