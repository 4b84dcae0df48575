#pragma once

#include <string>

#include "economy/AbstractUpgrade.h"
#include "platform/runtime/Event.h"

// "1 New Skin": unlocks a random hat or face.
class SkinUpgrade : public AbstractUpgrade {
public:
    int Cost() override;
    float Value() override { return 1; }
    std::string UpgradeText() override;
    std::string UpgradeCode() const override { return "SkinUnlock"; }
    // While more than one hat and more than one face are still locked.
    bool Condition() override;
    // Fires OnUpgradeBuy (the menu connects it to the random hat-or-face unlock).
    void OnUpgrade() override;

    bl::Event<> OnUpgradeBuy;
};
