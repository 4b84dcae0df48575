// The ad commands of a scenario file drive a whole headless run: the trace shows each callback
// of the scripted requests; a bad command is reported with its line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/Application.h"
#include "tests/ads/AdsFixture.h"

namespace {

namespace fs = std::filesystem;

// Writes a script to disk, runs the whole application on it and reads the outcome back from two
// files the run leaves behind. RunScript fills this record: callbacks and shown come from the
// trace, appMetrica from the analytics log in the data folder. Each list keeps file order, so the
// tests compare whole lists, and a missing, extra or reordered entry fails. The exit code tells an
// accepted script from a rejected one.
struct ScriptRun {
    int code = 0;
    std::vector<std::string> callbacks;  // "placement callback", in trace order
    std::vector<std::string> shown;      // placements of the videos put on screen
    // AppMetrica's ad events, "name result" ("ad_display_error" with its code).
    std::vector<std::string> appMetrica;
};

ScriptRun RunScript(const std::string& script) {
    // The process id keeps test processes that run side by side apart. Runs within one process
    // share the name, so the folder is emptied first; otherwise saved data of one case would leak
    // into the next.
    fs::path dir = fs::temp_directory_path() / ("bloblands-ads-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    { std::ofstream(dir / "s.txt") << script; }
    app::Options o;
    o.headless = true;
    o.dataDir = (dir / "data").string();
    o.script = (dir / "s.txt").string();
    o.trace = (dir / "trace.jsonl").string();
    o.seedGiven = true;
    o.seed = 3;
    o.demo = true;
    ScriptRun run;
    {
        // The inner scope destroys the application before its files are read, so anything written
        // or flushed during destruction is included.
        app::Application application(o);
        run.code = application.Run();
    }
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        auto field = [&](const std::string& key) {
            // Skips the quoted key, the colon and the opening quote: for "placement" that is 9 + 4
            // = 13 characters. This needs compact JSON without a space after the colon, a string
            // value without escaped quotes, and a key that is present on the line.
            auto at = line.find("\"" + key + "\":\"") + key.size() + 4;
            return line.substr(at, line.find('"', at) - at);
        };
        if (line.find("\"ad_callback\"") != std::string::npos) {
            run.callbacks.push_back(field("placement") + " " + field("callback"));
        } else if (line.find("\"ad_shown\"") != std::string::npos) {
            run.shown.push_back(field("placement"));
        }
    }
    std::ifstream metrica(dir / "data" / "appmetrica.jsonl");
    for (std::string line; std::getline(metrica, line);) {
        // Exceptions are turned off here, so a malformed line becomes a discarded value and is
        // skipped instead of ending the test. The type check also drops records that are not
        // events, such as revenue.
        auto record = nlohmann::json::parse(line, nullptr, false);
        if (record.is_discarded() || record.value("type", "") != "event") {
            continue;
        }
        const std::string name = record.value("name", "");
        const auto& p = record["parameters"];
        // The prefix takes in the available, started and watch steps; events such as the view
        // counters fall through both branches and stay out of the list.
        if (name.starts_with("video_ads_")) {
            run.appMetrica.push_back(name + " " + p.value("result", ""));
        } else if (name == "ad_display_error") {
            run.appMetrica.push_back(name + " " + p.value("error_code", ""));
        }
    }
    fs::remove_all(dir);
    return run;
}

}  // namespace

TEST(AdScenario, ScriptedOutcomesReachTheRequestsCallbacks) {
    struct Case {
        std::string name, script;
        std::vector<std::string> callbacks;
    };
    const std::string start = "ads applovin\nframes 5\n";
    // A request that cannot be served still ends with a close, so its caller is released: four of
    // the six cases expect a lone close, without display or reward.
    const std::vector<Case> cases{
        {"watched",
         start + "ad fill rewarded\nframes 2\nad request rewarded reward_bonus\nframes 2\nad "
                 "watch\nframes 3\n",
         {"reward_bonus display", "reward_bonus reward", "reward_bonus close"}},
        {"closed early on the publisher adapter",
         "ads tarnwell\nframes 5\nad close-early\nad fill rewarded\nframes 2\nad request rewarded "
         "p\nframes 3\n",
         {"p display", "p not_waited", "p close"}},
        {"no fill", start + "ad fail rewarded\nframes 2\nad request rewarded p\n", {"p close"}},
        {"network lost",
         start + "network off\nad fill rewarded\nframes 2\nad request rewarded p\n",
         {"p close"}},
        {"display failed",
         start + "ad fill rewarded\nframes 2\nad display-fail\nad request rewarded p\nframes 3\n",
         {"p close"}},
        {"interstitial",
         start + "ad request interstitial end_level_interstitial\n",
         {"end_level_interstitial close"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptRun run = RunScript(c.script);
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.callbacks, c.callbacks);
    }
}

// The publisher's manager shows a video again after a display error while the ad is still
// loaded; the script makes the network keep it.
TEST(AdScenario, DisplayErrorWithTheAdKeptIsRetriedUnlessItsCodeForbids) {
    struct Case {
        std::string code;
        std::vector<std::string> shown, callbacks, appMetrica;
    };
    // With -4205 the video is put up twice but the requester hears of one display, and the second
    // availability is reported as "waited". With -23 there is no second show: the request ends as
    // not waited and the watch event says "canceled".
    for (const auto& c : std::vector<Case>{
             {"-4205",
              {"p", "p"},
              {"p display", "p reward", "p close"},
              {"video_ads_available available", "video_ads_started available",
               "ad_display_error AdDisplayFailedError", "video_ads_available waited",
               "video_ads_watch watched"}},
             {"-23",
              {"p"},
              {"p display", "p not_waited", "p close"},
              {"video_ads_available available", "video_ads_started available",
               "ad_display_error FullscreenAdAlreadyShowing", "video_ads_watch canceled"}},
         }) {
        SCOPED_TRACE(c.code);
        // The failure and the watch are both scripted before the request, so the retry finds its
        // outcome waiting.
        ScriptRun run = RunScript(
            "ads tarnwell\nframes 5\nad fill rewarded\nframes 2\n"
            "ad display-fail " +
            c.code + " kept\nad watch\nad request rewarded p\nframes 6\n");
        EXPECT_EQ(run.code, 0);
        EXPECT_EQ(run.shown, c.shown);
        EXPECT_EQ(run.callbacks, c.callbacks);
        EXPECT_EQ(run.appMetrica, c.appMetrica) << "the publisher's analytics see the retry";
    }
}

TEST(AdScenario, UnknownAdCommandsFailTheRun) {
    // Each script goes wrong in its own way: an unknown adapter, an unknown format, a missing
    // placement, a bad network state, an unknown verb, and a last word other than "kept" after a
    // valid error code.
    for (const std::string script :
         {"ads other\n", "ads\nframes 3\nad fill video\n", "ad request rewarded\n",
          "network maybe\n", "ads\nframes 3\nad dance\n",
          "ads\nframes 3\nad display-fail -4205 lost\n"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(RunScript(script).code, 1);
    }
}
