// Ctrl-C on the balance simulator stops it and every game it started: the games remove their
// folders, and no results file is left that looks complete.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/fixtures/ChildProcess.h"
#include "tests/game/GameRun.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

std::size_t Entries(const fs::path& dir) {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        ++n;
    }
    return n;
}

TEST(SimulationStop, CtrlCStopsEveryGameRemovesTheirFoldersAndWritesNoResults) {
    TempDir dir;
    const fs::path tmp = dir.Path() / "tmp";
    const fs::path out = dir.Path() / "out";
    fs::create_directories(tmp);
    bl::test::ChildOptions options;
    options.Args = {BLOBLANDS_BINARY, "--simulate", "--levels", "1-200", "--seeds", "4",
                    "--players",      "medium",     "--jobs",   "3",     "--out",   out.string()};
    // The games make their folders under TMPDIR: this test's own, to see what stays.
    options.Set = {{"TMPDIR", tmp.string()}};
    options.OutFile = "/dev/null";
    options.ErrFile = "/dev/null";
    // A process group of its own, as a shell gives a command: Ctrl-C reaches the whole group.
    options.OwnGroup = true;
    bl::test::ChildProcess simulator(std::move(options));
    ASSERT_TRUE(simulator.Started());

    // Waits for the games to be under way (a bound for a loaded machine, not a timing check).
    for (int i = 0; i < 3000 && Entries(tmp) < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(Entries(tmp), 3u);
    ASSERT_TRUE(simulator.Send(SIGINT));
    const bl::test::ChildResult ended = simulator.Wait();
    ASSERT_TRUE(ended.Exited()) << "the simulator ends by itself, but it " << ended.Describe();
    EXPECT_EQ(ended.Code, 128 + SIGINT);
    EXPECT_EQ(Entries(tmp), 0u) << "every game removed its folder";
    EXPECT_FALSE(fs::exists(out / "simulation.csv"));
    EXPECT_FALSE(fs::exists(out / "simulation.svg"));
}

}  // namespace
}  // namespace gametest
