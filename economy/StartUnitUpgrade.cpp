/*
 * Derives the start-unit price and amount from the purchase count; after three purchases, Value is
 * 10 + 3 = 13 units.
 */
#include "economy/StartUnitUpgrade.h"

#include "economy/FormatNumber.h"
#include "model/Tuning.h"

int StartUnitUpgrade::Cost() {
    return Tuning::Whole(GetTuning(GetEngine()).StartUnitCost, Count());
}

float StartUnitUpgrade::Value() {
    return static_cast<float>(Tuning::Whole(GetTuning(GetEngine()).StartUnits, Count()));
}

std::string StartUnitUpgrade::UpgradeText() {
    return FormatNumber(Value()) + " Units";
}
