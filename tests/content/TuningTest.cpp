// data/tuning.json: the shipped file holds the game's values, a copied content folder retunes the
// prices, the win reward, the extra coins and the battle's rhythm without a rebuild, and a bad
// value is refused naming the file and the field.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "economy/ExtraMoney.h"
#include "economy/IncomeUpgrade.h"
#include "economy/ProductionUpgrade.h"
#include "economy/StartUnitUpgrade.h"
#include "model/Keys.h"
#include "model/Tuning.h"
#include "platform/base/Log.h"
#include "tests/battle/BattleFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path c_data = BLOBLANDS_DATA;

// A content folder of its own, removed with the test.
struct ContentCopy {
    // The name carries the process id, so test processes running at the same time keep apart.
    // Within one process each copy gets the same path, so only one ContentCopy may be alive at a
    // time.
    fs::path dir = fs::temp_directory_path() / ("bl_tuning_" + std::to_string(::getpid()));
    explicit ContentCopy(const std::string& tuning) {
        fs::create_directories(dir);
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before a test loads it.
        std::ofstream(dir / "tuning.json") << tuning;
    }
    ~ContentCopy() {
        // The path is worked out again here instead of being read from dir. Both expressions must
        // stay the same, or the folder outlives the test.
        fs::remove_all(fs::temp_directory_path() / ("bl_tuning_" + std::to_string(::getpid())));
    }
};

TEST(Tuning, TheShippedFileHoldsTheValuesTheGameIsBuiltWith) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    const Tuning shipped = Tuning::Load(c_data / "tuning.json", log);
    const Tuning built;
    // A missing file or a refused value falls back on the built-in numbers, which would make the
    // comparisons below pass. An empty log shows that the values really came from the file.
    EXPECT_TRUE(capture.Lines().empty());
    auto same = [](const TuningLine& a, const TuningLine& b) {
        return a.Base == b.Base && a.Step == b.Step;
    };
    EXPECT_TRUE(same(shipped.StartUnitCost, built.StartUnitCost));
    EXPECT_TRUE(same(shipped.ProductionCost, built.ProductionCost));
    EXPECT_TRUE(same(shipped.IncomeCost, built.IncomeCost));
    EXPECT_TRUE(same(shipped.SkinUnlockCost, built.SkinUnlockCost));
    EXPECT_TRUE(same(shipped.StartUnits, built.StartUnits));
    EXPECT_TRUE(same(shipped.Production, built.Production));
    EXPECT_TRUE(same(shipped.IncomeReward, built.IncomeReward));
    EXPECT_EQ(shipped.IncomePerLevel, built.IncomePerLevel);
    EXPECT_EQ(shipped.ExtraCoinsMultiple, built.ExtraCoinsMultiple);
    EXPECT_EQ(shipped.GrowthWait, built.GrowthWait);
    EXPECT_EQ(shipped.SendGap, built.SendGap);
    EXPECT_EQ(shipped.OutcomeCheck, built.OutcomeCheck);
    EXPECT_EQ(shipped.AiFirstWait, built.AiFirstWait);
    EXPECT_EQ(shipped.EndWait, built.EndWait);
}

TEST(Tuning, ACopiedContentFolderRetunesPricesRewardsAndExtraCoins) {
    // Costs of Production and Income are left out on purpose, to show that a partial file
    // overrides line by line and leaves the other lines as built in.
    ContentCopy content(R"({
        "Upgrades": {
            "StartUnit": {"Cost": {"Base": 50, "Step": 10}, "Value": {"Base": 4, "Step": 2}},
            "Production": {"Value": {"Base": 2, "Step": 0.5}},
            "Income": {"Value": {"Base": 1000, "Step": 5}, "PerLevel": 7}
        },
        "ExtraCoinsMultiple": 2
    })");
    bl::test::HeadlessWorld world;
    bl::Engine& e = world.GetEngine();
    e.Services().Open(world.DataDir(), content.dir);
    Keys::Level.Write(e, 3);
    // Four purchases of each upgrade, so each line below is worked out as Base + Step * 4.
    for (const char* code : {"StartUnit", "Production", "Income"}) {
        Keys::Upgrade(code).Write(e, 4);
    }
    bl::GameObject& menu = e.CreateObject("Upgrades");
    auto& start = menu.AddComponent<StartUnitUpgrade>();
    auto& production = menu.AddComponent<ProductionUpgrade>();
    auto& income = menu.AddComponent<IncomeUpgrade>();
    // 50 + 10 * 4 = 90 coins for the next purchase; the value below is 4 + 2 * 4 = 12 units.
    EXPECT_EQ(start.Cost(), 90);
    EXPECT_EQ(start.Value(), 12);
    // 2 + 0.5 * 4 = 4 units a second.
    EXPECT_FLOAT_EQ(production.Value(), 4);
    EXPECT_EQ(production.Cost(), 100 + 90 * 4) << "a line the file leaves out keeps its value";
    // The win reward, the menu's badge and the next level's label all come from the one line.
    EXPECT_EQ(income.Value(), 1000 + 7 * 3 + 5 * 4);
    // A win raises the stored level before it pays: the badge shows the next level's income.
    EXPECT_EQ(IncomeUpgrade::NextWinReward(e), 1000 + 7 * 4 + 5 * 4);
    EXPECT_EQ(income.UpgradeText(), "1048 Coins/lvl");
    auto& extra = e.CreateObject("ExtraMoney").AddComponent<ExtraMoney>();
    extra._income = &income;
    // 2 * 1048 = 2096. The built-in multiple is 3 and would give 3144, so the file's own multiple
    // is in use.
    EXPECT_EQ(extra.MoneyToGet(), 2 * 1048) << "a multiple of the next level's reward";
}

