/*
 * Shows the coin balance in a pill: Start subscribes to balance changes and then displays the
 * stored value, since the event fires only on writes.
 */
#include "economy/MoneyShower.h"

#include "economy/EconomyUi.h"
#include "economy/FormatNumber.h"
#include "economy/Money.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Text.h"

void MoneyShower::Start() {
    Money::OnMoneyChange.AddListener(*this, [this](int balance) { Show(balance); });
    Show(Money::MoneyCount(GetEngine()));
}

void MoneyShower::Show(int balance) {
    if (_moneyText) {
        _moneyText->String = ShortNumber(balance);
    }
}

MoneyShower& CreateMoneyDisplay(bl::GameObject& parent, std::string name) {
    bl::ui::Text& text = CreateCoinPill(parent, name);
    // Added to the text's parent object; until _moneyText is linked, Show does nothing.
    auto& shower = text.GetGameObject().Parent()->AddComponent<MoneyShower>();
    shower._moneyText = &text;
    return shower;
}
