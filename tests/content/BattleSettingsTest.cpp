// battle.json against values that would stall or break a stage: each is refused with the file
// and the field, and the default is kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/BattleSettings.h"
#include "platform/services/Log.h"

namespace {

namespace fs = std::filesystem;

TEST(BattleSettingsFile, AStartPoolThatWouldStallTheStageIsRefusedNamingFileAndField) {
    struct Case {
        const char* unitCount;
        int want;           // the pool size read
        const char* error;  // "" when the value is taken
    };
    const int fallback = BattleSettings{}.PoolUnitCount;
    for (const Case& c : std::vector<Case>{
             {"200", 200, ""},
             {"3000", 3000, ""},
             {"16000", fallback,
              "battle.json: Pool.UnitCount: must be a whole number from 1 to 3000; default kept"},
             {"100000", fallback,
              "battle.json: Pool.UnitCount: must be a whole number from 1 to 3000; default kept"},
             {"0", fallback,
              "battle.json: Pool.UnitCount: must be a whole number from 1 to 3000; default kept"},
             {"1e9", fallback,
              "battle.json: Pool.UnitCount: must be a whole number from 1 to 3000; default kept"},
             {"\"60\"", fallback,
              "battle.json: Pool.UnitCount: must be a whole number from 1 to 3000; default kept"},
         }) {
        SCOPED_TRACE(c.unitCount);
        const fs::path file =
            fs::temp_directory_path() / ("bl_battle_" + std::to_string(::getpid())) / "battle.json";
        fs::create_directories(file.parent_path());
        std::ofstream(file) << R"({"Pool": {"UnitCount": )" << c.unitCount << "}}";
        bl::Log log;
        log.SetEcho(false);
        bl::LogCapture capture(log);
        EXPECT_EQ(BattleSettings::Load(file, log).PoolUnitCount, c.want);
        if (*c.error) {
            EXPECT_EQ(capture.Count(c.error), 1);
        } else {
            EXPECT_EQ(capture.Lines().size(), 0u);
        }
        fs::remove_all(file.parent_path());
    }
}

// A point far beyond any screen (1e300 is not even a float) is refused, never cast.
TEST(BattleSettingsFile, APointBeyondAnyScreenIsRefusedNamingFileAndField) {
    const fs::path file = fs::temp_directory_path() /
                          ("bl_battle_point_" + std::to_string(::getpid())) / "battle.json";
    fs::create_directories(file.parent_path());
    for (const char* x : {"1e300", "-1e39"}) {
        SCOPED_TRACE(x);
        std::ofstream(file) << R"({"Node": {"CountLabel": {"Offset": [)" << x << ", 0]}}}";
        bl::Log log;
        log.SetEcho(false);
        bl::LogCapture capture(log);
        EXPECT_EQ(BattleSettings::Load(file, log).CountOffset.x, BattleSettings{}.CountOffset.x);
        EXPECT_EQ(capture.Count("battle.json: Node.CountLabel.Offset"), 1);
    }
    fs::remove_all(file.parent_path());
}

}  // namespace
