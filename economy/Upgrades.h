#pragma once
// The four endlessly repeatable upgrades. Each keeps its purchase count n in the preferences
// store under "{UpgradeCode}_Upgrade"; its price and effect are pure functions of n (and, for
// income, of the stored level). The menu's upgrade buttons buy them: Count + 1, then OnUpgrade.
//
//   kind               code          Cost        Value                 text
//   StartUnitUpgrade   "StartUnit"   100 + 240n  10 + n                "{Value} Units"
//   ProductionUpgrade  "Production"  100 + 90n   1 + 0.05n             "{Value} Unit/sec"
//   IncomeUpgrade      "Income"      100 + 90n   300 + 100L + 30n      "{400 + 100L + 30n}
//   Coins/lvl" SkinUpgrade        "SkinUnlock"  100 + 90n   1                     "1 New Skin"
//
// Prices and values are computed in 64 bits and saturated to the 32-bit range, so a corrupt or
// huge stored count gives a huge price, never an overflow.

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Engine;
}

class IUpgrade {
public:
    virtual ~IUpgrade() = default;
    // How many times the upgrade has been bought.
    virtual int Count() = 0;
    virtual void SetCount(int value) = 0;
    // The price of the next purchase, in coins.
    virtual int Cost() = 0;
    virtual float Value() = 0;
    // Whether it can be bought now.
    virtual bool Condition() = 0;
    // The button label.
    virtual std::string UpgradeText() = 0;
    // Called after a purchase has raised Count.
    virtual void OnUpgrade() = 0;
};

class AbstractUpgrade : public bl::Component, public IUpgrade {
public:
    // Loads the stored count on the first call only: a purchase made through another component
    // of the same kind is not seen until this one is created again.
    int Count() override;
    // Stores the value (unlimited) and caches it.
    void SetCount(int value) override;
    bool Condition() override { return true; }
    void OnUpgrade() override {}
    // The code in the store key and the upgrade's ad placement name.
    virtual std::string UpgradeCode() const = 0;

private:
    int _count = -1;  // −1: not loaded yet
};

class StartUnitUpgrade : public AbstractUpgrade {
public:
    int Cost() override;
    float Value() override;
    std::string UpgradeText() override;
    std::string UpgradeCode() const override { return "StartUnit"; }
};

class ProductionUpgrade : public AbstractUpgrade {
public:
    int Cost() override;
    float Value() override;
    std::string UpgradeText() override;
    std::string UpgradeCode() const override { return "Production"; }

    // Value of the production component created last. When there is none (its scene is gone),
    // creates one object "ProductionUpgradeInstance" carrying a fresh component and reads that.
    static float GetValue(bl::Engine& engine);

protected:
    void Awake() override;

private:
    friend struct EconomyState;
    static inline bl::Handle<ProductionUpgrade> _instance;
};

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
};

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
