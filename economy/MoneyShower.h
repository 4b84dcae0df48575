#pragma once
// The menu's coin balance. Builder, one call under the menu's canvas (or any UI object):
//
//   CreateMoneyDisplay(topBar, "Balance");   // "Balance" with "BalanceIcon", "BalanceText"
//
// It makes a rounded dark pill (260 × 64 suits it) with a coin and the number; place it with its
// RectTransform.

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Text;
}  // namespace bl::ui

// Shows the balance, short from 1000 on ("12.3K"), refreshed on every change.
class MoneyShower : public bl::Component {
public:
    bl::Handle<bl::ui::Text> _moneyText;

protected:
    void Start() override;

private:
    void Show(int balance);
};

MoneyShower& CreateMoneyDisplay(bl::GameObject& parent, std::string name);
