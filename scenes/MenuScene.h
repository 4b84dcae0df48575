#pragma once
// The menu scene "Menu": the level, a preview ball, the play button, the settings toggles
// (music, sound, vibration, map) and reset progress; empty slots named after the economy's
// components (the upgrade buttons and the coin balance) for those to be built into.

namespace bl {
class Engine;
}

inline constexpr const char* c_menu_scene = "Menu";

void BuildMenuScene(bl::Engine& engine);
void RegisterMenuScene(bl::Engine& engine);
