#pragma once
// Every class-wide value of the game in one reset: each subsystem's State::Reset (battle,
// economy, skins, scenes, ads, analytics) and the engine layer's. The application and the tests'
// headless world call it when they are made and when they end, so that a run or a test never
// sees what an earlier one in the same process left behind.

void ResetClassWideState();
