/*
 * Compares the balance with the linked upgrade's price at start and after each balance write,
 * reporting the result through two events.
 */
#include "economy/MoneyCountCheck.h"

#include "economy/Money.h"

void MoneyCountCheck::Start() {
    Check(Money::MoneyCount(GetEngine()));
    Money::OnMoneyChange.AddListener(*this, [this](int balance) { Check(balance); });
}

void MoneyCountCheck::Check(int balance) {
    if (_linkedUpgrade && balance < _linkedUpgrade->Cost()) {
        _onNotFullMoney.Invoke();
    } else {
        _onFullMoney.Invoke();
    }
}
