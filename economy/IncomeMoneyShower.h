#pragma once
// The income a won stage pays, in the menu. Builder, one call under the menu's canvas:
//
//   CreateIncomeDisplay(panel, "Income", income);   // "Income" with "IncomeIcon", "IncomeText"
//
// It makes the same coin pill as the balance (economy/MoneyShower.h).

#include <optional>
#include <string>
#include <utility>

#include "economy/IncomeUpgrade.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Text;
}  // namespace bl::ui

// Shows what the next won stage pays as "+430" or "+1.2K". Each frame it looks whether what that
// depends on (the stored level, the income upgrades bought) has changed, and works the text out
// again only then, so an income upgrade bought with coins or a video shows at once.
class IncomeMoneyShower : public bl::Component {
public:
    bl::Handle<IncomeUpgrade> _incomeUpgrade;
    bl::Handle<bl::ui::Text> _incomeMoneyText;

protected:
    void Start() override;
    void Update() override;

private:
    void Refresh();

    // The stored level and income upgrade count the shown text was worked out from.
    std::optional<std::pair<int, int>> _shownFor;
};

IncomeMoneyShower& CreateIncomeDisplay(bl::GameObject& parent, std::string name,
                                       IncomeUpgrade& income);
