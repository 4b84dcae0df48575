// Two copies of the game on one data directory: the second one is refused before it reads a
// store, so it can neither write stale progress over the first one's nor remove its temporary
// files; the lock dies with the first copy, even when it is killed.

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include <gtest/gtest.h>

#include "tests/fixtures/ChildProcess.h"
#include "tests/game/GameRun.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// The game in the background with `args`; its errors go to `logFile`.
bl::test::ChildOptions InBackground(std::vector<std::string> args, const fs::path& logFile) {
    bl::test::ChildOptions options;
    options.Args = std::move(args);
    options.Args.insert(options.Args.begin(), BLOBLANDS_BINARY);
    options.OutFile = "/dev/null";
    options.ErrFile = logFile;
    return options;
}

// Whether some process holds the lock of `dir` (a lock this process takes would fail).
bool LockHeld(const fs::path& dir) {
    const int fd = ::open((dir / "bloblands.lock").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

// The stage starts the preferences file holds, read without opening the store (which would
// tidy the folder under the running copy's feet); 0 while there is none.
int StagesStarted(const fs::path& dir) {
    std::ifstream in(dir / "prefs.json");
    const auto prefs = nlohmann::json::parse(in, nullptr, false);
    const auto pointer = "/keys/LevelStartCountAllTime/int"_json_pointer;
    if (prefs.is_discarded() || !prefs.contains(pointer) || !prefs[pointer].is_number_integer()) {
        return 0;
    }
    return prefs[pointer].get<int>();
}

TEST(DataDir, ASecondCopyOnTheSameDataDirectoryIsRefusedAndTheLockDiesWithTheFirst) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    bl::test::ChildProcess first(InBackground(
        {"--headless", "--seed", "5", "--data-dir", data.string(), "--autoplay", "1000000"},
        dir.Path() / "first.txt"));
    ASSERT_TRUE(first.Started());
    // Waits for the first copy to start (a bound for a loaded machine, not a timing check).
    for (int i = 0; i < 3000 && !LockHeld(data); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(LockHeld(data));
    // Let the first copy win or lose a few stages.
    for (int i = 0; i < 3000 && StagesStarted(data) < 3; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    const GameRun second = RunGame(data, "frames 600\n", {});
    EXPECT_EQ(second.Code, 3);
    EXPECT_NE(second.Log.find("the game already runs on the data directory " + data.string()),
              std::string::npos)
        << second.Log;
    EXPECT_TRUE(second.Trace.empty());

    // kill -9 leaves no stale lock: the next copy starts, and finds the first one's progress.
    ASSERT_TRUE(first.Send(SIGKILL));
    EXPECT_EQ(first.Wait().Signal, SIGKILL);
    const int starts = StagesStarted(data);
    EXPECT_GE(starts, 3);
    EXPECT_FALSE(LockHeld(data));
    RunOptions autoplay;
    autoplay.Args = {"--autoplay", "1"};
    const GameRun third = RunGame(data, "", autoplay);
    EXPECT_EQ(third.Code, 0) << third.Log;
    EXPECT_EQ(StoredInt(data, "LevelStartCountAllTime", 0), starts + 1);
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A lock file the game cannot hold (a folder, a link, one it may not open): the game does not
// start, rather than run beside a copy it could not stop.
TEST(DataDir, WithoutItsLockTheGameDoesNotStartAndLeavesTheStoresAlone) {
    struct Case {
        const char* name;
        std::function<void(const fs::path& lock)> make;
    };
    const std::vector<Case> cases{
        {"a folder", [](const fs::path& lock) { fs::create_directories(lock / "inside"); }},
        {"a dangling link",
         [](const fs::path& lock) { fs::create_symlink(lock.parent_path() / "elsewhere", lock); }},
        {"a link to a file",
         [](const fs::path& lock) {
             std::ofstream(lock.parent_path() / "target") << "";
             fs::create_symlink(lock.parent_path() / "target", lock);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::ofstream(dir.Path() / "prefs.json") << R"({"version":1,"keys":{"Level":{"int":7}}})";
        const std::string before = ReadText(dir.Path() / "prefs.json");
        c.make(dir.Path() / "bloblands.lock");
        RunOptions autoplay;
        autoplay.Args = {"--autoplay", "1"};
        const GameRun run = RunGame(dir.Path(), "", autoplay);
        EXPECT_EQ(run.Code, 3);
        EXPECT_NE(run.Log.find("does not start without its lock"), std::string::npos) << run.Log;
        EXPECT_TRUE(run.Trace.empty());
        EXPECT_EQ(ReadText(dir.Path() / "prefs.json"), before);
    }
}

// The lock file deleted while the game runs lets a second copy in; the first one then writes
// nothing more, so it cannot put its older progress back over the second one's.
TEST(DataDir, ACopyWhoseLockFileWasReplacedStopsSavingAndSaysSo) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    const fs::path firstLog = dir.Path() / "first.txt";
    bl::test::ChildProcess first(
        InBackground({"--headless", "--seed", "5", "--data-dir", data.string(), "--autoplay",
                      "1000000", "--log-level", "info"},
                     firstLog));
    ASSERT_TRUE(first.Started());
    for (int i = 0; i < 3000 && StagesStarted(data) < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_GE(StagesStarted(data), 2);
    fs::remove(data / "bloblands.lock");
    // The first copy notices at its next save (bounds for a loaded machine).
    for (int i = 0; i < 3000 && ReadText(firstLog).find("no longer saved") == std::string::npos;
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(ReadText(firstLog).find("progress is no longer saved: " +
                                      (data / "bloblands.lock").string() + " was removed"),
              std::string::npos)
        << ReadText(firstLog);
    for (int i = 0; i < 3000 && ReadText(firstLog).find("Shown to the player: Another copy") ==
                                    std::string::npos;
         ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_NE(ReadText(firstLog).find("Shown to the player: Another copy of the game may be using "
                                      "this data folder: progress is no longer saved here."),
              std::string::npos)
        << "the player is told on screen";

    RunOptions autoplay;
    autoplay.Args = {"--autoplay", "2"};
    const GameRun second = RunGame(data, "", autoplay);
    ASSERT_EQ(second.Code, 0) << second.Log;
    const std::string secondsPrefs = ReadText(data / "prefs.json");
    // The first copy goes on playing, and closing it (which saves) writes nothing either.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(first.Send(SIGTERM));
    first.Wait();
    EXPECT_EQ(ReadText(data / "prefs.json"), secondsPrefs);
}

}  // namespace
}  // namespace gametest
