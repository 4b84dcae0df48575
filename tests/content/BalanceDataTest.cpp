// The difficulty-table loader: clamping, rejected rows and defaults.

#include <gtest/gtest.h>

#include "battle/BalanceData.h"
#include "platform/store/DataFile.h"

namespace {

// Each test turns a small JSON text into difficulty rows and checks the rows together with the log
// lines they caused. A value that fits its type but leaves its range may be clamped with a
// warning; a value that cannot be used costs the whole row, which is replaced by the row before it
// with an error. Rows are replaced and not dropped, so a row's index stays its level number. This
// helper does the parse in its constructor and copies the lines out, because the capture ends
// there. Text that is not JSON throws before the loader is reached.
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
    // Matches a part of the line, so callers may give just the start of a message, but the level
    // must be equal.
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
    // The empty row shows the defaults: reaction 3 seconds, the chances 0 and the flag off.
    // Leaving fields out is allowed and logs nothing.
    const auto& d = l.balance.Levels[1];
    EXPECT_FLOAT_EQ(d.EnemyAgression, 0);
    EXPECT_FLOAT_EQ(d.EnemyReaction, 3);
    EXPECT_FALSE(d.CanKillPlayer);
    EXPECT_TRUE(l.lines.empty());
}

// Covers values that still fit the field's type. Numbers too large for the type are not clamped
// but cost the row, as a later test shows.
TEST(BalanceData, OutOfRangeValuesAreClampedWithAWarning) {
    // The limit goes into the expected messages from the code's own function, so the cases follow
    // when it changes.
    const std::string most = std::to_string(MaxEnemyStartUnits());
    struct Case {
        const char* row;
        std::string message;
        // The values expected after clamping. A row sets one field, so the others are expected at
        // their default of 0.
        float agression, toPlayer;
        int startUnits;
    };
    // 2147483647 is the largest 32-bit int: it must be read without overflow and then brought down
    // to the maximum. From below, -3 comes up to 0.
    const std::vector<Case> cases = {
        {R"({"EnemyAgression": 1.5})",
         "Levels[0].EnemyAgression: must be a chance from 0 to 1; clamped to 1.0", 1, 0, 0},
        {R"({"EnemyToPlayerAgression": -0.2})",
         "Levels[0].EnemyToPlayerAgression: must be a chance from 0 to 1; clamped to 0.0", 0, 0, 0},
        {R"({"EnemyStartUnits": 2147483647})",
         "Levels[0].EnemyStartUnits: must be a whole number from 0 to " + most + "; clamped to " +
             most,
         0, 0, MaxEnemyStartUnits()},
        {R"({"EnemyStartUnits": -3})", "Levels[0].EnemyStartUnits: must be a whole number from 0",
         0, 0, 0},
    };
    for (const auto& c : cases) {
        // The row stands alone in the table, which is why the messages name Levels[0].
        Loaded l(("{\"Levels\": [" + std::string(c.row) + "]}").c_str());
        ASSERT_EQ(l.balance.Levels.size(), 1u) << c.row;
        EXPECT_FLOAT_EQ(l.balance.Levels[0].EnemyAgression, c.agression) << c.row;
        EXPECT_FLOAT_EQ(l.balance.Levels[0].EnemyToPlayerAgression, c.toPlayer) << c.row;
        EXPECT_EQ(l.balance.Levels[0].EnemyStartUnits, c.startUnits) << c.row;
        EXPECT_EQ(l.Count(bl::LogLevel::Warning, "balance.json: " + c.message), 1) << c.row;
        // One line in total: a clamped value gets its warning and no second report from another
        // stage of the loading.
        EXPECT_EQ(l.lines.size(), 1u) << c.row;
    }
}

// The maximum is known to both the code and the schema. If one were changed alone, the message and
// the clamp would disagree about the range.
TEST(BalanceData, TheStartUnitsClampIsTheSchemasMaximum) {
    const nlohmann::json schema =
        nlohmann::json::parse(bl::DataFile::SchemaText("balance.schema.json"));
    EXPECT_EQ(MaxEnemyStartUnits(),
              schema["properties"]["Levels"]["items"]["properties"]["EnemyStartUnits"]["maximum"]
                  .get<int>());
}

