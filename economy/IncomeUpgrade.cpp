#include "economy/IncomeUpgrade.h"

#include <cstdint>
#include <limits>

#include "economy/FormatNumber.h"
#include "model/Keys.h"

namespace {

// 300 + 100L + 30n for the income a level pays, 400 + 100L + 30n for the next level's text.
int Income(int level, int n, int base) {
    return AbstractUpgrade::Saturate(base + std::int64_t{100} * level + std::int64_t{30} * n);
}

}  // namespace

int IncomeUpgrade::Cost() {
    return Linear(100, 90, Count());
}

float IncomeUpgrade::Value() {
    return GetValue(Keys::Level.Read(GetEngine()));
}

std::string IncomeUpgrade::UpgradeText() {
    float next = static_cast<float>(Income(Keys::Level.Read(GetEngine()), Count(), 400));
    return FormatNumber(next) + " Coins/lvl";
}

float IncomeUpgrade::NextWinValue() {
    int level = Keys::Level.Read(GetEngine());
    return GetValue(level < std::numeric_limits<int>::max() ? level + 1 : level);
}

float IncomeUpgrade::GetValue(int level) {
    return static_cast<float>(Income(level, Count(), 300));
}
