#pragma once
// The income a won stage pays, in the menu. Builder, one call under the menu's canvas:
//
//   CreateIncomeDisplay(panel, "Income", income);   // "Income" with "IncomeIcon", "IncomeText"
//
// It makes the same coin pill as the balance (economy/MoneyShower.h).

#include <string>

#include "economy/IncomeUpgrade.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Text;
}  // namespace bl::ui

// Shows the income upgrade's value as "+330" or "+1.2K" once, when the scene starts.
class IncomeMoneyShower : public bl::Component {
public:
    bl::Handle<IncomeUpgrade> _incomeUpgrade;
    bl::Handle<bl::ui::Text> _incomeMoneyText;

protected:
    void Start() override;
};

IncomeMoneyShower& CreateIncomeDisplay(bl::GameObject& parent, std::string name,
                                       IncomeUpgrade& income);
