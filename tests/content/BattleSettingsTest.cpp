// battle.json against values that would stall or break a stage: each is refused with the file
// and the field, and the default is kept.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "battle/BattleSettings.h"
#include "platform/base/Log.h"

namespace {

namespace fs = std::filesystem;

// Each case writes a small battle.json, loads it through a captured log and compares both the
// value read and what was logged. A taken value must leave the log empty.
TEST(BattleSettingsFile, AStartPoolThatWouldStallTheStageIsRefusedNamingFileAndField) {
    struct Case {
        // Raw JSON text, pasted into the file as it stands, so quotes here make the value a
        // string.
        const char* unitCount;
        int want;           // the pool size read
        const char* error;  // "" when the value is taken
    };
    // Taken from default-built settings, so a new default needs no change in the cases.
    const int fallback = BattleSettings{}.PoolUnitCount;
    // 3000 is the last value taken and 0 lies just below the first. "60" in quotes is refused for
    // its type, although the number would fit.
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
        // The process id keeps test runs going on at the same time out of each other's files.
        const fs::path file =
            fs::temp_directory_path() / ("bl_battle_" + std::to_string(::getpid())) / "battle.json";
        fs::create_directories(file.parent_path());
        // The unnamed stream closes at the end of this statement, so the text is on disk before
        // Load reads it. For 200 the file holds {"Pool": {"UnitCount": 200}}.
        std::ofstream(file) << R"({"Pool": {"UnitCount": )" << c.unitCount << "}}";
        bl::Log log;
        log.SetEcho(false);
        bl::LogCapture capture(log);
        EXPECT_EQ(BattleSettings::Load(file, log).PoolUnitCount, c.want);
        // Tests the first character: an empty string starts with the terminating zero and counts
        // as false, meaning no error is expected.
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
    // Both are valid JSON numbers that fit a double but pass the float limit of about 3.4e38, one
    // on each side of zero.
    for (const char* x : {"1e300", "-1e39"}) {
        SCOPED_TRACE(x);
        std::ofstream(file) << R"({"Node": {"CountLabel": {"Offset": [)" << x << ", 0]}}}";
        bl::Log log;
        log.SetEcho(false);
        bl::LogCapture capture(log);
        // Exact comparison is right here, as a refused point must leave the default untouched
        // rather than come close to it.
        EXPECT_EQ(BattleSettings::Load(file, log).CountOffset.x, BattleSettings{}.CountOffset.x);
        EXPECT_EQ(capture.Count("battle.json: Node.CountLabel.Offset"), 1);
    }
    fs::remove_all(file.parent_path());
}

// The control a stage uses is one of the two by name; anything else keeps the multi-select.
TEST(BattleSettingsFile, TheControlIsChosenByNameAndAnUnknownOneKeepsTheMultiSelect) {
    struct Case {
        const char* control;
        ControlKind want;
        // Needed besides `want`: "MultiControlSystem" and "Joystick" both end as MultiSelect, and
        // the log alone tells a choice from a fallback.
        bool refused;
    };
    const fs::path file = fs::temp_directory_path() /
                          ("bl_battle_control_" + std::to_string(::getpid())) / "battle.json";
    fs::create_directories(file.parent_path());
    // The bare 1 checks that a number is not taken as an index into the enum.
    for (const Case& c :
         std::vector<Case>{{"\"ControlSystem\"", ControlKind::Single, false},
                           {"\"MultiControlSystem\"", ControlKind::MultiSelect, false},
                           {"\"Joystick\"", ControlKind::MultiSelect, true},
                           {"1", ControlKind::MultiSelect, true}}) {
        SCOPED_TRACE(c.control);
        // Opening the stream truncates the file, so each case replaces the one before and the
        // folder can stay until the end.
        std::ofstream(file) << R"({"Control": )" << c.control << "}";
        bl::Log log;
        log.SetEcho(false);
        bl::LogCapture capture(log);
        EXPECT_EQ(BattleSettings::Load(file, log).Control, c.want);
        EXPECT_EQ(capture.Count("battle.json: Control: must be the player's drag control"),
                  c.refused ? 1 : 0);
        // Counts every captured line, so a refusal may not bring a second message along.
        EXPECT_EQ(capture.Lines().size(), c.refused ? 1u : 0u);
    }
    fs::remove_all(file.parent_path());
}

}  // namespace
