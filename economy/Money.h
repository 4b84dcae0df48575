#pragma once
// Money: the coin balance in the preferences store ("Money", 100 on a fresh install) and the
// event that display components listen to. No instance state.

#include <cstdint>

#include "platform/runtime/Engine.h"
#include "platform/runtime/Event.h"

class Money {
public:
    // The stored balance.
    static int MoneyCount(bl::Engine& engine);
    // Logs "Change money {new − current}", stores `value`, then fires OnMoneyChange(value),
    // even when the value is unchanged.
    static void SetMoneyCount(bl::Engine& engine, int value);
    // Every earning and spending: the balance plus `amount` (negative to spend), saturated at
    // the 32-bit limits, written as SetMoneyCount does. Returns the new balance.
    static int Add(bl::Engine& engine, std::int64_t amount);

    // Fired with the new balance after every write. Add listeners with a component owner so
    // that they stop once the component's scene is gone.
    static inline bl::Event<int> OnMoneyChange;
};
