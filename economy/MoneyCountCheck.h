#pragma once
// The balance check that switches scene objects on and off by whether an upgrade can be paid.
// It has no look: add it to any object and listen to its events.

#include "economy/AbstractUpgrade.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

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
