// The ads, their analytics and the end of a stage as a player meets them, one game process per
// session: videos from the win window and what the analytics logs then hold, requests that
// cannot show, a video given up while it loads, the window that says no video is ready, the
// rate-us window, console commands in a battle, the consent of the direct ad adapter, the
// privacy page, and a run ended by SIGTERM.

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/services/Device.h"
#include "tests/game/GameRun.h"

namespace gametest {
namespace {

// The first stage, played by the bot up to its win window.
const char* c_to_win_window = R"(press PlayButton
seconds 1
bot
wait WinRewardBonusButton 300
)";

std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Options of a run on a copy of the content whose ad façade uses `adapter`.
RunOptions WithAdapter(const TempDir& dir, const std::string& adapter) {
    RunOptions options;
    options.Content = ContentWithAds(
        dir.Path(), [&](nlohmann::json& ads) { ads["facade"]["adapter"] = adapter; });
    return options;
}

std::vector<int> MoneyChanges(const GameRun& run) {
    std::vector<int> changes;
    for (const auto& money : run.Events("money")) {
        changes.push_back(money["change"].get<int>());
    }
    return changes;
}

// The callbacks the scripted requests of one placement heard, in order.
std::vector<std::string> Callbacks(const GameRun& run, const std::string& placement) {
    std::vector<std::string> heard;
    for (const auto& c : run.Events("ad_callback")) {
        if (c["placement"] == placement) {
            heard.push_back(c["callback"].get<std::string>());
        }
    }
    return heard;
}

// The records of `file` with one of `names`, in order.
std::vector<nlohmann::json> Records(const std::filesystem::path& dir, const std::string& file,
                                    const std::vector<std::string>& names) {
    std::vector<nlohmann::json> found;
    for (auto& record : LogRecords(dir, file)) {
        if (std::find(names.begin(), names.end(), record["name"].get<std::string>()) !=
            names.end()) {
            found.push_back(record);
        }
    }
    return found;
}

nlohmann::json Attributes(const std::string& result) {
    return {{"ad_type", "rewarded"},
            {"placement", "reward_bonus"},
            {"connection", true},
            {"result", result}};
}

// Three won stages, the video of the win window each time (tests/fixtures/scenarios): a video
// that fails to display, one watched, and one whose first load found no ad. The logs then
// hold the level events, the publisher's ad events with their attributes, one view count per
// video that showed (never one that did not), each milestone once, the load latencies and
// the revenue of each paid impression in all three services.
TEST(AdsGame, VideosFromTheWinWindowReachEveryAnalyticsLogOnceEach) {
    TempDir dir;
    const std::string script = ReadFile(std::filesystem::path(BLOBLANDS_TEST_FIXTURES) /
                                        "scenarios" / "rewarded_video_from_win.txt");
    ASSERT_FALSE(script.empty());
    GameRun run = RunGame(dir.Path(), script);
    ASSERT_EQ(run.Code, 0) << run.Log;

    std::vector<std::string> names;
    for (const auto& r :
         Records(dir.Path(), "appmetrica.jsonl",
                 {"level_start", "level_finish", "video_ads_available", "video_ads_started",
                  "video_ads_watch", "ad_display_error", "Rewarded_Video", "RV2", "RV2d0",
                  "on_ad_load_fail", "ad_revenue"})) {
        names.push_back(r["name"].get<std::string>());
    }
    const std::vector<std::string> video = {"video_ads_available", "video_ads_started"};
    std::vector<std::string> want = {"level_start", "level_finish"};
    want.insert(want.end(), video.begin(), video.end());
    want.insert(want.end(), {"ad_display_error", "video_ads_watch", "level_start", "level_finish"});
    want.insert(want.end(), video.begin(), video.end());
    want.insert(want.end(), {"ad_revenue", "video_ads_watch", "Rewarded_Video", "level_start",
                             "level_finish", "on_ad_load_fail"});
    want.insert(want.end(), video.begin(), video.end());
    want.insert(want.end(), {"ad_revenue", "video_ads_watch", "Rewarded_Video", "RV2", "RV2d0"});
    EXPECT_EQ(names, want);

    auto watch = Records(dir.Path(), "appmetrica.jsonl", {"video_ads_watch"});
    ASSERT_EQ(watch.size(), 3u);
    EXPECT_EQ(watch[0]["parameters"], Attributes("canceled"));
    EXPECT_EQ(watch[1]["parameters"], Attributes("watched"));
    EXPECT_EQ(Records(dir.Path(), "appmetrica.jsonl", {"video_ads_available"})[0]["parameters"],
              Attributes("available"));
    auto error = Records(dir.Path(), "appmetrica.jsonl", {"ad_display_error"});
    ASSERT_EQ(error.size(), 1u);
    EXPECT_EQ(error[0]["parameters"]["placement"], "reward_bonus");
    EXPECT_EQ(error[0]["parameters"]["error_code"], "AdDisplayFailedError");
    auto views = Records(dir.Path(), "appmetrica.jsonl", {"Rewarded_Video", "RV2"});
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]["parameters"]["count"], 1);
    EXPECT_EQ(views[1]["parameters"]["count"], 2);
    EXPECT_EQ(views[2]["parameters"]["count"], 2);
    EXPECT_EQ(SavedInt(dir.Path(), "REWARDED_EVENT_COUNT", -1), 2);
    auto loads = Records(dir.Path(), "appmetrica.jsonl", {"on_ad_loaded", "on_ad_load_fail"});
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads[0]["parameters"]["ad_type"], "rewarded");
    EXPECT_TRUE(loads[0]["parameters"].contains("latency"));

    auto impressions = Records(dir.Path(), "firebase.jsonl", {"ad_impression"});
    ASSERT_EQ(impressions.size(), 2u);
    for (const char* key : {"adUnitIdentifier", "currency", "networkName", "value"}) {
        EXPECT_TRUE(impressions[0]["parameters"].contains(key)) << key;
    }
    auto revenue = Records(dir.Path(), "appsflyer.jsonl", {"ad_revenue"});
    ASSERT_EQ(revenue.size(), 2u);
    EXPECT_EQ(revenue[1]["parameters"]["revenue"],
              Records(dir.Path(), "appmetrica.jsonl", {"ad_revenue"})[1]["parameters"]["amount"]);
    // The video that failed to display paid nothing; the two watched ones paid.
    EXPECT_EQ(MoneyChanges(run).size(), 2u);
}

