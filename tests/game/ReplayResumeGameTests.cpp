// A resumed battle and a watched replay play the same in a fresh process whatever the process
// that recorded them had played before, and watching a replay never touches the player's
// progress.

#include <algorithm>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "tests/game/GameRun.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// Level index 30 plays the first stage with three enemies; index 31 one with two.
constexpr int c_three_enemy_level = 30;

void WritePrefs(const fs::path& dir, const nlohmann::json& keys) {
    std::ofstream(dir / "prefs.json") << nlohmann::json{{"version", 1}, {"keys", keys}}.dump();
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> Replays(const fs::path& dataDir) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dataDir / "replays", ec)) {
        found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Watches `replay` in a process of its own, in a folder of its own.
GameRun Watch(const fs::path& replay) {
    TempDir scratch;
    RunOptions options;
    options.Args = {"--replay", replay.string()};
    return RunGame(scratch.Path(), "", options);
}

TEST(ReplayGame, AStageAfterOneWithMoreEnemiesResumesAndReplaysTheSameInAFreshProcess) {
    TempDir dir;
    // A player who got this far bought upgrades, as the rows of these levels expect.
    WritePrefs(dir.Path(), {{"Level", {{"int", c_three_enemy_level}}},
                            {"StartUnit_Upgrade", {{"int", 40}}},
                            {"Production_Upgrade", {{"int", 20}}}});
    // Win the three-enemy stage, take the reward, and leave the two-enemy stage 45 s in.
    GameRun first = RunGame(dir.Path(), std::string(c_first_start) + R"(press PlayButton
seconds 1
bot
wait WinRewardNextButton 400
press WinRewardNextButton
wait PlayButton 60
press PlayButton
seconds 1
bot
seconds 45
)");
    ASSERT_EQ(first.Code, 0) << first.Log;
    auto starts = first.Events("stage_start");
    ASSERT_EQ(starts.size(), 2u);
    ASSERT_EQ(starts[1]["level"], c_three_enemy_level + 1);
    ASSERT_TRUE(fs::exists(dir.Path() / "suspended_battle.json"));

    GameRun resumed = RunGame(dir.Path(), R"(wait PlayButton
press PlayButton
seconds 1
bot
wait WinRewardNextButton 900
)");
    ASSERT_EQ(resumed.Code, 0) << resumed.Log;
    EXPECT_EQ(resumed.Log.find("could not be resumed"), std::string::npos) << resumed.Log;
    EXPECT_NE(resumed.Log.find("battle resumed at"), std::string::npos) << resumed.Log;

    const std::vector<fs::path> replays = Replays(dir.Path());
    ASSERT_EQ(replays.size(), 2u) << "the won stage and the resumed one";
    for (const fs::path& replay : replays) {
        GameRun watched = Watch(replay);
        EXPECT_EQ(watched.Code, 0) << replay.filename() << "\n" << watched.Log;
    }
}

TEST(ReplayGame, EveryReplayOfAThirtyStageAutoplayPlaysBackToItsEnd) {
    TempDir dir;
    // From a few levels before the stages with more than one enemy begin to vary.
    WritePrefs(dir.Path(), {{"Level", {{"int", c_three_enemy_level - 3}}}});
    // Two runs of fifteen: the folder keeps the newest twenty replays, so each run's are
    // watched before the next one writes more.
    for (int run = 0; run < 2; ++run) {
        const std::vector<fs::path> before = Replays(dir.Path());
        RunOptions options;
        options.Args = {"--autoplay", "15"};
        options.LogLevel = "";
        GameRun played = RunGame(dir.Path(), "", options);
        ASSERT_EQ(played.Code, 0) << played.Log;
        for (const fs::path& replay : Replays(dir.Path())) {
            if (std::find(before.begin(), before.end(), replay) != before.end()) {
                continue;
            }
            GameRun watched = Watch(replay);
            EXPECT_EQ(watched.Code, 0) << replay.filename() << "\n" << watched.Log;
        }
    }
    EXPECT_EQ(Replays(dir.Path()).size(), 20u);
}

TEST(ReplayGame, WatchingAReplayInThePlayersFolderLeavesTheirProgressAsItWas) {
    TempDir recorded;
    RunOptions autoplay;
    autoplay.Args = {"--autoplay", "1"};
    ASSERT_EQ(RunGame(recorded.Path(), "", autoplay).Code, 0);
    const fs::path replay = recorded.Path() / "replays" / "replay-000001.json";
    ASSERT_TRUE(fs::exists(replay));

    TempDir player;
    WritePrefs(player.Path(), {{"Level", {{"int", 9}}}, {"Money", {{"int", 5150}}}});
    const std::string before = ReadAll(player.Path() / "prefs.json");
    RunOptions watch;
    watch.Args = {"--replay", replay.string()};
    watch.Trace = recorded.Path() / "watched.jsonl";
    GameRun watched = RunGame(player.Path(), "", watch);
    EXPECT_EQ(watched.Code, 0) << watched.Log;
    ASSERT_FALSE(watched.Events("stage_end").empty()) << "the replayed stage is won again";
    EXPECT_EQ(ReadAll(player.Path() / "prefs.json"), before);
    EXPECT_FALSE(fs::exists(player.Path() / "save.json"));
    EXPECT_FALSE(fs::exists(player.Path() / "replays"));
}

// The battle is recorded with the start-unit and production upgrades it was played with: a
// replay watched in an empty folder, or a battle resumed after more were bought, plays the same.
TEST(ReplayGame, ABattlePlayedWithUpgradesReplaysTheSameWithoutThem) {
    TempDir dir;
    WritePrefs(dir.Path(), {{"Level", {{"int", 3}}},
                            {"StartUnit_Upgrade", {{"int", 6}}},
                            {"Production_Upgrade", {{"int", 9}}}});
    RunOptions autoplay;
    autoplay.Args = {"--autoplay", "1"};
    ASSERT_EQ(RunGame(dir.Path(), "", autoplay).Code, 0);
    GameRun watched = Watch(dir.Path() / "replays" / "replay-000001.json");
    EXPECT_EQ(watched.Code, 0) << watched.Log;
}

}  // namespace
}  // namespace gametest
