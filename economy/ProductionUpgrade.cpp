/*
 * Turns the production purchase count into a price, a growth rate and a label, and offers the rate
 * statically through the component registered last in Awake.
 */
#include "economy/ProductionUpgrade.h"

#include "economy/FormatNumber.h"
#include "model/Tuning.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

int ProductionUpgrade::Cost() {
    return Tuning::Whole(GetTuning(GetEngine()).ProductionCost, Count());
}

float ProductionUpgrade::Value() {
    return GetTuning(GetEngine()).ProductionValue(Count());
}

std::string ProductionUpgrade::UpgradeText() {
    return FormatNumber(Value()) + " Unit/sec";
}

void ProductionUpgrade::Awake() {
    _instance = this;
}

float ProductionUpgrade::GetValue(bl::Engine& engine) {
    if (!_instance) {
        // Creating the component registers it as _instance.
        engine.CreateObject("ProductionUpgradeInstance").AddComponent<ProductionUpgrade>();
    }
    // Works only because AddComponent runs Awake before returning; _instance is read here without
    // another check.
    return _instance->Value();
}
