// What a player earned outlives the game closing at an awkward moment: the victory screen,
// the welcome-back window, a reset, a save that fails.

#include <gtest/gtest.h>

#include "tests/game/GameRun.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

TEST(KeptProgress, AGameClosedOnTheVictoryScreenPaysThatWinsRewardAtTheNextStartOnce) {
    TempDir dir;
    // The first level won; the game closes with the reward window open.
    GameRun won = RunGame(dir.Path(), std::string(c_first_start) + R"(press PlayButton
seconds 1
bot
wait WinRewardNextButton 300
)");
    ASSERT_EQ(won.Code, 0) << won.Log;
    EXPECT_EQ(StoredInt(dir.Path(), "Level", -1), 1);
    EXPECT_EQ(StoredInt(dir.Path(), "UnsettledWinReward", -1), 400) << "kept with the level";
    EXPECT_EQ(StoredInt(dir.Path(), "Money", 100), 100);

    const std::string menu = "wait PlayButton\nseconds 1\n";
    GameRun next = RunGame(dir.Path(), menu);
    ASSERT_EQ(next.Code, 0) << next.Log;
    EXPECT_EQ(StoredInt(dir.Path(), "Money", 100), 500);
    EXPECT_EQ(StoredInt(dir.Path(), "UnsettledWinReward", -1), -1);
    EXPECT_NE(next.Log.find("not taken"), std::string::npos) << next.Log;

    ASSERT_EQ(RunGame(dir.Path(), menu).Code, 0);
    EXPECT_EQ(StoredInt(dir.Path(), "Money", 100), 500) << "paid once";
}

TEST(KeptProgress, ResetProgressAlsoForgetsTheBattleLeftMidway) {
    TempDir dir;
    GameRun left =
        RunGame(dir.Path(), std::string(c_first_start) + "press PlayButton\nseconds 8\n");
    ASSERT_EQ(left.Code, 0) << left.Log;
    ASSERT_TRUE(fs::exists(dir.Path() / "suspended_battle.json"));
    GameRun wipe = RunGame(
        dir.Path(),
        "wait PlayButton\npress ResetProgressButton\npress ResetConfirmYesButton\nframes 30\n");
    ASSERT_EQ(wipe.Code, 0) << wipe.Log;
    EXPECT_FALSE(fs::exists(dir.Path() / "suspended_battle.json"));
    // The next start plays a new first stage instead of resuming the old one.
    GameRun next =
        RunGame(dir.Path(), std::string(c_first_start) + "press PlayButton\nseconds 3\n");
    ASSERT_EQ(next.Code, 0) << next.Log;
    EXPECT_EQ(next.Log.find("battle resumed"), std::string::npos) << next.Log;
}

TEST(KeptProgress, AutoplayWhoseProgressCannotBeSavedFails) {
    for (const char* store : {"prefs.json", "save.json"}) {
        SCOPED_TRACE(store);
        TempDir dir;
        // Every save fails, even for root: the file leads into a folder that cannot exist.
        fs::create_symlink(std::string("/proc/bloblands-none/") + store, dir.Path() / store);
        RunOptions autoplay;
        autoplay.Args = {"--autoplay", "1"};
        const GameRun run = RunGame(dir.Path(), "", autoplay);
        EXPECT_EQ(run.Code, 1) << run.Log;
        EXPECT_NE(run.Log.find("could not be saved"), std::string::npos) << run.Log;
    }
}

}  // namespace
}  // namespace gametest
