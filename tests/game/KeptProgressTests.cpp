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

}  // namespace
}  // namespace gametest
