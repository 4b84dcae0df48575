/*
 * Keeps an index into c_steps and turns it, with the pause flag, into the game's time scale
 * through Apply, or into the engine's feed pace through ApplyPace while a replay is watched.
 * Changes set the state first, then the output, then raise the event, so listeners read the new
 * values. EndOfStage latches _ended, after which the keys and RestoreState change nothing.
 */
#include "battle/GameSpeed.h"

#include <algorithm>
#include <string>

#include "model/Keys.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"

void GameSpeed::Awake() {
    int stored = Keys::BattleSpeed.Read(GetEngine());
    auto found = std::find(c_steps.begin(), c_steps.end(), stored);
    // A stored 150, say, matches no step and falls back to 100; the preference itself is not
    // rewritten here.
    if (found == c_steps.end()) {
        GetLog().Warning("BattleSpeed: " + std::to_string(stored) +
                         " is not a speed step (50, 100, 200, 300); normal speed kept");
        found = std::find(c_steps.begin(), c_steps.end(), c_normal);
    }
    _step = static_cast<std::size_t>(found - c_steps.begin());
    // At normal speed the clock is left alone, so a stage played without touching the speed
    // runs exactly as it always has.
    if (Percent() != c_normal) {
        Apply();
    }
}

void GameSpeed::RestoreState(int percent, bool paused) {
    auto found = std::find(c_steps.begin(), c_steps.end(), percent);
    // An unknown percent rejects the whole call, so the pause is not taken up either.
    if (_ended || found == c_steps.end()) {
        return;
    }
    _step = static_cast<std::size_t>(found - c_steps.begin());
    // Compared before the overwrite: OnPauseChange is raised only on a real change, OnSpeedChange
    // on every restore.
    bool changed = paused != _paused;
    _paused = paused;
    Apply();
    OnSpeedChange.Invoke();
    if (changed) {
        OnPauseChange.Invoke(_paused);
    }
}

void GameSpeed::WatchReplay() {
    _watching = true;
    _step = static_cast<std::size_t>(std::find(c_steps.begin(), c_steps.end(), c_normal) -
                                     c_steps.begin());
    _paused = false;
    ApplyPace();
    OnSpeedChange.Invoke();
}

void GameSpeed::StepSpeed() {
    if (_ended || (_locked && !_watching)) {
        return;
    }
    // Wraps at the end: index 3 (300) gives 4 % 4 = 0, which is 50.
    _step = (_step + 1) % c_steps.size();
    if (_watching) {
        ApplyPace();
    } else {
        Keys::BattleSpeed.Write(GetEngine(), Percent());
        Apply();
    }
    OnSpeedChange.Invoke();
}

void GameSpeed::SetPaused(bool paused) {
    if (_ended || (_locked && !_watching) || paused == _paused) {
        return;
    }
    _paused = paused;
    if (_watching) {
        ApplyPace();
    } else {
        Apply();
    }
    OnPauseChange.Invoke(_paused);
}

void GameSpeed::ApplyPace() {
    bl::Engine& engine = GetEngine();
    // Once the recording has played out there is nothing left to pace.
    if (engine.HasFrameFeed()) {
        engine.SetFeedPace(_paused ? 0.0 : Percent() / 100.0);
    }
}

void GameSpeed::EndOfStage() {
    if (_ended) {
        return;
    }
    // Remembered before the flag is cleared, so pause listeners hear of the end only if the battle
    // was paused.
    bool wasPaused = _paused;
    _paused = false;
    _ended = true;
    GetTime().SetTimeScale(1);
    if (_watching) {
        // What is left of the recording (the end of the stage) plays at its own pace.
        _step = static_cast<std::size_t>(std::find(c_steps.begin(), c_steps.end(), c_normal) -
                                         c_steps.begin());
        ApplyPace();
        OnSpeedChange.Invoke();
    }
    if (wasPaused) {
        OnPauseChange.Invoke(false);
    }
}

const char* GameSpeed::Label() const {
    switch (Percent()) {
        case 50:
            return "x0.5";
        case 200:
            return "x2";
        case 300:
            return "x3";
        default:
            return "x1";
    }
}

void GameSpeed::Update() {
    bl::Input& input = GetInput();
    if (input.GetKeyDown(bl::Key::F)) {
        StepSpeed();
    }
    // One condition for both keys: P and Space pressed in the same frame toggle once, not twice.
    if (input.GetKeyDown(bl::Key::P) || input.GetKeyDown(bl::Key::Space)) {
        TogglePause();
    }
}

void GameSpeed::OnDestroy() {
    // The next scene starts at normal speed.
    if (!_ended) {
        GetTime().SetTimeScale(1);
    }
}

void GameSpeed::Apply() {
    // The order of the tests matters: an ended stage runs at 1 even if paused, a pause gives 0,
    // and otherwise 200 gives 2.0.
    GetTime().SetTimeScale(_ended ? 1 : _paused ? 0 : Percent() / 100.0);
}
