#pragma once
// The menu scene "Menu": the level, the coin balance, the outfits (MenuOutfits.h: the preview
// ball in the chosen outfit with its arrows, the skin shop, the new-skin and skin-pack windows),
// the upgrade buttons (start units, production, income and the random skin, "SkinButton"), the
// play button, the settings toggles (music, sound, vibration, map), reset progress, and the
// gifts (MenuGifts.h: the gift track, the extra coins, the welcome-back coins, the daily bonus).

namespace bl {
class Engine;
}

inline constexpr const char* c_menu_scene = "Menu";

void BuildMenuScene(bl::Engine& engine);
void RegisterMenuScene(bl::Engine& engine);
