// The boot cannot hang on the ads: whatever data/ads.json holds, the player who accepted the
// terms reaches the menu within a few seconds and plays with ads off, and the log names the
// file and the field that kept the ads from starting.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/game/GameRun.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped content whose ads.json is `ads` (none when nullptr).
fs::path ContentWithAds(const fs::path& dir, const char* ads) {
    const fs::path content = dir / "content";
    fs::copy(BLOBLANDS_DATA, content, fs::copy_options::recursive);
    fs::remove(content / "ads.json");
    if (ads != nullptr) {
        std::ofstream(content / "ads.json") << ads;
    }
    return content;
}

TEST(Boot, AnAdNetworkThatCannotStartDelaysTheMenuOnlyBrieflyAndTheGamePlaysWithoutAds) {
    struct Case {
        const char* what;
        const char* ads;
        const char* named;  // what the log must name besides the file
    };
    for (const Case& c : std::vector<Case>{
             {"no ads.json", nullptr, "publisher.CustomSettings.SDKKey: missing or empty"},
             {"not JSON", "{ads", "not valid JSON"},
             {"empty SDK key",
              R"({"publisher": {"bUseTermsAndATT": true, "CustomSettings": {"SDKKey": ""}}})",
              "publisher.CustomSettings.SDKKey: missing or empty"},
             {"SDK key of the wrong type",
              R"({"publisher": {"bUseTermsAndATT": true, "CustomSettings": {"SDKKey": 5}}})",
              "publisher.CustomSettings.SDKKey: must be a text; default kept"},
             {"consent window off", R"({"publisher": {"bUseTermsAndATT": false}})",
              "publisher.CustomSettings.SDKKey"},
         }) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunOptions options;
        options.Content = ContentWithAds(dir.Path(), c.ads);
        const bool consent = std::string(c.what) != "consent window off";
        // The boot is over well within 20 s of game time; then a stage is played through its
        // reward window back to the menu.
        const std::string script =
            std::string(consent ? "wait AcceptButton\npress AcceptButton\n" : "") +
            "wait GDRPAcceptButton 20\npress GDRPAcceptButton\n"
            "wait PlayButton 20\npress PlayButton\nseconds 1\nbot\nwait WinRewardNextButton 300\n"
            "press WinRewardNextButton\nwait PlayButton 60\n";
        const GameRun run = RunGame(dir.Path() / "data", script, options);
        EXPECT_EQ(run.Code, 0) << run.Log;
        EXPECT_NE(run.Log.find((options.Content / "ads.json").string()), std::string::npos);
        EXPECT_NE(run.Log.find(c.named), std::string::npos) << run.Log;
        EXPECT_NE(run.Log.find("did not start within 5 s; the game goes on without them"),
                  std::string::npos)
            << run.Log;
        EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Loading", "Menu", "Gameplay", "Menu"}));
        EXPECT_EQ(run.Events("stage_end").size(), 1u);
    }
}

}  // namespace
}  // namespace gametest
