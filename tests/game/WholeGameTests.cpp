// The game as a player lives it, one process per session, driven by scenario scripts: the
// loading scene with its consent window, the menu, stages won and lost, the reward window and
// its video, the ad gate between stage and menu, the rate-us prompt, settings across restarts,
// reset progress and the developer console.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "tests/game/GameRun.h"

namespace gametest {
namespace {

RunOptions Developer() {
    RunOptions options;
    options.Args = {"--dev"};
    return options;
}

// The placements of the ad events `event` ("ad_request", "ad_shown") of one format.
std::vector<std::string> Placements(const GameRun& run, const std::string& event,
                                    const std::string& format) {
    std::vector<std::string> placements;
    for (const auto& shown : run.Events(event)) {
        if (shown["format"] == format) {
            placements.push_back(shown["placement"].get<std::string>());
        }
    }
    return placements;
}

std::vector<int> MoneyChanges(const GameRun& run) {
    std::vector<int> changes;
    for (const auto& money : run.Events("money")) {
        changes.push_back(money["change"].get<int>());
    }
    return changes;
}

TEST(WholeGame, FirstStartAsksForConsentOnceAndGoesOnToTheMenu) {
    TempDir dir;
    GameRun first = RunGame(dir.Path(), c_first_start);
    ASSERT_EQ(first.Code, 0) << first.Log;
    EXPECT_EQ(first.Scenes(), (std::vector<std::string>{"Loading", "Menu"}));
    EXPECT_EQ(StoredInt(dir.Path(), "UserAcceptTerms", 0), 1);

    // The next start goes straight through to the menu: no consent window shows.
    GameRun second = RunGame(dir.Path(), "wait PlayButton 10\nwait AcceptButton 2\n");
    EXPECT_EQ(second.Code, 1);
    EXPECT_NE(second.Log.find("\"AcceptButton\" did not show within 2 s"), std::string::npos)
        << second.Log;
    EXPECT_EQ(second.Scenes(), (std::vector<std::string>{"Loading", "Menu"}));
}

// Two won stages: the plain income, then the income times the multiplier after a watched video
// (the multiplier climbed to x5 with the plain take). The first stage ran past 40 s of real
// time, so the way back to the menu asks for an interstitial; the second ran at triple speed,
// under 40 s, so it goes back without one. The second win asks for a review, which the desktop
// cannot do in place: the rate-us window shows over the win window, and the store page opens
// once, when the player presses its button.
TEST(WholeGame, WonStagesPayTheIncomeThenTheVideoMultipliedIncomeThroughTheAdGate) {
    TempDir dir;
    GameRun run = RunGame(dir.Path(), std::string(c_first_start) + R"(press PlayButton
seconds 1
bot
wait WinRewardNextButton 300
press WinRewardNextButton
wait PlayButton 60
press PlayButton
seconds 1
bot
timescale 3
wait WinRewardBonusButton 300
wait RateUsPanel 5
press RateUsStore
ad fill rewarded
ad watch
press WinRewardBonusButton
wait PlayButton 60
)");
    ASSERT_EQ(run.Code, 0) << run.Log;
    EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Loading", "Menu", "Gameplay", "Menu",
                                                      "Gameplay", "Menu"}));
    auto ends = run.Events("stage_end");
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0]["result"], "win");
    EXPECT_EQ(ends[1]["result"], "win");
    EXPECT_EQ(MoneyChanges(run), (std::vector<int>{400, 5 * 500}));
    EXPECT_EQ(StoredInt(dir.Path(), "Money", -1), 100 + 400 + 2500);
    EXPECT_EQ(StoredInt(dir.Path(), "Level", -1), 2);
    EXPECT_EQ(Placements(run, "ad_request", "interstitial"),
              std::vector<std::string>{"end_level_interstitial"});
    EXPECT_EQ(Placements(run, "ad_request", "rewarded"), std::vector<std::string>{"reward_bonus"});
    EXPECT_EQ(Placements(run, "ad_shown", "rewarded"), std::vector<std::string>{"reward_bonus"});
    auto opened = run.Events("url_opened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["url"], "https://play.google.com/store/apps/details?id=com.bloblands.game");
}

