/*
 * Polls the numbers behind the next win's pay and rewrites a label when they change; the builder
 * makes the label and links it.
 */
#include "economy/IncomeMoneyShower.h"

#include "economy/EconomyUi.h"
#include "economy/FormatNumber.h"
#include "model/Keys.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

void IncomeMoneyShower::Start() {
    Refresh();
}

void IncomeMoneyShower::Update() {
    Refresh();
}

void IncomeMoneyShower::Refresh() {
    if (!_incomeUpgrade || !_incomeMoneyText) {
        return;
    }
    const std::pair<int, int> inputs{
        Keys::Level.Read(GetEngine()),
        Keys::Upgrade(_incomeUpgrade->UpgradeCode()).Read(GetEngine())};
    // An empty `_shownFor` equals no pair, so the first pass with both links set writes the text.
    if (_shownFor == inputs) {
        return;
    }
    _shownFor = inputs;
    _incomeMoneyText->String = ShortReward(_incomeUpgrade->NextWinValue());
}

IncomeMoneyShower& CreateIncomeDisplay(bl::GameObject& parent, std::string name,
                                       IncomeUpgrade& income) {
    bl::ui::Text& text = CreateCoinPill(parent, name);
    // The component sits on the text's parent, not on the text itself.
    auto& shower = text.GetGameObject().Parent()->AddComponent<IncomeMoneyShower>();
    shower._incomeUpgrade = &income;
    shower._incomeMoneyText = &text;
    return shower;
}
