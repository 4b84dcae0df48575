// What the player is told about their progress, as a session shows it: part of a store that
// could not be read (and where the original is kept), a data folder that takes no saves. Each
// is said once on screen and once in the log, and the game goes on.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/game/GameRun.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(ProgressNotice, APartlyDamagedStoreKeepsItsGoodKeysAndTellsThePlayerOnceWhereTheCopyIs) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    fs::create_directories(data);
    std::ofstream(data / "prefs.json") << R"({"version": 1, "keys": {
        "Money": {"int": 2147483648}, "Level": {"int": 5}, "UserAcceptTerms": {"int": 1}}})";
    const GameRun run = RunGame(data,
                                "wait PlayButton 30\nwait NoticeOkButton 5\n"
                                "press NoticeOkButton\nframes 5\n");
    EXPECT_EQ(run.Code, 0) << run.Log;
    EXPECT_EQ(Occurrences(run.Log,
                          "Shown to the player: Part of your progress could not be "
                          "read. The original file is kept as " +
                              (data / "prefs.json.corrupt-1").string()),
              1)
        << run.Log;
    EXPECT_TRUE(fs::exists(data / "prefs.json.corrupt-1"));
    EXPECT_EQ(StoredInt(data, "Level", 0), 5);
    EXPECT_EQ(StoredInt(data, "Money", 100), 100);

    const GameRun again = RunGame(data, "wait PlayButton 30\nframes 5\n");
    EXPECT_EQ(again.Code, 0);
    EXPECT_EQ(Occurrences(again.Log, "Shown to the player"), 0) << again.Log;
}

// A store that is a link to nothing (a drive not there now) is no new player: the game takes no
// save through it, where the link leads or anywhere else, says so once, and goes on.
TEST(ProgressNotice, AStoreThatLeadsNowhereIsReportedOnceAndNothingIsSavedThroughIt) {
    TempDir dir;
    const fs::path data = dir.Path() / "data";
    const fs::path away = dir.Path() / "away";
    fs::create_directories(data);
    fs::create_symlink(away / "prefs.json", data / "prefs.json");
    // The player changes settings again and again for half a minute.
    std::string script = c_first_start;
    for (int i = 0; i < 15; ++i) {
        script += "press MusicToggle\nseconds 2\n";
    }
    const GameRun run = RunGame(data, script);
    EXPECT_EQ(run.Code, 0) << run.Log;
    EXPECT_EQ(Occurrences(run.Log, "prefs.json is a link to"), 1) << run.Log;
    EXPECT_EQ(Occurrences(run.Log, "Shown to the player: Your progress is at " +
                                       (away / "prefs.json").string() + ", which is not there"),
              1)
        << run.Log;
    EXPECT_FALSE(fs::exists(away));
    EXPECT_TRUE(fs::is_symlink(data / "prefs.json"));
}

}  // namespace
}  // namespace gametest
