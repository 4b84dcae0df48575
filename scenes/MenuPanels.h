#pragma once
// Parts of the menu built beside its main layout: the consent panel (GDRPMenu), the two
// maintenance operations behind a confirmation, the first level's hint at the play button,
// the upgrades' affordability marks and income pill, and, in developer mode, the ad readiness
// indicators.

#include "platform/runtime/Vector.h"

namespace bl {
class GameObject;
}

class AbstractUpgrade;
class IncomeUpgrade;
class MenuUI;
struct MenuSettings;

// The consent panel over the whole menu, shown until the player accepts.
void BuildConsentPanel(bl::GameObject& root, MenuUI& menu, const MenuSettings& settings);
// The reset progress button (and, in developer mode, unlock all skins) at the foot of `card`;
// each opens a confirmation window on `root` whose "yes" lies away from the button, so that a
// second tap cannot confirm by accident.
void BuildMaintenance(bl::GameObject& root, bl::GameObject& card, MenuUI& menu,
                      const MenuSettings& settings);
// On the first level only: a white rim around the play button (placed at `anchor`, `size`,
// `offset`), fading in after two seconds for a player who has not found it yet. Build it just
// before the button, so that it lies behind.
void BuildPlayHint(bl::GameObject& root, bl::Vec2 anchor, bl::Vec2 size, bl::Vec2 offset);
// A gold mark in the top right corner of an upgrade `button`, shown while the balance pays
// `upgrade` and it can still be bought (a MoneyCountCheck switches it).
void AddAffordBadge(bl::GameObject& button, AbstractUpgrade& upgrade);
// What the next won level pays, as "+430" on a tag at the top right corner of the play
// `button`, refreshed as upgrades are bought.
void BuildIncomeShower(bl::GameObject& button, IncomeUpgrade& income);
// Developer mode: a dot per ad format in the top left corner, green while one is ready.
void BuildAdIndicators(bl::GameObject& root);