// `line` with the value after each `key` (a number, or a text in quotes) replaced by "*".
std::string MaskValues(std::string line, const std::string& key) {
    for (auto at = line.find(key); at != std::string::npos; at = line.find(key, at + 1)) {
        const auto begin = at + key.size();
        std::size_t end = begin;
        if (end < line.size() && line[end] == '"') {
            end = line.find('"', end + 1);
            end = end == std::string::npos ? line.size() : end + 1;
        } else {
            while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) {
                ++end;
            }
        }
        line.replace(begin, end - begin, "\"*\"");
    }
    return line;
}

// What the three analytics logs of a run hold, one line a record as written ("file line"),
// in order, with the parts that follow the battle rather than the ads masked: the record's
// clock time is dropped, a level's "time" and a load's "latency" read "*".
std::vector<std::string> MaskedLogLines(const std::filesystem::path& dir) {
    const std::string clock = R"(,"time":")";
    std::vector<std::string> lines;
    for (const char* file : {"appmetrica.jsonl", "firebase.jsonl", "appsflyer.jsonl"}) {
        std::ifstream in(dir / file);
        for (std::string line; std::getline(in, line);) {
            // The record's own time is its last field.
            if (const auto at = line.rfind(clock); at != std::string::npos) {
                line = line.substr(0, at) + "}";
            }
            line = MaskValues(MaskValues(line, R"("time":)"), R"("latency":)");
            lines.push_back(std::string(file) + " " + line);
        }
    }
    return lines;
}