// A lost stage: retry plays the same level again at once, without an ad and without pay; the
// menu button after the second loss goes through the ad gate (the stages ran past 40 s).
TEST(WholeGame, LostStageRetriesTheSameLevelThenTheMenuGoesThroughTheAdGate) {
    TempDir dir;
    RunOptions hard;
    hard.Content = HardContent(dir.Path());
    hard.Args = {"--dev"};
    GameRun run = RunGame(dir.Path() / "data", std::string(c_first_start) + R"(key backquote
text "Level 2"
key return
key backquote
wait EndRetry 300
press EndRetry
wait EndMenu 300
press EndMenu
wait PlayButton 60
)",
                          hard);
    ASSERT_EQ(run.Code, 0) << run.Log;
    EXPECT_EQ(run.Scenes(),
              (std::vector<std::string>{"Loading", "Menu", "Gameplay", "Gameplay", "Menu"}));
    auto starts = run.Events("stage_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0]["level"], 1);
    EXPECT_EQ(starts[1]["level"], 1);
    for (const auto& end : run.Events("stage_end")) {
        EXPECT_EQ(end["result"], "lose");
    }
    EXPECT_TRUE(MoneyChanges(run).empty());
    EXPECT_EQ(Placements(run, "ad_request", "interstitial"),
              std::vector<std::string>{"end_level_interstitial"});
    EXPECT_EQ(StoredInt(dir.Path() / "data", "Level", -1), 1);
}

TEST(WholeGame, SettingsLastAcrossARestartAndResetProgressForgetsEverything) {
    TempDir dir;
    GameRun first = RunGame(
        dir.Path(), std::string(c_first_start) + "press MusicToggle\npress VibrationToggle\n");
    ASSERT_EQ(first.Code, 0) << first.Log;
    GameRun second = RunGame(dir.Path(), "wait PlayButton\n");
    ASSERT_EQ(second.Code, 0) << second.Log;
    EXPECT_EQ(StoredInt(dir.Path(), "Music", -1), 0);
    EXPECT_EQ(StoredInt(dir.Path(), "Vibro", -1), 1);
    EXPECT_EQ(StoredInt(dir.Path(), "Voices", -1), 1);

    GameRun progress = RunGame(dir.Path(), R"(wait PlayButton
key backquote
text "money 900"
key return
text "Level 4"
key return
frames 10
)",
                               Developer());
    ASSERT_EQ(progress.Code, 0) << progress.Log;
    EXPECT_EQ(StoredInt(dir.Path(), "Money", -1), 1000);
    EXPECT_EQ(StoredInt(dir.Path(), "Level", -1), 3);
    GameRun wipe = RunGame(
        dir.Path(),
        "wait PlayButton\npress ResetProgressButton\npress ResetConfirmYesButton\nframes 30\n");
    ASSERT_EQ(wipe.Code, 0) << wipe.Log;
    EXPECT_EQ(wipe.Scenes(), (std::vector<std::string>{"Loading", "Menu", "Menu"}));
    EXPECT_EQ(StoredInt(dir.Path(), "Money", -1), -1) << "the balance is back to its default";
    EXPECT_EQ(StoredInt(dir.Path(), "Level", -1), -1);
    EXPECT_EQ(StoredInt(dir.Path(), "UserAcceptTerms", -1), -1);
    // The menu that starts after the reset writes its default settings again.
    EXPECT_EQ(StoredInt(dir.Path(), "Music", -1), 1);
    EXPECT_EQ(StoredInt(dir.Path(), "Vibro", -1), 0);
}