// Puts each faulty row between two good ones, so the test sees both what takes its place and
// whether the row after it moves.
TEST(BalanceData, BadRowIsReportedAndReplacedByThePreviousRowKeepingLevelNumbers) {
    struct Case {
        const char* row;
        const char* message;
    };
    // The faults are wrong types, fractions, and sizes the field cannot hold: 1e300 is beyond a
    // float and 99999999999 beyond an int. A reaction time is not clamped at all, so 1e9 costs the
    // row although a float can hold it. The number 1 is not accepted as true.
    const std::vector<Case> cases = {
        {R"({"EnemyReaction": 0})",
         "Levels[1].EnemyReaction: must be a number of seconds above 0, at most 600"},
        {R"({"EnemyReaction": -2})",
         "Levels[1].EnemyReaction: must be a number of seconds above 0, at most 600"},
        {R"({"EnemyReaction": 1e9})",
         "Levels[1].EnemyReaction: must be a number of seconds above 0, at most 600"},
        {R"({"EnemyReaction": 1e300})",
         "Levels[1].EnemyReaction: must be a number of seconds above 0, at most 600"},
        // Above 0 for the schema, 0 once held in a float.
        {R"({"EnemyReaction": 1e-50})", "Levels[1].EnemyReaction: must be above 0 seconds"},
        {R"({"EnemyAgression": "high"})", "Levels[1].EnemyAgression: must be a chance from 0 to 1"},
        {R"({"EnemyAgression": 1e300})", "Levels[1].EnemyAgression: must be a chance from 0 to 1"},
        {R"({"EnemyStartUnits": 2.5})", "Levels[1].EnemyStartUnits: must be a whole number from 0"},
        {R"({"EnemyStartUnits": 99999999999})",
         "Levels[1].EnemyStartUnits: must be a whole number from 0"},
        {R"({"EnemyCount": 99999999999})",
         "Levels[1].EnemyCount: must be a whole number from -2147483648 to 2147483647"},
        {R"({"EnemyGrowLevel": -99999999999})",
         "Levels[1].EnemyGrowLevel: must be a whole number from -2147483648 to 2147483647"},
        {R"({"CanKillPlayer": 1})", "Levels[1].CanKillPlayer: must be true or false"},
        {R"(7)", "Levels[1]: must be a difficulty row"},
    };
    for (const auto& c : cases) {
        // The first row's 0.4 and 2 differ from the defaults 0 and 3, so a copy of it cannot be
        // mistaken for a default row. The last row's reaction of 1 must still be found at index 2.
        std::string text = R"({"Levels": [{"EnemyAgression": 0.4, "EnemyReaction": 2}, )" +
                           std::string(c.row) + R"(, {"EnemyReaction": 1}]})";
        Loaded l(text.c_str());
        ASSERT_EQ(l.balance.Levels.size(), 3u) << c.row;
        EXPECT_FLOAT_EQ(l.balance.Levels[1].EnemyAgression, 0.4f) << c.row;
        EXPECT_FLOAT_EQ(l.balance.Levels[1].EnemyReaction, 2) << c.row;
        EXPECT_FLOAT_EQ(l.balance.Levels[2].EnemyReaction, 1) << c.row;
        ASSERT_EQ(l.lines.size(), 1u) << c.row;
        EXPECT_EQ(l.lines[0].level, bl::LogLevel::Error) << c.row;
        // Start and end are compared apart because some expected texts stop early, such as the one
        // for start units, which leaves out the upper limit.
        EXPECT_TRUE(l.lines[0].text.starts_with(std::string("balance.json: ") + c.message))
            << l.lines[0].text;
        EXPECT_TRUE(l.lines[0].text.ends_with("; the row before it is used")) << l.lines[0].text;
    }
}

