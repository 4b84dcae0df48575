// The difficulty-table loader: clamping, rejected rows and defaults.

#include <gtest/gtest.h>

#include "battle/BalanceData.h"

namespace {

struct Loaded {
    bl::Log log;
    BalanceSave balance;
    std::vector<bl::LogLine> lines;
    explicit Loaded(const char* text) {
        log.SetEcho(false);
        bl::LogCapture capture(log);
        balance = ParseBalance(nlohmann::json::parse(text), "balance.json", log);
        lines = capture.Lines();
    }
    int Count(bl::LogLevel level, const std::string& text) const {
        int n = 0;
        for (const auto& l : lines) {
            n += l.level == level && l.text.find(text) != std::string::npos;
        }
        return n;
    }
};

}  // namespace

TEST(BalanceData, RowFieldsAndDefaults) {
    Loaded l(R"({"Levels": [
        {"EnemyAgression": 0.3, "EnemyToPlayerAgression": 0.2, "EnemyReaction": 4.5,
         "EnemyStartUnits": 2, "EnemyGrowLevel": 1, "EnemyCount": 2, "CanKillPlayer": true},
        {}]})");
    ASSERT_EQ(l.balance.Levels.size(), 2u);
    const auto& r = l.balance.Levels[0];
    EXPECT_FLOAT_EQ(r.EnemyAgression, 0.3f);
    EXPECT_FLOAT_EQ(r.EnemyToPlayerAgression, 0.2f);
    EXPECT_FLOAT_EQ(r.EnemyReaction, 4.5f);
    EXPECT_EQ(r.EnemyStartUnits, 2);
    EXPECT_EQ(r.EnemyGrowLevel, 1);
    EXPECT_EQ(r.EnemyCount, 2);
    EXPECT_TRUE(r.CanKillPlayer);
    const auto& d = l.balance.Levels[1];
    EXPECT_FLOAT_EQ(d.EnemyAgression, 0);
    EXPECT_FLOAT_EQ(d.EnemyReaction, 3);
    EXPECT_FALSE(d.CanKillPlayer);
    EXPECT_TRUE(l.lines.empty());
}

TEST(BalanceData, OutOfRangeValuesAreClampedWithAWarning) {
    struct Case {
        const char* row;
        const char* field;
        float agression, toPlayer;
        int startUnits;
    };
    const std::vector<Case> cases = {
        {R"({"EnemyAgression": 1.5})", "Levels[0].EnemyAgression", 1, 0, 0},
        {R"({"EnemyToPlayerAgression": -0.2})", "Levels[0].EnemyToPlayerAgression", 0, 0, 0},
        {R"({"EnemyStartUnits": 90})", "Levels[0].EnemyStartUnits", 0, 0, 40},
        {R"({"EnemyStartUnits": -3})", "Levels[0].EnemyStartUnits", 0, 0, 0},
    };
    for (const auto& c : cases) {
        Loaded l(("{\"Levels\": [" + std::string(c.row) + "]}").c_str());
        ASSERT_EQ(l.balance.Levels.size(), 1u) << c.row;
        EXPECT_FLOAT_EQ(l.balance.Levels[0].EnemyAgression, c.agression) << c.row;
        EXPECT_FLOAT_EQ(l.balance.Levels[0].EnemyToPlayerAgression, c.toPlayer) << c.row;
        EXPECT_EQ(l.balance.Levels[0].EnemyStartUnits, c.startUnits) << c.row;
        EXPECT_EQ(l.Count(bl::LogLevel::Warning, std::string("balance.json: ") + c.field), 1)
            << c.row;
    }
}

TEST(BalanceData, BadRowIsReportedAndReplacedByThePreviousRowKeepingLevelNumbers) {
    struct Case {
        const char* row;
        const char* message;
    };
    const std::vector<Case> cases = {
        {R"({"EnemyReaction": 0})", "Levels[1].EnemyReaction: must be above 0 seconds"},
        {R"({"EnemyReaction": -2})", "Levels[1].EnemyReaction: must be above 0 seconds"},
        {R"({"EnemyReaction": 1e9})", "Levels[1].EnemyReaction: above 600 seconds"},
        {R"({"EnemyReaction": 1e300})", "Levels[1].EnemyReaction: not a finite number"},
        {R"({"EnemyAgression": "high"})", "Levels[1].EnemyAgression: expected a number"},
        {R"({"EnemyStartUnits": 2.5})", "Levels[1].EnemyStartUnits: expected a whole number"},
        {R"({"EnemyCount": 99999999999})", "Levels[1].EnemyCount: out of range"},
        {R"({"CanKillPlayer": 1})", "Levels[1].CanKillPlayer: expected true or false"},
        {R"(7)", "Levels[1]: expected an object"},
    };
    for (const auto& c : cases) {
        std::string text = R"({"Levels": [{"EnemyAgression": 0.4, "EnemyReaction": 2}, )" +
                           std::string(c.row) + R"(, {"EnemyReaction": 1}]})";
        Loaded l(text.c_str());
        ASSERT_EQ(l.balance.Levels.size(), 3u) << c.row;
        EXPECT_FLOAT_EQ(l.balance.Levels[1].EnemyAgression, 0.4f) << c.row;
        EXPECT_FLOAT_EQ(l.balance.Levels[1].EnemyReaction, 2) << c.row;
        EXPECT_FLOAT_EQ(l.balance.Levels[2].EnemyReaction, 1) << c.row;
        EXPECT_EQ(l.Count(bl::LogLevel::Error, std::string("balance.json: ") + c.message), 1)
            << c.row;
    }
}

TEST(BalanceData, BadFirstRowFallsBackToTheDefaultRow) {
    Loaded l(R"({"Levels": [{"EnemyReaction": 0}]})");
    ASSERT_EQ(l.balance.Levels.size(), 1u);
    EXPECT_FLOAT_EQ(l.balance.Levels[0].EnemyReaction, 3);
}

TEST(BalanceData, TableWithoutRowsStillYieldsOneDefaultRow) {
    for (const char* text : {R"({})", R"({"Levels": []})", R"({"Levels": 3})", R"([1, 2])"}) {
        Loaded l(text);
        ASSERT_EQ(l.balance.Levels.size(), 1u) << text;
        EXPECT_FLOAT_EQ(l.balance.Levels[0].EnemyReaction, 3) << text;
        EXPECT_EQ(l.Count(bl::LogLevel::Error, "balance.json: Levels"), 1) << text;
    }
}

TEST(BalanceData, MisspelledFieldIsWarnedAbout) {
    Loaded l(R"({"Levels": [{"EnemyAgresion": 0.9}]})");
    EXPECT_EQ(l.Count(bl::LogLevel::Warning, "Levels[0].EnemyAgresion: unknown field"), 1);
    EXPECT_FLOAT_EQ(l.balance.Levels[0].EnemyAgression, 0);
}

TEST(BalanceData, UnreadableFileYieldsOneDefaultRow) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    auto b = LoadBalance(std::string(BLOBLANDS_TEST_FIXTURES) + "/no_such_balance.json", log);
    ASSERT_EQ(b.Levels.size(), 1u);
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 1);
}
