#include "economy/IncomeMoneyShower.h"

#include "economy/EconomyUi.h"
#include "economy/FormatNumber.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

void IncomeMoneyShower::Start() {
    Refresh();
}

void IncomeMoneyShower::Update() {
    Refresh();
}

void IncomeMoneyShower::Refresh() {
    if (_incomeUpgrade && _incomeMoneyText) {
        std::string text = ShortReward(_incomeUpgrade->NextWinValue());
        if (_incomeMoneyText->String != text) {
            _incomeMoneyText->String = std::move(text);
        }
    }
}

IncomeMoneyShower& CreateIncomeDisplay(bl::GameObject& parent, std::string name,
                                       IncomeUpgrade& income) {
    bl::ui::Text& text = CreateCoinPill(parent, name);
    auto& shower = text.GetGameObject().Parent()->AddComponent<IncomeMoneyShower>();
    shower._incomeUpgrade = &income;
    shower._incomeMoneyText = &text;
    return shower;
}