// A table with several faults at once: each is named once in the one wording, and every good
// row and every mended value is kept where it was.
TEST(BalanceData, ACorruptTableIsReportedInOneWordingAndLosesNoGoodRow) {
    Loaded l(R"({"$schema": 3, "Levels": [
        {"EnemyReaction": 4, "EnemyCount": 2},
        {"EnemyReaction": "slow", "CanKillPlayer": "yes", "EnemyAgression": 7, "Bogus": 1},
        {"EnemyReaction": 5, "EnemyAgression": 7, "EnemyStartUnits": -1},
        {"EnemyReaction": 6, "CanKillPlayer": true}]})");
    ASSERT_EQ(l.balance.Levels.size(), 4u);
    EXPECT_FLOAT_EQ(l.balance.Levels[0].EnemyReaction, 4);
    EXPECT_EQ(l.balance.Levels[0].EnemyCount, 2);
    EXPECT_FLOAT_EQ(l.balance.Levels[1].EnemyReaction, 4) << "the row before";
    // The 7 in this row is not clamped to 1: the whole row gives way to row 0, which has no
    // aggression set and so holds 0.
    EXPECT_FLOAT_EQ(l.balance.Levels[1].EnemyAgression, 0);
    EXPECT_FLOAT_EQ(l.balance.Levels[2].EnemyReaction, 5);
    // The same 7 is clamped here, since nothing else in the row costs it.
    EXPECT_FLOAT_EQ(l.balance.Levels[2].EnemyAgression, 1);
    EXPECT_EQ(l.balance.Levels[2].EnemyStartUnits, 0);
    EXPECT_FLOAT_EQ(l.balance.Levels[3].EnemyReaction, 6);
    EXPECT_TRUE(l.balance.Levels[3].CanKillPlayer);

    // The exact lines in order of their paths, with the members of a row sorted by name. In the
    // lost row the 7 is an error saying that the row before is used; in the kept row it is a
    // warning about clamping.
    const std::vector<std::pair<bl::LogLevel, std::string>> want = {
        {bl::LogLevel::Warning,
         "balance.json: $schema: must be the path of this file's schema, a text; ignored"},
        {bl::LogLevel::Warning, "balance.json: Levels[1].Bogus: not a field here; ignored"},
        {bl::LogLevel::Error,
         "balance.json: Levels[1].CanKillPlayer: must be true or false; "
         "the row before it is used"},
        {bl::LogLevel::Error,
         "balance.json: Levels[1].EnemyAgression: must be a chance from 0 "
         "to 1; the row before it is used"},
        {bl::LogLevel::Error,
         "balance.json: Levels[1].EnemyReaction: must be a number of "
         "seconds above 0, at most 600; the row before it is used"},
        {bl::LogLevel::Warning,
         "balance.json: Levels[2].EnemyAgression: must be a chance from 0 to 1; clamped to 1.0"},
        {bl::LogLevel::Warning,
         "balance.json: Levels[2].EnemyStartUnits: must be a whole number "
         "from 0 to " +
             std::to_string(MaxEnemyStartUnits()) + "; clamped to 0"},
    };
    // Equal sizes are required first, as the loop indexes both lists.
    ASSERT_EQ(l.lines.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(l.lines[i].level, want[i].first) << want[i].second;
        EXPECT_EQ(l.lines[i].text, want[i].second);
    }
}

// Row 0 has no row before it, so the default row with its 3 seconds steps in and the table keeps
// its length.
TEST(BalanceData, BadFirstRowFallsBackToTheDefaultRow) {
    Loaded l(R"({"Levels": [{"EnemyReaction": 0}]})");
    ASSERT_EQ(l.balance.Levels.size(), 1u);
    EXPECT_FLOAT_EQ(l.balance.Levels[0].EnemyReaction, 3);
}

// Whatever is wrong with the list itself, the result holds one row, so code that looks up a level
// has something to read.
TEST(BalanceData, TableWithoutRowsStillYieldsOneDefaultRow) {
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {R"({})", "balance.json: Levels: missing; a default row is used"},
        {R"({"Levels": []})", "balance.json: Levels: empty; a default row is used"},
        {R"({"Levels": 3})",
         "balance.json: Levels: must be a list of difficulty rows; a default row is used"},
        {R"([1, 2])", "balance.json: (root): not a JSON object; a default row is used"},
    };
    for (const auto& c : cases) {
        Loaded l(c.text);
        ASSERT_EQ(l.balance.Levels.size(), 1u) << c.text;
        EXPECT_FLOAT_EQ(l.balance.Levels[0].EnemyReaction, 3) << c.text;
        ASSERT_EQ(l.lines.size(), 1u) << c.text;
        // A table without rows is an error, unlike a single clamped value, and is reported in one
        // line.
        EXPECT_EQ(l.lines[0].level, bl::LogLevel::Error) << c.text;
        EXPECT_EQ(l.lines[0].text, c.message);
    }
}

// An unknown name costs neither the row nor its neighbours: the 0.9 is dropped with a warning and
// the properly named field stays at 0.
TEST(BalanceData, MisspelledFieldIsWarnedAbout) {
    Loaded l(R"({"Levels": [{"EnemyAgresion": 0.9}]})");
    EXPECT_EQ(l.Count(bl::LogLevel::Warning,
                      "balance.json: Levels[0].EnemyAgresion: not a field here; ignored"),
              1);
    EXPECT_FLOAT_EQ(l.balance.Levels[0].EnemyAgression, 0);
}

// Goes through LoadBalance and a path instead of parsed text. A missing file must end the same way
// as a table without rows.
TEST(BalanceData, UnreadableFileYieldsOneDefaultRow) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    auto b = LoadBalance(std::string(BLOBLANDS_TEST_FIXTURES) + "/no_such_balance.json", log);
    ASSERT_EQ(b.Levels.size(), 1u);
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 1);
    // The message starts with the path as it was given, so the search begins at the file name.
    EXPECT_EQ(capture.Count("no_such_balance.json: (root): cannot be read"), 1);
}