// The session of the scenario above, with the publisher's adapter (as shipped) and with the
// direct one, against the logs recorded in tests/fixtures/scenarios: every level, ad, view
// counter, skin, load and revenue record with all of its parameters in their order. The
// recording changes only on purpose: BLOBLANDS_REBASELINE=1 writes the new one (say why in
// the commit).
TEST(AdsGame, VideosFromTheWinWindowLeaveTheRecordedAnalyticsLogs) {
    const std::filesystem::path scenarios =
        std::filesystem::path(BLOBLANDS_TEST_FIXTURES) / "scenarios";
    const std::string script = ReadFile(scenarios / "rewarded_video_from_win.txt");
    ASSERT_FALSE(script.empty());
    for (const char* adapter : {"tarnwell", "applovin"}) {
        SCOPED_TRACE(adapter);
        TempDir dir;
        const RunOptions options = WithAdapter(dir, adapter);
        GameRun run = RunGame(dir.Path() / "data", script, options);
        ASSERT_EQ(run.Code, 0) << run.Log;
        const std::vector<std::string> lines = MaskedLogLines(dir.Path() / "data");
        const std::filesystem::path recorded =
            scenarios / ("rewarded_video_from_win." + std::string(adapter) + ".logs");
        if (std::getenv("BLOBLANDS_REBASELINE")) {
            std::ofstream out(recorded);
            for (const auto& line : lines) {
                out << line << "\n";
            }
            continue;
        }
        std::vector<std::string> want;
        std::ifstream in(recorded);
        for (std::string line; std::getline(in, line);) {
            want.push_back(line);
        }
        ASSERT_FALSE(want.empty()) << recorded;
        EXPECT_EQ(lines, want);
    }
}

// A rewarded request made while a video is on screen, and while a finished video still shows
// its close button, with an interstitial loaded: it is closed without a reward and without a
// video, with either ad adapter; the video on screen keeps its own request.
TEST(AdsGame, ARewardedRequestThatCannotShowIsClosedWithoutAReward) {
    for (const char* adapter : {"tarnwell", "applovin"}) {
        SCOPED_TRACE(adapter);
        TempDir dir;
        const RunOptions options = WithAdapter(dir, adapter);
        GameRun run = RunGame(dir.Path() / "data", std::string(c_first_start) + R"(ad fill rewarded
ad fill interstitial
frames 2
ad request rewarded first
seconds 1
ad request rewarded during
seconds 6
ad request rewarded ended
seconds 1
ad close-early
seconds 1
)",
                              options);
        ASSERT_EQ(run.Code, 0) << run.Log;
        EXPECT_EQ(Callbacks(run, "first"),
                  (std::vector<std::string>{"display", "reward", "close"}));
        EXPECT_EQ(Callbacks(run, "during"), std::vector<std::string>{"close"});
        EXPECT_EQ(Callbacks(run, "ended"), std::vector<std::string>{"close"});
    }
}

// A long load given up (the loading screen closed) ends the request without a reward and
// without a close: the win window stays open and usable, and its plain take still pays.
TEST(AdsGame, AVideoGivenUpWhileLoadingLeavesTheWinWindowUsable) {
    TempDir dir;
    RunOptions options;
    options.Content = ContentWithAds(
        dir.Path(), [](nlohmann::json& ads) { ads["facade"]["AllowRewadedLongLoad"] = true; });
    GameRun run =
        RunGame(dir.Path() / "data",
                std::string(c_first_start) + c_to_win_window + R"(press WinRewardBonusButton
wait AdLoadingClose 1
press AdLoadingClose
wait WinRewardNextButton 5
press WinRewardNextButton
wait PlayButton 60
)",
                options);
    ASSERT_EQ(run.Code, 0) << run.Log;
    EXPECT_EQ(MoneyChanges(run), std::vector<int>{400}) << "the plain income";
    EXPECT_EQ(StoredInt(dir.Path() / "data", "Money", -1), 100 + 400);
}

// While no video is ready the video button dims and a note under it says so; the note goes
// once a video has loaded.
TEST(AdsGame, TheWinWindowSaysWhenNoVideoIsReady) {
    TempDir dir;
    GameRun run = RunGame(dir.Path(),
                          std::string(c_first_start) + c_to_win_window + R"(wait WinRewardNoVideo 1
ad fill rewarded
frames 2
wait WinRewardNoVideo 0.5
)");
    EXPECT_EQ(run.Code, 1);
    EXPECT_NE(run.Log.find("line 13: wait: \"WinRewardNoVideo\" did not show"), std::string::npos)
        << run.Log.substr(run.Log.size() > 600 ? run.Log.size() - 600 : 0);
}