// A player who comes back a day later at level 4: the daily bonus, the welcome-back coins
// doubled by a video (960 for the day plus 100 a level, paid on the reward and on the close),
// then the level's gift, a skin pack won with a video, and a hat bought in the shop, chosen with
// a second tap.
TEST(WholeGame, ADayLaterTheBonusesAndTheGiftPackPayThenTheShopSellsAHat) {
    TempDir dir;
    GameRun first = RunGame(
        dir.Path(),
        std::string("clock set \"12/01/2026 10:00:00\"\n") + c_first_start + R"(key backquote
text "Level 4"
key return
frames 10
)",
        Developer());
    ASSERT_EQ(first.Code, 0) << first.Log;
    ASSERT_EQ(StoredInt(dir.Path(), "Level", -1), 3);
    GameRun later = RunGame(dir.Path(), R"(clock set "12/01/2026 10:00:00"
clock +86400
wait PassiveIncomePanel
ad fill rewarded
ad watch
press PassiveIncomeVideoButton
wait SkinPackWindow 3
ad fill rewarded
ad watch
press SkinPackGetButton
frames 10
press SkinShopButton
press SkinShopTabHats
wait SkinCell_hat_1 1
press SkinCell_hat_1
press SkinCell_hat_1
press SkinShopCloseButton
)");
    ASSERT_EQ(later.Code, 0) << later.Log;
    EXPECT_EQ(MoneyChanges(later), (std::vector<int>{4000, 1260, 1260, -100}));
    EXPECT_EQ(Placements(later, "ad_shown", "rewarded"),
              (std::vector<std::string>{"new_day_bonus_reward", "buy_skinpack_by_reward"}));
    EXPECT_EQ(SavedInts(dir.Path(), "UnlockedPacks").size(), 1u);
    // The pack's hat and face joined the first ones; the bought hat came after them and is worn.
    std::vector<int> hats = SavedInts(dir.Path(), "SavedBodyHatsArray");
    ASSERT_EQ(hats.size(), 3u);
    EXPECT_EQ(hats.back(), 1);
    EXPECT_EQ(SavedInts(dir.Path(), "SavedBodyFacesArray").size(), 2u);
    EXPECT_EQ(StoredInt(dir.Path(), "HatId", -1), 1);
}

// The bot plays stage after stage like a player: through the menu, taking the plain reward
// each time (the last stage quits before its reward), and the same seed gives the same lines.
TEST(WholeGame, AutoplayGoesThroughTheMenuAndTheRewardBetweenStages) {
    TempDir dir;
    RunOptions autoplay;
    autoplay.Args = {"--autoplay", "3"};
    GameRun first = RunGame(dir.Path() / "a", "", autoplay);
    ASSERT_EQ(first.Code, 0) << first.Log;
    EXPECT_EQ(first.Scenes(), (std::vector<std::string>{"Loading", "Menu", "Gameplay", "Menu",
                                                        "Gameplay", "Menu", "Gameplay"}));
    EXPECT_EQ(MoneyChanges(first), (std::vector<int>{400, 500}));
    std::vector<std::string> lines;
    std::istringstream out(first.Output);
    for (std::string line; std::getline(out, line);) {
        if (line.starts_with("level ")) {
            lines.push_back(line);
        }
    }
    ASSERT_EQ(lines.size(), 3u) << first.Output;
    EXPECT_TRUE(lines[0].starts_with("level 1  stage 1  win")) << lines[0];
    // From a fresh start, level l plays stage l with difficulty row l (indices from 0).
    auto starts = first.Events("stage_start");
    ASSERT_EQ(starts.size(), 3u);
    for (std::size_t i = 0; i < starts.size(); ++i) {
        EXPECT_EQ(starts[i]["level"], i);
        EXPECT_EQ(starts[i]["stage"], i);
        EXPECT_EQ(starts[i]["row"], i);
    }
    GameRun again = RunGame(dir.Path() / "b", "", autoplay);
    EXPECT_EQ(again.Output, first.Output);
}

// Standard output holds only results; log lines go to standard error with their level, and by
// default only warnings and errors do.
TEST(WholeGame, ResultsGoToStandardOutputAndTheLogIsQuietUnlessRaised) {
    TempDir dir;
    RunOptions quiet;
    quiet.Args = {"--autoplay", "1"};
    quiet.LogLevel = "";
    GameRun plain = RunGame(dir.Path() / "quiet", "", quiet);
    ASSERT_EQ(plain.Code, 0) << plain.Log;
    EXPECT_TRUE(plain.Output.starts_with("level 1  stage 1  win")) << plain.Output;
    EXPECT_EQ(std::count(plain.Output.begin(), plain.Output.end(), '\n'), 1) << plain.Output;
    EXPECT_EQ(plain.Log, "");

    RunOptions loud = quiet;
    loud.Args.insert(loud.Args.end(), {"--log-level", "info"});
    GameRun told = RunGame(dir.Path() / "loud", "", loud);
    ASSERT_EQ(told.Code, 0) << told.Log;
    EXPECT_EQ(told.Output, plain.Output);
    EXPECT_NE(told.Log.find("info: Win!\n"), std::string::npos) << told.Log;
    std::istringstream log(told.Log);
    for (std::string line; std::getline(log, line);) {
        EXPECT_TRUE(line.starts_with("info: ") || line.starts_with("warning: ") ||
                    line.starts_with("error: "))
            << line;
    }
}

