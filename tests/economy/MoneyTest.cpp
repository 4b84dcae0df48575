// Coins: a fresh balance of 100, every write logged and announced (even an unchanged one),
// listeners of a replaced scene left out, the balance saturating at both 32-bit limits, and a
// restart keeping it.

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>

#include "economy/Money.h"
#include "model/Keys.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

// OnMoneyChange is static and outlives each test, while the listeners capture locals by reference.
// Clearing it on both sides keeps a later Add from calling into a finished test.
class MoneyTest : public ::testing::Test {
protected:
    void SetUp() override { Money::OnMoneyChange.RemoveAllListeners(); }
    void TearDown() override { Money::OnMoneyChange.RemoveAllListeners(); }
};

// Does nothing itself; it gives a listener an owner that can be destroyed.
class Display : public bl::Component {};

}  // namespace

TEST_F(MoneyTest, AFreshInstallHas100AndTheFirstRewardAddsToIt) {
    bl::test::HeadlessWorld world;
    bl::Engine& e = world.GetEngine();
    std::vector<int> seen;
    Money::OnMoneyChange.AddListener([&](int balance) {
        seen.push_back(balance);
        EXPECT_EQ(Money::MoneyCount(e), balance) << "stored before listeners run";
    });
    EXPECT_EQ(Money::MoneyCount(e), 100);
    EXPECT_EQ(Money::Add(e, 300), 400);
    EXPECT_EQ(Money::MoneyCount(e), 400);
    EXPECT_EQ(world.Logged().Count("Change money 300"), 1);

    Money::SetMoneyCount(e, 400);  // unchanged: still logged and announced
    EXPECT_EQ(world.Logged().Count("Change money 0"), 1);
    // One entry comes from Add and one from the unchanged write, so both go through the same
    // announcement.
    EXPECT_EQ(seen, (std::vector<int>{400, 400}));
    EXPECT_EQ(world.Logged().Lines().back().level, bl::LogLevel::Info);
}

TEST_F(MoneyTest, AListenerOfAReplacedSceneIsNoLongerCalled) {
    bl::test::HeadlessWorld world;
    bl::Engine& e = world.GetEngine();
    auto& display = e.CreateObject("MoneyText").AddComponent<Display>();
    int calls = 0;
    Money::OnMoneyChange.AddListener(display, [&](int) { ++calls; });
    Money::Add(e, 1);
    // The listener is never removed by hand. Destroying its owner must be enough, so the second
    // Add leaves the count at 1.
    e.Destroy(display.GetGameObject());
    world.Step();
    Money::Add(e, 1);
    EXPECT_EQ(calls, 1);
}

TEST_F(MoneyTest, TheBalanceSaturatesAtBothLimitsAndTheLoggedChangeIsExact) {
    struct Case {
        int start;
        // 64 bits wide, since going from one int limit to the other is a change of 4294967295,
        // which an int can't hold.
        std::int64_t amount;
        int want;
        const char* logged;
    };
    // The log shows the change after clamping: INT_MAX - 5 plus 10 logs 5. The rows with INT64_MAX
    // and INT64_MIN would overflow even a plain 64-bit sum in two cases.
    const std::vector<Case> cases = {
        {INT_MAX - 5, 10, INT_MAX, "Change money 5"},
        {INT_MIN + 5, -10, INT_MIN, "Change money -5"},
        {INT_MAX, INT64_MAX, INT_MAX, "Change money 0"},
        {INT_MIN, INT64_MIN, INT_MIN, "Change money 0"},
        {INT_MIN, INT64_MAX, INT_MAX, "Change money 4294967295"},
        {INT_MAX, INT64_MIN, INT_MIN, "Change money -4294967295"},
        {100, -100, 0, "Change money -100"},
        {-50, 20, -30, "Change money 20"},
    };
    for (const Case& c : cases) {
        // A new world for each case starts with an empty log, so the count of one belongs to this
        // Add.
        bl::test::HeadlessWorld world;
        bl::Engine& e = world.GetEngine();
        Keys::Money.Write(e, c.start);
        EXPECT_EQ(Money::Add(e, c.amount), c.want) << c.start << " + " << c.amount;
        EXPECT_EQ(Money::MoneyCount(e), c.want);
        EXPECT_EQ(world.Logged().Count(c.logged), 1) << c.logged;
    }
}

TEST_F(MoneyTest, ARestartOnTheSameDataFolderKeepsTheBalance) {
    // mkdtemp overwrites the X characters in place, so it needs this writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "bloblands-money-XXXXXX");
    std::filesystem::path dir = mkdtemp(pattern.data());
    {
        // The inner scope ends the first world before the second opens the folder, as a real
        // restart would.
        bl::test::HeadlessWorld world(1.0 / 60, 1, dir);
        Money::Add(world.GetEngine(), 4000);
    }
    {
        bl::test::HeadlessWorld world(1.0 / 60, 1, dir);
        // The fresh 100 plus 4000 gives 4100, which can only come from the folder.
        EXPECT_EQ(Money::MoneyCount(world.GetEngine()), 4100);
    }
    std::filesystem::remove_all(dir);
}
