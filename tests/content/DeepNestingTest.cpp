// Hostile content files: nested a hundred thousand levels deep, or holding a number beyond the
// range of a double. Every loader refuses the file with its name and goes on, instead of running
// out of stack while copying, dumping or freeing the value (run under the sanitizer build too,
// where the stack is smaller) or ending the game on the parser's exception.

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ads/AdSettings.h"
#include "battle/BalanceData.h"
#include "battle/BattleSettings.h"
#include "battle/StageData.h"
#include "platform/audio/Synth.h"
#include "platform/base/JsonText.h"
#include "platform/base/Log.h"
#include "platform/render/Sprite.h"
#include "platform/services/Resources.h"
#include "platform/services/analytics/AnalyticsSettings.h"
#include "scenes/MenuSettings.h"
#include "scenes/RateUsWindow.h"
#include "skins/SkinData.h"

namespace {

namespace fs = std::filesystem;

// Puts values that no loader can accept into small content files, writes them to a temporary
// folder and runs the real loaders over them. The DeepContent fixture owns that folder and the
// log, and the first test pairs every hostile value with every file, opening a new LogCapture for
// each pair. The second test leaves the loaders out and checks the exact depth limit on
// bl::ParseJson. The text below is well-formed JSON with its brackets balanced, so depth is the
// only ground for refusing it.
const std::string c_deep = std::string(100000, '[') + std::string(100000, ']');

class DeepContent : public ::testing::Test {
protected:
    // The process id in the name keeps test programs that run at the same time out of each other's
    // files.
    DeepContent() : _dir(fs::temp_directory_path() / ("bl_deep_" + std::to_string(::getpid()))) {
        // Clears what a run that ended early may have left under the same process id, since its
        // destructor would not have removed it.
        fs::remove_all(_dir);
        fs::create_directories(_dir);
        log.SetEcho(false);
    }
    ~DeepContent() override { fs::remove_all(_dir); }

    // Writes `text` to `name` under the test folder and returns its path.
    fs::path Write(const std::string& name, const std::string& text) {
        const fs::path path = _dir / name;
        // Names such as "Skins/Hats/cap.json" carry folders of their own, and opening an output
        // stream does not create them.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    const fs::path& Dir() const { return _dir; }

    bl::Log log;

private:
    fs::path _dir;
};

TEST_F(DeepContent, EveryLoaderRefusesAHostileFileNamingItAndGoesOn) {
    struct Case {
        std::string file;  // under the test folder
        std::string text;  // the file, with @ where the loader expects its content
        std::function<void(const fs::path& dir, bl::Log& log)> load;
    };
    // Where a loader's result shows the refusal, the row checks for an empty or default result.
    // The other rows only need the loader to return, and the log checks in the loop below cover
    // the rest.
    const std::vector<Case> cases = {
        {"stages/01.json", R"({"ScreenSize": 3, "Backdrop": {"shapes": @}})",
         [](const fs::path& dir, bl::Log& log) {
             EXPECT_TRUE(LoadStages(dir / "stages", log).empty());
         }},
        {"balance.json", R"({"rows": @})",
         [](const fs::path& dir, bl::Log& log) { LoadBalance(dir / "balance.json", log); }},
        {"battle.json", R"({"Pool": @})",
         [](const fs::path& dir, bl::Log& log) {
             EXPECT_EQ(BattleSettings::Load(dir / "battle.json", log).PoolUnitCount,
                       BattleSettings{}.PoolUnitCount);
         }},
        {"sprite.json", R"({"shapes": @})",
         [](const fs::path& dir, bl::Log& log) {
             EXPECT_TRUE(bl::Sprite::Load(dir / "sprite.json", log).Empty());
         }},
        {"sounds/pop.json", R"({"tones": @})",
         [](const fs::path& dir, bl::Log& log) {
             EXPECT_TRUE(bl::Synth::Load(dir / "sounds/pop.json", log)->samples.empty());
         }},
        {"Skins/Hats/cap.json", R"({"sprite": @})",
         [](const fs::path& dir, bl::Log& log) {
             EXPECT_TRUE(LoadHatSkins(dir / "Skins/Hats", log).empty());
         }},
        {"menu.json", R"({"texts": @})",
         [](const fs::path& dir, bl::Log& log) { MenuSettings::Load(dir / "menu.json", log); }},
        {"rate_us.json", R"({"store_page": @})",
         [](const fs::path& dir, bl::Log& log) {
             EXPECT_TRUE(RateUsSettings::Load(dir / "rate_us.json", log).StorePage.empty());
         }},
        {bl::AnalyticsSettings::c_file_name, R"({"appmetrica": @})",
         [](const fs::path& dir, bl::Log& log) { bl::LoadAnalyticsSettings(dir, log); }},
        {"ads.json", R"({"publisher": @})",
         [](const fs::path& dir, bl::Log& log) { AdsSettings::Load(dir / "ads.json", log); }},
        {"Things/deep.json", R"({"x": @})",
         [](const fs::path& dir, bl::Log& log) {
             EXPECT_TRUE(bl::Resources(dir, log).LoadAll("Things").empty());
         }},
    };
    struct Hostile {
        std::string value;
        std::string problem;
    };
    // The largest double is about 1.8e308, so 1e400 does not fit. It is tried as the value itself
    // and, negative, inside a list.
    const std::vector<Hostile> hostiles = {
        {c_deep, "nested deeper than 64 levels"},
        {"1e400", "a number beyond the range of a double"},
        {"[-1e400]", "a number beyond the range of a double"},
    };
    for (const Hostile& h : hostiles) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file + " with " + h.problem);
            std::string text = c.text;
            // Every row must contain an @: without one, find returns npos and replace throws
            // std::out_of_range.
            text.replace(text.find('@'), 1, h.value);
            const fs::path path = Write(c.file, text);
            bl::LogCapture capture(log);
            c.load(Dir(), log);
            // Exactly one line may state the problem, so a loader must not report again what the
            // parser has refused. The file name may occur in further lines, hence the looser count
            // below.
            EXPECT_EQ(capture.Count(h.problem), 1);
            EXPECT_GE(capture.Count(path.filename().string()), 1) << "the file is named";
            // Some loaders read a whole folder, so the file must not be left for a later round.
            fs::remove(path);
        }
    }
}

TEST(JsonText, NestingUpToTheBoundParsesAndOneLevelMoreIsRefused) {
    const int bound = bl::c_max_json_depth;
    const auto nested = [](int depth) {
        return std::string(static_cast<size_t>(depth), '[') +
               std::string(static_cast<size_t>(depth), ']');
    };
    EXPECT_TRUE(bl::ParseJson(nested(bound)));
    const bl::JsonParse deeper = bl::ParseJson(nested(bound + 1));
    EXPECT_FALSE(deeper);
    EXPECT_TRUE(deeper.Value.is_discarded());
    // An object counts as a level too: the braces around arrays nested to the bound make one level
    // too many.
    EXPECT_FALSE(bl::ParseJson(R"({"a": )" + nested(bound) + "}"));
    // Brackets inside a text, after an escaped quote too, are no nesting.
    const std::string brackets = std::string(100, '[') + R"(\")" + std::string(100, '{');
    // The object is one level and "b" adds bound - 1, which lands exactly on the bound, so
    // counting even one bracket from the text as still open would refuse the document.
    EXPECT_TRUE(bl::ParseJson(R"({"a": ")" + brackets + R"(", "b": )" + nested(bound - 1) + "}"));
}

}  // namespace
