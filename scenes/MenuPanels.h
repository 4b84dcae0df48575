#pragma once
// Parts of the menu built beside its main layout: the consent panel (GDRPMenu), the two
// maintenance operations behind a confirmation, the first level's hint at the play button,
// and, in developer mode, the ad readiness indicators.

namespace bl {
class GameObject;
}

class MenuUI;
struct MenuSettings;

// The consent panel over the whole menu, shown until the player accepts.
void BuildConsentPanel(bl::GameObject& root, MenuUI& menu, const MenuSettings& settings);
// The reset progress button (and, in developer mode, unlock all skins) at the foot of `card`;
// each opens a confirmation window on `root` whose "yes" lies away from the button, so that a
// second tap cannot confirm by accident.
void BuildMaintenance(bl::GameObject& root, bl::GameObject& card, MenuUI& menu,
                      const MenuSettings& settings);
// On the first level only: a hint above the play button that fades in after two seconds.
void BuildPlayHint(bl::GameObject& root, const MenuSettings& settings);
// Developer mode: a dot per ad format in the top left corner, green while one is ready.
void BuildAdIndicators(bl::GameObject& root);
