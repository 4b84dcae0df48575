// The stage list reads a folder only as far as it is asked: the stage of a level needs the
// files before it checked (a broken one is skipped and moves later stages down a level), never
// the files after it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "battle/StageList.h"
#include "platform/base/Log.h"

namespace {

namespace fs = std::filesystem;

const fs::path c_good = fs::path(BLOBLANDS_TEST_FIXTURES) / "stages" / "00_good.json";

// A stage folder of its own: a good stage with a screen size of its own, or a broken file.
struct StageFolder {
    fs::path Dir;
    StageFolder() {
        std::string pattern = (fs::temp_directory_path() / "bloblands-stages-XXXXXX").string();
        if (mkdtemp(pattern.data())) {
            Dir = pattern;
        }
    }
    ~StageFolder() {
        std::error_code ignored;
        fs::remove_all(Dir, ignored);
    }
    void Good(const std::string& name, int screenSize) {
        std::ifstream in(c_good);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text.replace(text.find("\"ScreenSize\": 3"), 15,
                     "\"ScreenSize\": " + std::to_string(screenSize));
        std::ofstream(Dir / name) << text;
    }
    void Broken(const std::string& name) { std::ofstream(Dir / name) << "{\"ScreenSize\": "; }
};

}  // namespace

TEST(StageList, AStageReadsOnlyTheFilesUpToItsOwnAndABrokenOneMovesTheRestDown) {
    StageFolder folder;
    ASSERT_FALSE(folder.Dir.empty());
    folder.Good("a.json", 1);
    folder.Broken("b.json");
    folder.Good("c.json", 2);
    folder.Broken("d.json");
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    const StageList stages(folder.Dir, log);

    auto first = stages.At(0);
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->ScreenSize, 1);
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 0) << "nothing after the first stage was read";

    auto second = stages.At(1);
    ASSERT_TRUE(second);
    EXPECT_FLOAT_EQ(second->ScreenSize, 2) << "the broken b.json is skipped";
    EXPECT_EQ(second->File, folder.Dir.filename().string() + "/c.json");
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 1);

    EXPECT_EQ(stages.Count(), 2u);
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 2) << "counting checks the last file too";
    EXPECT_FALSE(stages.At(2));
    EXPECT_FALSE(stages.HasAtLeast(3));

    auto again = stages.At(0);
    ASSERT_TRUE(again);
    EXPECT_FLOAT_EQ(again->ScreenSize, 1) << "a stage asked for again is read again";
    EXPECT_FLOAT_EQ(second->ScreenSize, 2) << "a stage handed out stays whole";
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 2) << "each broken file is reported once";
}
