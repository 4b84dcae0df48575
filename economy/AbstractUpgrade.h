#pragma once
// The four endlessly repeatable upgrades. Each keeps its purchase count n in the preferences
// store under "{UpgradeCode}_Upgrade"; its price and effect are pure functions of n (and, for
// income, of the stored level), the lines of data/tuning.json (model/Tuning.h). The menu's
// upgrade buttons buy them: Count + 1, then OnUpgrade. As shipped:
//
// clang-format off
//   kind               code          Cost        Value              text
//   StartUnitUpgrade   "StartUnit"   100 + 240n  10 + n             "{Value} Units"
//   ProductionUpgrade  "Production"  100 + 90n   1 + 0.05n          "{Value} Unit/sec"
//   IncomeUpgrade      "Income"      100 + 90n   300 + 100L + 30n   "{400 + 100L + 30n} Coins/lvl"
//   SkinUpgrade        "SkinUnlock"  100 + 90n   1                  "1 New Skin"
// clang-format on
//
// Prices and values (Tuning::Whole) are computed in 64 bits and saturated to the 32-bit range, so a corrupt or
// huge stored count gives a huge price, never an overflow.

#include <cstdint>
#include <string>

#include "platform/runtime/Component.h"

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

// What every upgrade shares: its stored purchase count.
class AbstractUpgrade : public bl::Component, public IUpgrade {
public:
    // Loads the stored count on the first call only: a purchase made through another component
    // of the same kind is not seen until this one is created again.
    int Count() override;
    // Stores the value (unlimited) and caches it.
    void SetCount(int value) override;
    // Plays with `value` purchases without storing them: a resumed or replayed battle plays
    // with the upgrades it was recorded with.
    void UseCount(int value) { _count = value; }
    bool Condition() override { return true; }
    void OnUpgrade() override {}
    // The code in the store key and the upgrade's ad placement name.
    virtual std::string UpgradeCode() const = 0;

    // The arithmetic of every price and value: `value` clamped into the 32-bit range, and
    // a + b·n (every operand 32-bit, so it fits in 64 bits) saturated.
    static int Saturate(std::int64_t value);
    static int Linear(std::int64_t a, std::int64_t b, int n);

private:
    int _count = -1;  // −1: not loaded yet
};
