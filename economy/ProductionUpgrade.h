#pragma once

#include <string>

#include "economy/AbstractUpgrade.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Engine;
}  // namespace bl

// "{Value} Unit/sec": the player's nodes grow one unit every 1 / Value seconds.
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
