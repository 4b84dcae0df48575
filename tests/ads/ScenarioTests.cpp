// The ad commands of a scenario file drive a whole headless run: the trace shows each callback
// of the scripted requests; a bad command is reported with its line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/Application.h"
#include "tests/ads/AdsFixture.h"

namespace {

namespace fs = std::filesystem;

struct ScriptRun {
    int code = 0;
    std::vector<std::string> callbacks;  // "placement callback", in trace order
};

ScriptRun RunScript(const std::string& script) {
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
        app::Application application(o);
        run.code = application.Run();
    }
    std::ifstream trace(dir / "trace.jsonl");
    for (std::string line; std::getline(trace, line);) {
        if (line.find("\"ad_callback\"") == std::string::npos) {
            continue;
        }
        auto field = [&](const std::string& key) {
            auto at = line.find("\"" + key + "\":\"") + key.size() + 4;
            return line.substr(at, line.find('"', at) - at);
        };
        run.callbacks.push_back(field("placement") + " " + field("callback"));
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

TEST(AdScenario, UnknownAdCommandsFailTheRun) {
    for (const std::string script :
         {"ads other\n", "ads\nframes 3\nad fill video\n", "ad request rewarded\n",
          "network maybe\n", "ads\nframes 3\nad dance\n"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(RunScript(script).code, 1);
    }
}
