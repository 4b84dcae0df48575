#pragma once
// GameSpeed: the battle's clock control. The speed steps through 0.5x, 1x, 2x and 3x (the F key
// or the speed button) and the battle pauses and resumes (P or Space, the pause button, the
// pause card). A pause stops the game clock, so the units, the growth of the nodes, the AI's
// routine and the stage's own checks all hold; the scene listens to OnPauseChange to hold the
// player's input and show the pause card. The chosen speed is kept in the preferences
// (Keys::BattleSpeed) for the next stage and the next start. A finished stage goes back to
// normal speed and takes no more changes, without forgetting the choice.

#include <array>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"

class GameSpeed : public bl::Component {
public:
    // The speed steps, in percent of normal speed (the stored value is one of them).
    static constexpr std::array<int, 4> c_steps{50, 100, 200, 300};
    static constexpr int c_normal = 100;

    // The next speed step, after 3x back to 0.5x. Stored at once; a paused battle keeps its
    // pause and runs at the new speed when it resumes.
    void StepSpeed();
    void SetPaused(bool paused);
    void TogglePause() { SetPaused(!_paused); }
    // While locked (recorded frames play) the player's changes are ignored.
    void SetLocked(bool locked) { _locked = locked; }
    // A replay watched in the window: from now on the pause and the speed steps set how fast
    // the recorded frames play (the engine's feed pace), never the game's own clock, which the
    // recording sets; nothing is stored. It starts at normal speed, unpaused.
    void WatchReplay();
    // The recording has played out: the controls are the game's own again.
    void StopWatching() { _watching = false; }
    bool Watching() const { return _watching; }
    // Takes up a resumed battle's speed and pause, without storing anything.
    void RestoreState(int percent, bool paused);
    // The stage is over: normal speed, no pause, and no more changes.
    void EndOfStage();

    // The chosen speed in percent.
    int Percent() const { return c_steps[_step]; }
    bool Paused() const { return _paused; }
    bool Ended() const { return _ended; }
    // The label of the speed button: "x0.5", "x1", "x2", "x3".
    const char* Label() const;

    // Raised with the new pause state.
    bl::Event<bool> OnPauseChange;
    // Raised after the speed step changed, and once before the first frame so that views made
    // with the scene show the stored speed.
    bl::Event<> OnSpeedChange;

protected:
    void Awake() override;
    void Start() override { OnSpeedChange.Invoke(); }
    void Update() override;
    void OnDestroy() override;
    bool RunsWhileHeld() const override { return true; }

private:
    void Apply();
    void ApplyPace();

    std::size_t _step = 1;
    bool _paused = false;
    bool _ended = false;
    bool _locked = false;
    bool _watching = false;
};