// The gift track over several visits: the first gift at level index 3 is the skin pack; once
// dealt with, the same level offers nothing; at level index 6 the rotation has moved on past the
// declining flag offer to the extra coins.
TEST(WholeGame, GiftsComeEveryThirdLevelInTurnAndOncePerLevel) {
    TempDir dir;
    auto jumpTo = [&](int level) {
        GameRun run = RunGame(dir.Path(),
                              "wait PlayButton\nkey backquote\ntext \"Level " +
                                  std::to_string(level) + "\"\nkey return\nframes 5\n",
                              Developer());
        ASSERT_EQ(run.Code, 0) << run.Log;
    };
    ASSERT_EQ(RunGame(dir.Path(), c_first_start).Code, 0);
    jumpTo(4);
    GameRun pack = RunGame(dir.Path(), "wait SkinPackWindow 3\npress SkinPackCloseButton\n");
    ASSERT_EQ(pack.Code, 0) << pack.Log;
    EXPECT_EQ(StoredInt(dir.Path(), "PrevLevel_GiftMenu", -1), 3);
    EXPECT_EQ(SavedInt(dir.Path(), "POP_UP_LAST_ID", -1), 1) << "the pack's place in the turn";
    EXPECT_EQ(SavedInts(dir.Path(), "UnlockedPacks").size(), 0u) << "closed without the video";

    GameRun again = RunGame(dir.Path(), "wait PlayButton\nseconds 3\nwait SkinPackWindow 0.1\n");
    EXPECT_EQ(again.Code, 1) << "no second gift at the same level";
    EXPECT_NE(again.Log.find("\"SkinPackWindow\" did not show"), std::string::npos) << again.Log;

    jumpTo(7);
    GameRun coins = RunGame(dir.Path(), "wait ExtraMoneyWindow 3\npress ExtraMoneyNoThanks\n");
    ASSERT_EQ(coins.Code, 0) << coins.Log;
    EXPECT_EQ(StoredInt(dir.Path(), "PrevLevel_GiftMenu", -1), 6);
    EXPECT_EQ(SavedInt(dir.Path(), "POP_UP_LAST_ID", -1), 0) << "the extra coins' place";
}

// Every console command from the window, in developer mode; without it the key does nothing.
TEST(WholeGame, ConsoleCommandsRunFromTheWindowInDeveloperModeOnly) {
    TempDir dir;
    const std::string commands = R"(key backquote
text "money 500"
key return
text "money 2147483647"
key return
text "Level 0"
key return
text "UseAds false"
key return
ad request rewarded console_check
text "ShowDebugAd"
key return
)";
    GameRun player =
        RunGame(dir.Path() / "player", std::string(c_first_start) + commands + "frames 10\n");
    ASSERT_EQ(player.Code, 0) << player.Log;
    EXPECT_TRUE(MoneyChanges(player).empty());
    EXPECT_EQ(player.Scenes(), (std::vector<std::string>{"Loading", "Menu"}));

    GameRun dev = RunGame(dir.Path() / "dev", std::string(c_first_start) + commands + R"(
wait AdMediationDebugger 1
text "Level 3"
key return
frames 10
)",
                          Developer());
    ASSERT_EQ(dev.Code, 0) << dev.Log;
    auto money = dev.Events("money");
    ASSERT_EQ(money.size(), 2u);
    EXPECT_EQ(money[0]["balance"], 600);
    EXPECT_EQ(money[1]["balance"], 2147483647) << "the balance saturates";
    EXPECT_NE(dev.Log.find("the level must be 1 or more"), std::string::npos) << dev.Log;
    auto starts = dev.Events("stage_start");
    ASSERT_EQ(starts.size(), 1u) << "Level 0 loads nothing, Level 3 the third level";
    EXPECT_EQ(starts[0]["level"], 2);
    EXPECT_EQ(dev.Scenes(), (std::vector<std::string>{"Loading", "Menu", "Gameplay"}));
    // Rewarded videos switched off: the request is granted at once, without a video.
    std::vector<std::string> callbacks;
    for (const auto& c : dev.Events("ad_callback")) {
        callbacks.push_back(c["callback"].get<std::string>());
    }
    EXPECT_EQ(callbacks, (std::vector<std::string>{"close", "reward"}));
    EXPECT_TRUE(dev.Events("ad_shown").empty());
}

}  // namespace
}  // namespace gametest
