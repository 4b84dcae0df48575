#pragma once

#include <string>

#include "economy/AbstractUpgrade.h"

namespace bl {
class Engine;
}

// "{n} Coins/lvl": the coins a won stage pays.
class IncomeUpgrade : public AbstractUpgrade {
public:
    int Cost() override;
    // The income of the stored level.
    float Value() override;
    // Shows the income of the next level, which the win about to be played pays.
    std::string UpgradeText() override;
    std::string UpgradeCode() const override { return "Income"; }
    // The income of a given level index.
    float GetValue(int level);
    // What the next won stage pays: a win raises the stored level before it pays, so this is
    // the income of the level after the stored one.
    float NextWinValue();

    // The same without an IncomeUpgrade component, from the stored level and income purchases.
    static int NextWinReward(bl::Engine& engine);
};
