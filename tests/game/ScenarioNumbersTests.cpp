// Numbers of a scenario that no game run can carry out (a frame count past any int, a pointer
// at a float's infinity) stop the run with the line and the accepted range.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/base/AtomicFile.h"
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

// A script is read as every other input: a regular file of bounded size. A pipe with no writer
// would block the run, /dev/zero would grow it without end. (A folder or a missing file is
// refused by the command line already.)
TEST(ScenarioFile, AScriptThatIsNoBoundedRegularFileIsRefusedNamingIt) {
    namespace fs = std::filesystem;
    TempDir dir;
    const fs::path pipe = dir.Path() / "pipe";
    const fs::path huge = dir.Path() / "huge.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    {
        std::ofstream out(huge);
        out.seekp(static_cast<std::streamoff>(bl::c_max_store_bytes) + 1);
        out << '\n';
    }
    struct Case {
        fs::path script;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {pipe, "cannot be read (not a regular file)"},
             {"/dev/zero", "cannot be read (not a regular file)"},
             {huge, "cannot be read (larger than 8388608 bytes)"},
         }) {
        SCOPED_TRACE(c.script.string());
        RunOptions options;
        options.Args = {"--script", c.script.string()};
        const GameRun run = RunGame(dir.Path() / "data", "", options);
        EXPECT_EQ(run.Code, 1);
        EXPECT_NE(run.Log.find(c.script.string() + ": " + c.error), std::string::npos) << run.Log;
    }
}

}  // namespace
}  // namespace gametest