// The console answers in a battle too: coins are added and another level starts.
TEST(AdsGame, ConsoleCommandsWorkDuringABattle) {
    TempDir dir;
    RunOptions developer;
    developer.Args = {"--dev"};
    GameRun run = RunGame(dir.Path(), std::string(c_first_start) + R"(press PlayButton
seconds 2
key backquote
text "money 500"
key return
text "Level 3"
key return
frames 10
)",
                          developer);
    ASSERT_EQ(run.Code, 0) << run.Log;
    EXPECT_EQ(MoneyChanges(run), std::vector<int>{500});
    auto starts = run.Events("stage_start");
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1]["level"], 2);
    EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Loading", "Menu", "Gameplay", "Gameplay"}));
}

// With the direct ad adapter the consent window shows too, and the network starts only once
// the player accepted, told that consent was given; a returning player is not asked again.
TEST(AdsGame, TheDirectAdAdapterStartsWithTheConsentThePlayerGave) {
    TempDir dir;
    RunOptions options;
    options.Content = ContentWithAds(
        dir.Path(), [](nlohmann::json& ads) { ads["facade"]["adapter"] = "applovin"; });
    GameRun first = RunGame(dir.Path() / "data",
                            "wait AcceptButton\nseconds 3\n" + std::string(c_first_start), options);
    ASSERT_EQ(first.Code, 0) << first.Log;
    const auto initialised = first.Log.find("AdNetwork: initialised");
    ASSERT_NE(initialised, std::string::npos) << first.Log;
    EXPECT_NE(first.Log.find("AdNetwork: initialised, consent given"), std::string::npos);
    EXPECT_EQ(first.Log.find("consent not given"), std::string::npos);
    EXPECT_EQ(StoredInt(dir.Path() / "data", "UserAcceptTerms", 0), 1);

    GameRun again = RunGame(dir.Path() / "data", "wait PlayButton 10\n", options);
    ASSERT_EQ(again.Code, 0) << again.Log;
    EXPECT_NE(again.Log.find("AdNetwork: initialised, consent given"), std::string::npos);
}

// The privacy button of the consent window opens the policy shipped with the game.
TEST(AdsGame, ThePrivacyButtonOpensThePolicyShippedWithTheGame) {
    TempDir dir;
    GameRun run = RunGame(dir.Path(), "wait PrivacyButton\npress PrivacyButton\n");
    ASSERT_EQ(run.Code, 0) << run.Log;
    auto opened = run.Events("url_opened");
    ASSERT_EQ(opened.size(), 1u);
    const auto policy =
        std::filesystem::absolute(std::filesystem::path(BLOBLANDS_DATA) / "privacy.html")
            .lexically_normal();
    EXPECT_EQ(opened[0]["url"], bl::Device::FileUrl(policy));
    EXPECT_NE(ReadFile(policy).find("privacy policy"), std::string::npos);
}

// A headless run ended by SIGTERM leaves like a finished one: AppMetrica's buffered events (the
// menu's skin unlocks, not yet sent) are written, and the exit code says so.
TEST(AdsGame, ARunEndedBySigtermWritesTheBufferedAnalytics) {
    TempDir dir;
    RunOptions options;
    options.Signal = SIGTERM;
    options.SignalOnTrace = "\"placement\":\"probe\"";
    GameRun run = RunGame(dir.Path(), std::string(c_first_start) + R"(ad request rewarded probe
seconds 100000
)",
                          options);
    EXPECT_EQ(run.Code, 128 + SIGTERM) << run.Log;
    EXPECT_NE(run.Log.find("stopped by signal"), std::string::npos) << run.Log;
    EXPECT_FALSE(Records(dir.Path(), "appmetrica.jsonl", {"skin_unlock"}).empty());
}

}  // namespace
}  // namespace gametest
