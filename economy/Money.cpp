#include "economy/Money.h"

#include <algorithm>
#include <limits>
#include <string>

#include "model/Keys.h"

namespace {

constexpr std::int64_t c_min_balance = std::numeric_limits<int>::min();
constexpr std::int64_t c_max_balance = std::numeric_limits<int>::max();

}  // namespace

int Money::MoneyCount(bl::Engine& engine) {
    return Keys::Money.Read(engine);
}

void Money::SetMoneyCount(bl::Engine& engine, int value) {
    // The difference of two 32-bit balances needs 33 bits.
    std::int64_t change = static_cast<std::int64_t>(value) - MoneyCount(engine);
    engine.Log().Info("Change money " + std::to_string(change));
    Keys::Money.Write(engine, value);
    engine.Services().GetTrace().Write("money", {{"balance", value}, {"change", change}});
    OnMoneyChange.Invoke(value);
}

int Money::Add(bl::Engine& engine, std::int64_t amount) {
    // A balance can never move by more than the whole 32-bit range, so clamping the amount
    // first keeps the 64-bit sum from overflowing.
    std::int64_t step =
        std::clamp(amount, c_min_balance - c_max_balance, c_max_balance - c_min_balance);
    std::int64_t sum = std::clamp(MoneyCount(engine) + step, c_min_balance, c_max_balance);
    int balance = static_cast<int>(sum);
    SetMoneyCount(engine, balance);
    return balance;
}
