#pragma once
// The menu's gifts and timed bonuses, built under the menu canvas in one call:
//
//   BuildMenuGifts(canvasRoot, income, {&skinPackShop, &flagPanel});
//
// - "GiftTrack": a pill at the top right, level with the level text and clear of the outfit
//   arrows under it, with three marks ("GiftMark0" … "GiftMark2") and a gift icon; the marks
//   turn gold as levels pass (GiftMenu, a gift every 3 levels). The rotation is the extra-coins
//   pop-up, then `morePopUps` in order; the extra-coins pop-up is also the fallback.
// - "ExtraMoneyWindow" (ExtraMoney, hidden): "+1200" in "ExtraMoneyText", the video button
//   "ExtraMoneyVideoButton" and "ExtraMoneyNoThanks"; both buttons tell the gift track the
//   player has dealt with the pop-up.
// - "PassiveIncome" with its hidden window "PassiveIncomePanel": "You Get {0} coins" in
//   "PassiveIncomeText", "+500" in "PassiveIncomeSum", the buttons "PassiveIncomeTakeButton"
//   and "PassiveIncomeVideoButton" (x2).
// - "DailyBonus" (BonusSubSystem) and its hidden notice "DailyBonusNotice" ("+4000 daily bonus").
//
// The windows and the notice live on a canvas of their own ("GiftWindows", one above the menu
// canvas), so they cover the whole menu whatever is built after them.

#include <vector>

namespace bl {
class GameObject;
}
class IncomeUpgrade;
class PopUpWindow;

void BuildMenuGifts(bl::GameObject& canvasRoot, IncomeUpgrade& income,
                    std::vector<PopUpWindow*> morePopUps);
