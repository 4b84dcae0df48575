#pragma once
// The coin balance and income texts of the menu, and the balance check that switches scene
// objects on and off by whether an upgrade can be paid.
//
// Builders, one call each, under the menu's canvas (or any UI object):
//
//   CreateMoneyDisplay(topBar, "Balance");            // "Balance" with "BalanceIcon",
//   "BalanceText" CreateIncomeDisplay(panel, "Income", income);     // "Income" with "IncomeIcon",
//   "IncomeText"
//
// Both make a rounded dark pill (260 × 64) with a coin and a number; place it with its
// RectTransform. MoneyCountCheck has no look: add it to any object and listen to its events.

#include <string>

#include "economy/Upgrades.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Text;
}

// "+330": a plus sign and `value` rounded to a whole number (saturated to the 64-bit range).
std::string FormatReward(double value);
// "+330", "+1.2K", "+2.1B": a plus sign and `value` rounded, short where it grows (ShortNumber).
std::string ShortReward(double value);

// Shows the balance, short from 1000 on ("12.3K"), refreshed on every change.
class MoneyShower : public bl::Component {
public:
    bl::Handle<bl::ui::Text> _moneyText;

protected:
    void Start() override;

private:
    void Show(int balance);
};

// Shows the income upgrade's value as "+330" or "+1.2K" once, when the scene starts.
class IncomeMoneyShower : public bl::Component {
public:
    bl::Handle<IncomeUpgrade> _incomeUpgrade;
    bl::Handle<bl::ui::Text> _incomeMoneyText;

protected:
    void Start() override;
};

// On start and on every balance change: fires _onNotFullMoney while the balance is below the
// linked upgrade's price, _onFullMoney otherwise (every time, also when nothing changed).
class MoneyCountCheck : public bl::Component {
public:
    bl::Event<> _onFullMoney;
    bl::Event<> _onNotFullMoney;
    bl::Handle<AbstractUpgrade> _linkedUpgrade;

    // Compares `balance` with the price and fires one of the events.
    void Check(int balance);

protected:
    void Start() override;
};

MoneyShower& CreateMoneyDisplay(bl::GameObject& parent, std::string name);
IncomeMoneyShower& CreateIncomeDisplay(bl::GameObject& parent, std::string name,
                                       IncomeUpgrade& income);
