/*
 * Derives the production upgrade's price, rate and label from its purchase count, and shares the
 * latest component through _instance for callers that hold none.
 */
#include "economy/ProductionUpgrade.h"

#include "economy/FormatNumber.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

int ProductionUpgrade::Cost() {
    return Linear(100, 90, Count());
}

// Count 4 gives 4 · 0.05 + 1 = 1.2.
float ProductionUpgrade::Value() {
    return static_cast<float>(Count()) * 0.05f + 1;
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
    return _instance->Value();
}
