// Numbers of a scenario that no game run can carry out (a frame count past any int, a pointer
// at a float's infinity) stop the run with the line and the accepted range.

#include <gtest/gtest.h>

#include "tests/game/GameRun.h"

namespace gametest {
namespace {

TEST(ScenarioNumbers, ValuesOutOfRangeAreRefusedWithTheLineAndTheRange) {
    struct Case {
        const char* script;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {"seconds 1e308\n", "line 1: seconds: '1e308' is not a number from 0 to 1e+07"},
             {"frames 1\nseconds -1\n", "line 2: seconds: '-1' is not a number from 0 to 1e+07"},
             {"wait PlayButton 1e308\n", "line 1: wait: '1e308' is not a number from 0 to 1e+07"},
             {"tap 1e300 10\n", "line 1: tap: '1e300' is not a number from -1e+06 to 1e+06"},
             {"drag 1 1 5 -1e40\n", "line 1: drag: '-1e40' is not a number from -1e+06 to 1e+06"},
             {"timescale 1e308\n", "line 1: timescale: '1e308' is not a number from 0 to 1000"},
         }) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        const GameRun run = RunGame(dir.Path() / "data", c.script);
        EXPECT_EQ(run.Code, 1);
        EXPECT_NE(run.Log.find(c.error), std::string::npos) << run.Log;
    }
}

}  // namespace
}  // namespace gametest
