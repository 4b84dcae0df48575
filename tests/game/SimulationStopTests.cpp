// Ctrl-C on the balance simulator stops it and every game it started: the games remove their
// folders, and no results file is left that looks complete.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/game/GameRun.h"

extern char** environ;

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
    // The games make their folders under TMPDIR: this test's own, to see what stays.
    std::vector<std::string> env{"TMPDIR=" + tmp.string()};
    for (char** e = environ; *e; ++e) {
        if (std::string_view(*e).rfind("TMPDIR=", 0) != 0) {
            env.emplace_back(*e);
        }
    }
    std::vector<char*> envp;
    for (auto& e : env) {
        envp.push_back(e.data());
    }
    envp.push_back(nullptr);
    std::vector<std::string> args{BLOBLANDS_BINARY, "--simulate", "--levels",  "1-200",
                                  "--seeds",        "4",          "--players", "medium",
                                  "--jobs",         "3",          "--out",     out.string()};
    std::vector<char*> argv;
    for (auto& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // A process group of its own, as a shell gives a command: Ctrl-C reaches the whole group.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);

    // Waits for the games to be under way (a bound for a loaded machine, not a timing check).
    for (int i = 0; i < 3000 && Entries(tmp) < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(Entries(tmp), 3u);
    ASSERT_EQ(::kill(-pid, SIGINT), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the simulator ends by itself, status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    EXPECT_EQ(Entries(tmp), 0u) << "every game removed its folder";
    EXPECT_FALSE(fs::exists(out / "simulation.csv"));
    EXPECT_FALSE(fs::exists(out / "simulation.svg"));
}

}  // namespace
}  // namespace gametest
