#pragma once
// Every class-wide value of the game in one reset: each subsystem's State::Reset (battle,
// economy, skins, scenes, ads, analytics) and the engine layer's. A process that plays one game
// never needs it; the headless world calls it when it is made and when it ends, so that no test
// sees what an earlier one left behind.

void ResetClassWideState();
