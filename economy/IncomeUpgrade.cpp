/*
 * Looks up the income upgrade's price and rewards in the tuning; the reward methods differ mainly
 * in which level they ask for.
 */
#include "economy/IncomeUpgrade.h"

#include <cstdint>
#include <limits>

#include "economy/FormatNumber.h"
#include "model/Keys.h"
#include "model/Tuning.h"

int IncomeUpgrade::Cost() {
    return Tuning::Whole(GetTuning(GetEngine()).IncomeCost, Count());
}

float IncomeUpgrade::Value() {
    return GetValue(Keys::Level.Read(GetEngine()));
}

std::string IncomeUpgrade::UpgradeText() {
    // The next level index's income, written so that the last index cannot wrap.
    const int level = Keys::Level.Read(GetEngine());
    const int next = level < std::numeric_limits<int>::max() ? level + 1 : level;
    return FormatNumber(static_cast<float>(GetValue(next))) + " Coins/lvl";
}

float IncomeUpgrade::NextWinValue() {
    return static_cast<float>(NextWinReward(GetEngine()));
}

float IncomeUpgrade::GetValue(int level) {
    return static_cast<float>(GetTuning(GetEngine()).WinReward(level, Count()));
}

// Purchases are read under the literal "Income", which must stay equal to what UpgradeCode
// returns: IncomeMoneyShower watches that key to decide when to call this again. With level 7
// stored, the reward is that of level 8.
int IncomeUpgrade::NextWinReward(bl::Engine& engine) {
    const int level = Keys::Level.Read(engine);
    return GetTuning(engine).WinReward(level < std::numeric_limits<int>::max() ? level + 1 : level,
                                       Keys::Upgrade("Income").Read(engine));
}
