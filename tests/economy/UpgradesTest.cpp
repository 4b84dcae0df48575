// Upgrades: prices, values and labels by purchase count and level, the production value read
// without a production component, per-component caching, the skin upgrade's availability, and
// saturation for corrupt counts. Number texts too.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <numeric>

#include "economy/FormatNumber.h"
#include "economy/IncomeUpgrade.h"
#include "economy/ProductionUpgrade.h"
#include "economy/StartUnitUpgrade.h"
#include "model/Keys.h"
#include "skins/SkinArray.h"
#include "skins/SkinUpgrade.h"
#include "tests/fixtures/HeadlessWorld.h"
#include "tests/skins/SkinWorld.h"

namespace {

// The three upgrades of a menu on one object, as plain references to engine-owned components. The
// order of the members matters: each is initialised from one above it. The counts are not loaded
// at creation, so a test may still write the store after building a Menu, as long as nothing has
// read a count yet.
struct Menu {
    bl::test::HeadlessWorld world;
    bl::Engine& e = world.GetEngine();
    bl::GameObject& object = e.CreateObject("Upgrades");
    StartUnitUpgrade& startUnit = object.AddComponent<StartUnitUpgrade>();
    ProductionUpgrade& production = object.AddComponent<ProductionUpgrade>();
    IncomeUpgrade& income = object.AddComponent<IncomeUpgrade>();
};

}  // namespace

