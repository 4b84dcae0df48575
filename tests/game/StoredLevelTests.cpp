// The level counter at the ends of what a store can hold: a negative count plays the first
// level, and the largest count plays the hardest row and stays there without wrapping (the
// sanitizer build checks the arithmetic on the way).

#include <gtest/gtest.h>

#include <climits>
#include <fstream>

#include "tests/game/GameRun.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

TEST(StoredLevel, AutoplayFromACountAtEitherEndPlaysAValidRowAndKeepsTheCounterInRange) {
    struct Case {
        int stored;
        int wantLevel;        // the level the stage starts with
        bool hardestRow;      // the last difficulty row, else the first
        const char* printed;  // the bot's result line
    };
    for (const Case& c : std::vector<Case>{
             {-5, 0, false, "level 1 "},
             {INT_MIN, 0, false, "level 1 "},
             {INT_MAX, INT_MAX, true, "level 2147483648 "},
         }) {
        SCOPED_TRACE(c.stored);
        TempDir dir;
        const fs::path data = dir.Path() / "data";
        fs::create_directories(data);
        std::ofstream(data / "prefs.json")
            << R"({"version": 1, "keys": {"UserAcceptTerms": {"int": 1}, "Level": {"int": )"
            << c.stored << "}}}";
        RunOptions options;
        options.Args = {"--autoplay", "1"};
        const GameRun run = RunGame(data, "", options);
        ASSERT_EQ(run.Code, 0) << run.Log;
        const auto starts = run.Events("stage_start");
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0]["level"], c.wantLevel);
        if (c.hardestRow) {
            EXPECT_GT(starts[0]["row"].get<int>(), 0);
        } else {
            EXPECT_EQ(starts[0]["row"], 0);
        }
        EXPECT_NE(run.Output.find(c.printed), std::string::npos) << run.Output;
        const int stored = StoredInt(data, "Level", -1);
        EXPECT_GE(stored, c.wantLevel);
        EXPECT_LE(stored - c.wantLevel, 1) << "one won stage moves the counter at most by one";
    }
}

}  // namespace
}  // namespace gametest