TEST(Tuning, TheSendGapOfTheContentFolderPacesASendingNode) {
    ContentCopy content(R"({"Battle": {"SendGap": 0.5}})");
    Battlefield f;
    // Reopened on the copied folder before any node exists or sends, while the saved data stays in
    // the fixture's own folder.
    f.world.GetEngine().Services().Open(f.world.DataDir(), content.dir);
    Node& from = f.AddNode({-2, 0}, 0, 10);
    Node& to = f.AddNode({2, 0}, -1, 10);
    f.world.Step();
    from.SendUnitsTo(to);
    // With a gap of 0.5 s the fourth unit would leave at 1.5 s. Stopping at 1.2 s lies clear of
    // both the third and the fourth departure, so frame rounding can't change the count.
    f.Seconds(1.2);  // at once, after 0.5 s and after 1 s
    EXPECT_EQ(f.ActiveUnits(0), 3);
    // Three of the ten units have left and none has grown back in the meantime.
    EXPECT_EQ(from.UnitCount(), 7);
}

TEST(Tuning, ABadValueIsRefusedNamingFileAndFieldAndTheDefaultKept) {
    struct Case {
        const char* json;
        const char* error;
    };
    // One row for each way to be refused: a zero where the range excludes it, a string holding a
    // digit instead of a number, a negative price, and a rate below the lower limit of 0.01.
    const std::vector<Case> cases = {
        {R"({"Battle": {"SendGap": 0}})",
         "tuning.json: Battle.SendGap: must be a number of seconds above 0, at most 60; default "
         "kept"},
        {R"({"Battle": {"AiFirstWait": "6"}})",
         "tuning.json: Battle.AiFirstWait: must be a number of seconds above 0, at most 60; "
         "default kept"},
        {R"({"Upgrades": {"StartUnit": {"Cost": {"Base": -5}}}})",
         "tuning.json: Upgrades.StartUnit.Cost.Base: must be a whole number of coins from 0 to "
         "1000000000; default kept"},
        {R"({"Upgrades": {"Production": {"Value": {"Base": 0}}}})",
         "tuning.json: Upgrades.Production.Value.Base: must be a number of units a second from "
         "0.01 to 100; default kept"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Declared inside the loop so that its destructor clears the shared folder before the next
        // row writes its own file there.
        ContentCopy content(c.json);
        bl::Log log;
        log.SetEcho(false);
        bl::LogCapture capture(log);
        const Tuning t = Tuning::Load(content.dir / "tuning.json", log);
        // The complaint must appear exactly once. The number of logged lines is printed on failure
        // to tell a differently worded message from silence.
        EXPECT_EQ(capture.Count(c.error), 1) << "logged: " << capture.Lines().size();
        // All four fields are compared for each row, so a refused value must neither get through
        // nor disturb its neighbours.
        EXPECT_EQ(t.SendGap, Tuning{}.SendGap);
        EXPECT_EQ(t.AiFirstWait, Tuning{}.AiFirstWait);
        EXPECT_EQ(t.StartUnitCost.Base, Tuning{}.StartUnitCost.Base);
        EXPECT_EQ(t.Production.Base, Tuning{}.Production.Base);
    }
}

TEST(Tuning, AMissingFileKeepsTheBuiltInValuesAndSaysSo) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    const Tuning t = Tuning::Load(c_data / "no_such_tuning.json", log);
    // At level 0 with nothing bought only the base of the income line is left, which is 300.
    EXPECT_EQ(t.WinReward(0, 0), 300);
    // ASSERT rather than EXPECT, because the next line indexes the first entry and must not run on
    // an empty list.
    ASSERT_EQ(capture.Lines().size(), 1u);
    EXPECT_NE(capture.Lines()[0].text.find("the game uses its built-in tuning"), std::string::npos);
}

}  // namespace
