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

// Shows what the next won stage pays as "+430" or "+1.2K", kept up to date every frame, so an
// income upgrade bought with coins or a video shows at once.
class IncomeMoneyShower : public bl::Component {
public:
    bl::Handle<IncomeUpgrade> _incomeUpgrade;
    bl::Handle<bl::ui::Text> _incomeMoneyText;

protected:
    void Start() override;
    void Update() override;

private:
    void Refresh();
};

IncomeMoneyShower& CreateIncomeDisplay(bl::GameObject& parent, std::string name,
                                       IncomeUpgrade& income);
