#pragma once

#include <string>

#include "economy/AbstractUpgrade.h"

// "{Value} Units": the units the player's start node receives when a stage is built.
class StartUnitUpgrade : public AbstractUpgrade {
public:
    int Cost() override;
    float Value() override;
    std::string UpgradeText() override;
    std::string UpgradeCode() const override { return "StartUnit"; }
};
