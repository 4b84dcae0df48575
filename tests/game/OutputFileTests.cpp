// The files a run is asked to write (--screenshot, --trace, a scenario's screenshot) on a
// device that takes nothing: the run fails with the file named instead of reporting success
// with a truncated file.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/game/GameRun.h"

namespace gametest {
namespace {

TEST(OutputFiles, AWriteThatFailsMakesTheRunFailNamingTheFile) {
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::filesystem::path trace;
        const char* script;
        const char* error;
    };
    for (const Case& c : std::vector<Case>{
             {"screenshot",
              {"--frames", "3", "--screenshot", "/dev/full"},
              {},
              "",
              "cannot write the screenshot: cannot write /dev/full: No space left on device"},
             {"trace",
              {"--frames", "3"},
              "/dev/full",
              "",
              "cannot write the trace file /dev/full (it is incomplete)"},
             {"scenario screenshot",
              {},
              {},
              "frames 2\nscreenshot /dev/full\n",
              "line 2: screenshot: cannot write /dev/full: No space left on device"},
         }) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunOptions options;
        options.Args = c.args;
        options.Trace = c.trace;
        const GameRun run = RunGame(dir.Path() / "data", c.script, options);
        EXPECT_EQ(run.Code, 1);
        EXPECT_NE(run.Log.find(c.error), std::string::npos) << run.Log;
    }
    // The same run to a plain file succeeds and leaves a whole picture.
    TempDir dir;
    RunOptions options;
    options.Args = {"--frames", "3", "--screenshot", (dir.Path() / "shot.png").string()};
    const GameRun run = RunGame(dir.Path() / "data", "", options);
    EXPECT_EQ(run.Code, 0) << run.Log;
    EXPECT_GT(std::filesystem::file_size(dir.Path() / "shot.png"), 1000u);
}

}  // namespace
}  // namespace gametest
