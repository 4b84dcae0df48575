/*
 * Computes each upgrade's price, effect and label from its purchase count, which AbstractUpgrade
 * reads from the store once and then caches. Whole-number formulas pass through Linear or Income,
 * which saturate the result. Income also depends on the stored level, and the skin upgrade on how
 * much of the catalogue is still locked.
 */
#include "economy/Upgrades.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "economy/FormatNumber.h"
#include "economy/Keys.h"
#include "platform/runtime/Engine.h"
#include "skins/SkinArray.h"

namespace {

// Clamping must come before the cast: 3,000,000,000 becomes 2,147,483,647 instead of wrapping.
int Saturate(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

// a + b·n, with every operand 32-bit, fits in 64 bits.
int Linear(std::int64_t a, std::int64_t b, int n) {
    return Saturate(a + b * n);
}

// The 64-bit factors widen each product before it is computed. Level 2, n 3 and base 300 give 300
// + 200 + 90 = 590.
int Income(int level, int n, int base) {
    return Saturate(base + std::int64_t{100} * level + std::int64_t{30} * n);
}

}  // namespace

int AbstractUpgrade::Count() {
    if (_count == -1) {
        _count = Keys::Upgrade(UpgradeCode()).Read(GetEngine());
    }
    return _count;
}

void AbstractUpgrade::SetCount(int value) {
    // The store is written first, so if that throws, the cached count keeps its old value.
    Keys::Upgrade(UpgradeCode()).Write(GetEngine(), value);
    _count = value;
}

int StartUnitUpgrade::Cost() {
    return Linear(100, 240, Count());
}

float StartUnitUpgrade::Value() {
    return static_cast<float>(Linear(10, 1, Count()));
}

std::string StartUnitUpgrade::UpgradeText() {
    return FormatNumber(Value()) + " Units";
}

int ProductionUpgrade::Cost() {
    return Linear(100, 90, Count());
}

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

int IncomeUpgrade::Cost() {
    return Linear(100, 90, Count());
}

float IncomeUpgrade::Value() {
    return GetValue(Keys::Level.Read(GetEngine()));
}

std::string IncomeUpgrade::UpgradeText() {
    // Base 400 instead of 300 stands for one level more: level 2 and count 3 show 690, while Value
    // gives 590.
    float next = static_cast<float>(Income(Keys::Level.Read(GetEngine()), Count(), 400));
    return FormatNumber(next) + " Coins/lvl";
}

float IncomeUpgrade::GetValue(int level) {
    return static_cast<float>(Income(level, Count(), 300));
}

int SkinUpgrade::Cost() {
    return Linear(100, 90, Count());
}

std::string SkinUpgrade::UpgradeText() {
    return FormatNumber(Value()) + " New Skin";
}

// Of 10 hats, 8 unlocked pass (9 < 10) and 9 fail; faces must pass the same test.
bool SkinUpgrade::Condition() {
    // unlocked < all − 1, written so that an empty catalogue cannot wrap the unsigned size.
    return SkinArray::UnlockedHats().size() + 1 < SkinArray::AllHats().size() &&
           SkinArray::UnlockedFaces().size() + 1 < SkinArray::AllFaces().size();
}

// GrantNextLevel calls this after SetCount, so listeners already see the raised count.
void SkinUpgrade::OnUpgrade() {
    OnUpgradeBuy.Invoke();
}
