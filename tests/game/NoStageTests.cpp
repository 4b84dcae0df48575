// Content without a playable stage: the menu says so in place of the play button and stays
// usable, and the bot of --autoplay gives up with an error instead of waiting for ever.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/game/GameRun.h"

namespace gametest {
namespace {

namespace fs = std::filesystem;

// A copy of the shipped content whose stages/ holds only `stages` (file name, text).
fs::path ContentWithStages(const fs::path& dir,
                           const std::vector<std::pair<std::string, std::string>>& stages) {
    const fs::path content = dir / "content";
    fs::copy(BLOBLANDS_DATA, content, fs::copy_options::recursive);
    fs::remove_all(content / "stages");
    fs::create_directories(content / "stages");
    for (const auto& [name, text] : stages) {
        std::ofstream(content / "stages" / name) << text;
    }
    return content;
}

TEST(NoStage, TheMenuSaysThereIsNoStageAndStaysUsable) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> stages;
        const char* logged;  // what the log must hold besides the empty list
    };
    for (const Case& c : std::vector<Case>{
             {"empty folder", {}, "no playable stage"},
             {"only a broken stage",
              {{"stage_01.json", "{\"ScreenSize\": "}},
              "stages/stage_01.json: (root): not valid JSON"},
         }) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        RunOptions options;
        options.Content = ContentWithStages(dir.Path(), c.stages);
        const GameRun run = RunGame(dir.Path() / "data",
                                    "wait AcceptButton\npress AcceptButton\n"
                                    "wait GDRPAcceptButton 20\npress GDRPAcceptButton\n"
                                    "wait NoStageText 5\npress MusicToggle\nframes 30\n",
                                    options);
        EXPECT_EQ(run.Code, 0) << run.Log;
        EXPECT_NE(run.Log.find(c.logged), std::string::npos) << run.Log;
        EXPECT_EQ(run.Scenes(), (std::vector<std::string>{"Loading", "Menu"}));
        const int music = StoredInt(dir.Path() / "data", "Music", -1);
        ASSERT_NE(music, -1);

        // The next start: the settings still toggle; play is not there to press.
        const GameRun pressed = RunGame(
            dir.Path() / "data",
            "wait NoStageText 20\npress MusicToggle\nframes 30\npress PlayButton\n", options);
        EXPECT_EQ(StoredInt(dir.Path() / "data", "Music", -1), 1 - music);
        EXPECT_EQ(pressed.Code, 1);
        EXPECT_NE(pressed.Log.find("\"PlayButton\" is inactive"), std::string::npos) << pressed.Log;
    }
}

TEST(NoStage, AutoplayWithoutAStageStopsWithAnError) {
    TempDir dir;
    RunOptions options;
    options.Content = ContentWithStages(dir.Path(), {});
    options.Args = {"--autoplay", "1"};
    const GameRun run = RunGame(dir.Path() / "data", "", options);
    EXPECT_EQ(run.Code, 1) << run.Log;
    EXPECT_NE(run.Log.find("Autoplay: the menu has no stage to play"), std::string::npos)
        << run.Log;
}

}  // namespace
}  // namespace gametest
