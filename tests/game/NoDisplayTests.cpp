// The window game where no screen can show it: it says so and stops at once, instead of running
// an invisible window that nobody can see, play or close.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "tests/game/GameRun.h"

namespace gametest {
namespace {

struct Exit {
    int Code = -1;
    std::string Output;
};

// Runs the window game for a few frames under `environment` (assignments for env(1), after
// the display variables are cleared); a run that does not stop within a minute is ended.
Exit RunWindow(const std::filesystem::path& dataDir, const std::string& environment) {
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                                environment + " timeout -s KILL 60 " + BLOBLANDS_BINARY +
                                " --frames 3 --data-dir '" + dataDir.string() + "' 2>&1";
    Exit exit;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return exit;
    }
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        exit.Output.append(buffer, got);
    }
    const int status = ::pclose(pipe);
    exit.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return exit;
}

TEST(NoDisplay, AWindowGameWithoutAScreenSaysSoAndStops) {
    struct Case {
        std::string environment;
        std::string error;
    };
    for (const Case& c : std::vector<Case>{
             {"", "no display (DISPLAY and WAYLAND_DISPLAY are unset or empty)"},
             {"DISPLAY= WAYLAND_DISPLAY=",
              "no display (DISPLAY and WAYLAND_DISPLAY are unset or "
              "empty)"},
             // A display that is not there: SDL falls back to a driver without a screen.
             {"DISPLAY=:4711", "no display: SDL found only its invisible"},
         }) {
        SCOPED_TRACE(c.environment);
        TempDir dir;
        const Exit run = RunWindow(dir.Path() / "data", c.environment);
        EXPECT_EQ(run.Code, 1) << run.Output;
        EXPECT_NE(run.Output.find(c.error), std::string::npos) << run.Output;
    }
    // Asked for by name, a driver without a screen is taken (the tests' dummy driver).
    TempDir dir;
    const Exit asked = RunWindow(dir.Path() / "data", "SDL_VIDEODRIVER=dummy");
    EXPECT_EQ(asked.Code, 0) << asked.Output;
}

}  // namespace
}  // namespace gametest
