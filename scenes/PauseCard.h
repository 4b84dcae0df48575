#pragma once
// The pause card of the battle: a dimmed battlefield with "PAUSED" and three buttons,
// "PauseResume" (RESUME), "PauseRetry" (RETRY: the same level again at once) and "PauseMenu"
// (MENU: back to the menu through the end-of-stage ad gate). Shown while the battle's
// GameSpeed is paused, hidden when it resumes.

namespace bl {
class GameObject;
}

class EndStageController;
class GameSpeed;

// Builds the card under `canvas`, hidden, and connects it to `speed` and `controller`.
void BuildPauseCard(bl::GameObject& canvas, GameSpeed& speed, EndStageController& controller);
