#pragma once
// The menu scene "Menu": the level, the coin balance, the preview ball in the chosen outfit with
// the outfit arrows beside it ("PrevBody"/"NextBody", "PrevHat"/"NextHat", "PrevFace"/
// "NextFace"), the upgrade buttons (start units, production, income and the random skin,
// "SkinButton"), the play button, the settings toggles (music, sound, vibration, map) and reset
// progress. The "SkinShopButton" opens the skin shop ("SkinShopWindow": tabs "SkinShopTabFlags",
// "SkinShopTabHats", "SkinShopTabFaces" over the pages "SkinShopPage…"). On a canvas above:
// the new-skin window ("NewSkinWindow", closed by "NewSkinCloseButton"), the skin-pack pop-up
// ("SkinPackWindow" with "SkinPackGetButton" and "SkinPackCloseButton") and the flag-offer
// pop-up ("FlagComplectPanel"), both built hidden for the gift track to ask.

namespace bl {
class Engine;
}

inline constexpr const char* c_menu_scene = "Menu";

void BuildMenuScene(bl::Engine& engine);
void RegisterMenuScene(bl::Engine& engine);
