/*
 * Turns the purchase count into price, units and label: count 3 costs 820, gives 13.
 */
#include "economy/StartUnitUpgrade.h"

#include "economy/FormatNumber.h"

int StartUnitUpgrade::Cost() {
    return Linear(100, 240, Count());
}

float StartUnitUpgrade::Value() {
    return static_cast<float>(Linear(10, 1, Count()));
}

std::string StartUnitUpgrade::UpgradeText() {
    return FormatNumber(Value()) + " Units";
}
