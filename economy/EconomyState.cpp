/*
 * Drops class-wide listeners and instances, so that nothing registered by one world stays for the
 * next.
 */
#include "economy/EconomyState.h"

#include "economy/GiftMenu.h"
#include "economy/Money.h"
#include "economy/ProductionUpgrade.h"

void EconomyState::Reset() {
    Money::OnMoneyChange.RemoveAllListeners();
    GiftMenu::_instance.Reset();
    ProductionUpgrade::_instance.Reset();
}