// The formulas behind the table: start units cost 100 + 240n and give 10 + n; production costs 100
// + 90n and gives 1 + 0.05n; income costs 100 + 90n and gives 300 + 30n at level 0. For n = 5
// these are 1300 and 15, 550 and 1.25, 550 and 450. The income label shows the next level's value,
// so it reads 100 higher: 550.
TEST(Upgrades, PricesValuesAndLabelsFollowThePurchaseCount) {
    struct Case {
        int n;
        int startCost;
        float startValue;
        int productionCost;
        float productionValue;
        int incomeCost;
        float incomeValue;
        const char* startText;
        const char* productionText;
        const char* incomeText;
    };
    const std::vector<Case> cases = {
        {0, 100, 10, 100, 1, 100, 300, "10 Units", "1 Unit/sec", "400 Coins/lvl"},
        {1, 340, 11, 190, 1.05f, 190, 330, "11 Units", "1.05 Unit/sec", "430 Coins/lvl"},
        {5, 1300, 15, 550, 1.25f, 550, 450, "15 Units", "1.25 Unit/sec", "550 Coins/lvl"},
        {10, 2500, 20, 1000, 1.5f, 1000, 600, "20 Units", "1.5 Unit/sec", "700 Coins/lvl"},
        {20, 4900, 30, 1900, 2, 1900, 900, "30 Units", "2 Unit/sec", "1000 Coins/lvl"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Menu m;
        for (const char* code : {"StartUnit", "Production", "Income"}) {
            Keys::Upgrade(code).Write(m.e, c.n);
        }
        EXPECT_EQ(m.startUnit.Cost(), c.startCost);
        EXPECT_EQ(m.startUnit.Value(), c.startValue);
        EXPECT_EQ(m.production.Cost(), c.productionCost);
        // Compared with a tolerance because steps of 0.05 have no exact binary form; the other
        // values are whole numbers.
        EXPECT_FLOAT_EQ(m.production.Value(), c.productionValue);
        EXPECT_EQ(m.income.Cost(), c.incomeCost);
        EXPECT_EQ(m.income.Value(), c.incomeValue);
        EXPECT_EQ(m.startUnit.UpgradeText(), c.startText);
        EXPECT_EQ(m.production.UpgradeText(), c.productionText);
        EXPECT_EQ(m.income.UpgradeText(), c.incomeText);
        EXPECT_TRUE(m.startUnit.Condition() && m.production.Condition() && m.income.Condition());
    }
}

// Each level adds 100: at level 7 the value is 300 + 700 = 1000 and the label, one level ahead,
// says 1100. GetValue takes the level as an argument and ignores the stored one, so level 0 gives
// 300, and level 3 with two bought gives 300 + 60 + 300 = 660.
TEST(Upgrades, IncomeFollowsTheLevelEvenWithNothingBought) {
    Menu m;
    Keys::Level.Write(m.e, 7);
    EXPECT_EQ(m.income.Value(), 1000);
    EXPECT_EQ(m.income.UpgradeText(), "1100 Coins/lvl");
    EXPECT_EQ(m.income.GetValue(0), 300);
    m.income.SetCount(2);
    EXPECT_EQ(m.income.GetValue(3), 660);
}

// Products and sums must be clamped to the int range and not wrap, or a huge count would give a
// negative price. Both ends clamp: the smallest count gives the smallest int. The level touches
// the income value alone, so at the largest level both prices stay 100.
TEST(Upgrades, CorruptOrHugeCountsSaturateInsteadOfOverflowing) {
    struct Case {
        int n;
        int level;
        int wantStartCost, wantIncomeCost;
        float wantIncome;
    };
    // In the last row 240 * 8947849 = 2147483760, just past the limit of 2147483647, so the start
    // price saturates. The same count still fits the income formulas: 90n + 100 = 805306510 and
    // 30n + 300 = 268435770. That last figure is rounded to the nearest float on both sides of the
    // comparison.
    const std::vector<Case> cases = {
        {INT_MAX, 0, INT_MAX, INT_MAX, static_cast<float>(INT_MAX)},
        {INT_MIN, 0, INT_MIN, INT_MIN, static_cast<float>(INT_MIN)},
        {0, INT_MAX, 100, 100, static_cast<float>(INT_MAX)},
        {8947849, 0, INT_MAX, 805306510, 268435770.0f},  // 240·n alone passes the 32-bit limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Menu m;
        Keys::Level.Write(m.e, c.level);
        m.startUnit.SetCount(c.n);
        m.income.SetCount(c.n);
        m.production.SetCount(c.n);
        EXPECT_EQ(m.startUnit.Cost(), c.wantStartCost);
        EXPECT_EQ(m.income.Cost(), c.wantIncomeCost);
        EXPECT_EQ(m.income.Value(), c.wantIncome);
        // No exact value is asked of production at these counts, just that it is neither infinite
        // nor NaN.
        EXPECT_TRUE(std::isfinite(m.production.Value()));
        EXPECT_FALSE(m.income.UpgradeText().empty());
    }
}

// A component reads the store at its first Count and keeps the result. SetCount updates its own
// copy and the store but not other components, so two upgrades of the same kind alive together can
// disagree.
TEST(Upgrades, EachComponentLoadsItsCountOnceAndStoresWrites) {
    Menu m;
    auto& other = m.e.CreateObject("OtherButton").AddComponent<StartUnitUpgrade>();
    EXPECT_EQ(m.startUnit.Count(), 0);
    // This read fixes the second component's count at 0; without it, the later check would load
    // the new value.
    EXPECT_EQ(other.Count(), 0);
    m.startUnit.SetCount(m.startUnit.Count() + 1);
    EXPECT_EQ(Keys::Upgrade("StartUnit").Read(m.e), 1);
    EXPECT_EQ(other.Count(), 0) << "cached until created again";
    auto& fresh = m.e.CreateObject("NextMenu").AddComponent<StartUnitUpgrade>();
    EXPECT_EQ(fresh.Count(), 1);
}

// GetValue works without a menu: if no production component exists, it creates an object named
// ProductionUpgradeInstance and reuses it on later calls. With 10 bought the value is 1 + 10 *
// 0.05 = 1.5.
TEST(Upgrades, ProductionValueWithoutAComponentCreatesExactlyOneInstance) {
    bl::test::HeadlessWorld world;
    bl::Engine& e = world.GetEngine();
    Keys::Upgrade("Production").Write(e, 10);
    auto count = [&] {
        int n = 0;
        for (auto* p : e.FindObjectsOfType<ProductionUpgrade>()) {
            // Adds 1 for each matching name, so production components on other objects are not
            // counted.
            n += p->GetGameObject().Name == "ProductionUpgradeInstance";
        }
        return n;
    };
    EXPECT_FLOAT_EQ(ProductionUpgrade::GetValue(e), 1.5f);
    EXPECT_FLOAT_EQ(ProductionUpgrade::GetValue(e), 1.5f);
    EXPECT_EQ(count(), 1);

    // A menu's production component, created later, is the one read.
    auto& menu = e.CreateObject("Menu").AddComponent<ProductionUpgrade>();
    // Changes the menu's count and the store, while the older instance may still hold 10. Reading
    // 2.0 and not 1.5 shows which one is used.
    menu.SetCount(20);
    EXPECT_FLOAT_EQ(ProductionUpgrade::GetValue(e), 2.0f);
    // Its scene replaced: the next read builds a fresh instance from the store.
    e.Destroy(menu.GetGameObject());
    // Both components have to go, or the next read would find one of them still alive. The step
    // then lets the removal finish, and the 2.0 that follows can only come from the stored 20.
    e.Destroy(*e.Find("ProductionUpgradeInstance"));
    world.Step();
    EXPECT_FLOAT_EQ(ProductionUpgrade::GetValue(e), 2.0f);
    EXPECT_EQ(count(), 1);
}

// A new skin needs at least two hats and two faces still locked. With 2 of 4 unlocked in each, two
// remain and it is on sale; with 3 hats unlocked one remains, which ends the sale although three
// faces are locked.
TEST(Upgrades, SkinUpgradeStaysUntilAllButOneHatOrFaceIsUnlocked) {
    struct Case {
        int hatsUnlocked, facesUnlocked;
        bool available;
    };
    // Four hats and four faces; id 0 of each is unlocked from the start.
    for (Case c : std::vector<Case>{
             {1, 1, true}, {2, 2, true}, {3, 1, false}, {1, 3, false}, {4, 4, false}}) {
        skintest::SkinWorld w(skintest::Catalog{{{1, 0, 0, 1}}, 4, 4});
        bl::Engine& e = w.GetEngine();
        std::vector<int> hats(c.hatsUnlocked), faces(c.facesUnlocked);
        // Unlocks the ids 0 to n - 1, so the item that is free from the start is always among
        // them.
        std::iota(hats.begin(), hats.end(), 0);
        std::iota(faces.begin(), faces.end(), 0);
        Keys::SavedBodyHatsArray.Write(e, hats);
        Keys::SavedBodyFacesArray.Write(e, faces);
        w.AddCatalog();
        auto& upgrade = e.CreateObject("SkinButton").AddComponent<SkinUpgrade>();
        upgrade.SetCount(6);
        EXPECT_EQ(upgrade.Condition(), c.available)
            << c.hatsUnlocked << " hats, " << c.facesUnlocked << " faces";
        // 100 + 6 * 90: being unavailable does not change the price.
        EXPECT_EQ(upgrade.Cost(), 640) << "count and price stay";
        EXPECT_EQ(upgrade.UpgradeText(), "1 New Skin");
    }
}

// OnUpgrade raises its event once per call and does not look at Condition first, so the caller has
// to check availability before buying. With no hats and no faces nothing is left to unlock, and
// Condition is false.
TEST(Upgrades, SkinUpgradeAnnouncesAPurchaseAndIsUnavailableWithAnEmptyCatalogue) {
    skintest::SkinWorld w(skintest::Catalog{{}, 0, 0, false});
    bl::Engine& e = w.GetEngine();
    w.AddCatalog();
    auto& upgrade = e.CreateObject("SkinButton").AddComponent<SkinUpgrade>();
    int bought = 0;
    upgrade.OnUpgradeBuy.AddListener([&] { ++bought; });
    upgrade.OnUpgrade();
    EXPECT_EQ(bought, 1);
    EXPECT_FALSE(upgrade.Condition());
}

// Rounding to seven significant digits hides float noise: 1 + 0.05f * 3 reads 1.15. Larger whole
// numbers lose their last digits, as 12345678 becomes 12345680, and no exponent is written even
// for 1e10. Negative zero drops its sign.
TEST(FormatNumber, AtMostSevenSignificantDigitsAndNoTrailingZeros) {
    struct Case {
        float value;
        const char* want;
    };
    const std::vector<Case> cases = {
        {1.05f, "1.05"},
        {1.5f, "1.5"},
        {2, "2"},
        {1 + 0.05f * 3, "1.15"},
        {1100, "1100"},
        {0, "0"},
        {-0.0f, "0"},
        {-2.5f, "-2.5"},
        {0.0001f, "0.0001"},
        {12345678, "12345680"},
        {1.0f / 3, "0.3333333"},
        {9999999.5f, "10000000"},
        {1e10f, "10000000000"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumber(c.value), c.want);
    }
}

// From 1000 on, a number is cut and not rounded, so a price never looks reached too early: 999999
// stays 999K, and 1099 is 1.0K with the zero dropped. One decimal is kept below 100 of a unit, as
// in 12.3K, and none from there on, as in 123K. T is the largest unit, so 5e15 reads 5000T.
TEST(ShortNumber, GrowingNumbersReadShortAndNeverMoreThanTheyAre) {
    struct Case {
        double value;
        const char* want;
    };
    for (const Case& c : std::vector<Case>{{0, "0"},
                                           {999, "999"},
                                           {1.05, "1.05"},
                                           {1000, "1K"},
                                           {1099, "1K"},
                                           {1250, "1.2K"},
                                           {1300, "1.3K"},
                                           {12345, "12.3K"},
                                           {123456, "123K"},
                                           {999999, "999K"},
                                           {1000000, "1M"},
                                           {3456789, "3.4M"},
                                           {2147483647, "2.1B"},
                                           {-2147483648.0, "-2.1B"},
                                           {5e15, "5000T"}}) {
        EXPECT_EQ(ShortNumber(c.value), c.want) << c.value;
    }
    // Each number in a text is shortened in place and the words around it stay. Numbers under 1000
    // keep their decimals, as 1.05 does.
    EXPECT_EQ(ShortNumbersIn("1100 Coins/lvl"), "1.1K Coins/lvl");
    EXPECT_EQ(ShortNumbersIn("1.05 Unit/sec"), "1.05 Unit/sec");
    // This is the start-unit label at the largest int count, 2147483647 + 10, so the number read
    // from the text must not be held in a 32-bit int.
    EXPECT_EQ(ShortNumbersIn("2147483657 Units"), "2.1B Units");
    EXPECT_EQ(ShortNumbersIn("Level 12, 4000 coins"), "Level 12, 4K coins");
}
