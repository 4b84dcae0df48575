// The kinds of player of the balance simulator: every bot plays single games and careers, the
// names (with a colon for a career) survive the job argument and the CSV, and a career of any bot
// plays its levels in a row.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Simulation.h"

namespace app {
namespace {

namespace fs = std::filesystem;

TEST(PlayerKinds, EveryKindKeepsItsNameThroughTheJobArgumentAndTheCsv) {
    // Runs over the program's own list of kinds, so a newly added kind is tested without a change
    // here.
    for (PlayerKind kind : c_all_kinds) {
        SCOPED_TRACE(std::string(KindName(kind)));
        EXPECT_EQ(ParseKind(KindName(kind)), kind);
        // Level and seed differ, so a job argument that swapped them on the way would be noticed.
        const SimJob job{kind, 12, 3};
        auto back = ParseJob(JobArgument(job));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->Kind, kind);
        EXPECT_EQ(back->Level, 12);
        EXPECT_EQ(back->Seed, 3);
        GameRecord r;
        r.Kind = kind;
        r.Result = "win";
        auto parsed = ParseCsv(ToCsv(r));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->Kind, kind);
    }
    // Pins the written form itself; the loop above only shows that writing and reading agree with
    // each other.
    EXPECT_EQ(ParseKind("career:medium"), PlayerKind::career);
    // A job is a kind, a level and a seed, and the kind may contain a colon of its own. The
    // entries lack numbers, have a letter for the level, an unknown or empty kind, or a negative
    // seed; each must give no job instead of a guessed one.
    for (const char* bad : {"career:", "career:idle", "strong:1", "career:strong:x:1", "quick:1:1",
                            ":1:1", "career:strong:1:-1"}) {
        EXPECT_FALSE(ParseJob(bad)) << bad;
    }
}

TEST(PlayerKinds, TheTableSaysWhoMovesHowOftenWhoIsStrongAndWhoBuysUpgrades) {
    struct Case {
        PlayerKind kind;
        double interval;
        bool strong, career;
    };
    // A career moves as often as the bot that plays its single games: 4 for the medium one, 1.5
    // for the fast and the strong. The idle player's interval is 0.
    for (const Case& c : std::vector<Case>{{PlayerKind::idle, 0, false, false},
                                           {PlayerKind::medium, 4, false, false},
                                           {PlayerKind::fast, 1.5, false, false},
                                           {PlayerKind::strong, 1.5, true, false},
                                           {PlayerKind::career, 4, false, true},
                                           {PlayerKind::career_fast, 1.5, false, true},
                                           {PlayerKind::career_strong, 1.5, true, true}}) {
        SCOPED_TRACE(std::string(KindName(c.kind)));
        // Exact comparison is fine here, as 0, 1.5 and 4 have exact binary values.
        EXPECT_EQ(BotInterval(c.kind), c.interval);
        EXPECT_EQ(IsStrong(c.kind), c.strong);
        EXPECT_EQ(IsCareer(c.kind), c.career);
    }
}

TEST(PlayerKinds, ACareerOfAnyBotPlaysItsLevelsInARow) {
    // The process number keeps test programs that run at the same time out of each other's folder.
    const fs::path out =
        fs::temp_directory_path() / ("bloblands-kinds-" + std::to_string(::getpid()));
    SimulationPlan plan;
    plan.Levels = {1, 2};
    plan.Seeds = 1;
    plan.Kinds = {PlayerKind::career_strong, PlayerKind::strong};
    plan.Jobs = 2;
    plan.OutDir = out.string();
    plan.Program = BLOBLANDS_BINARY;
    testing::internal::CaptureStdout();
    const int code = RunSimulation(plan);
    const std::string summary = testing::internal::GetCapturedStdout();
    std::vector<GameRecord> records;
    std::string error;
    const bool read = ReadCsv((out / "simulation.csv").string(), records, error);
    // Removed before the first assertion, which would leave the test early and the folder behind.
    // The CSV has been read into memory by then.
    fs::remove_all(fs::temp_directory_path() / ("bloblands-kinds-" + std::to_string(::getpid())));
    ASSERT_EQ(code, 0) << summary;
    ASSERT_TRUE(read) << error;
    std::vector<int> careerLevels, singleLevels;
    for (const GameRecord& r : records) {
        (r.Kind == PlayerKind::career_strong ? careerLevels : singleLevels).push_back(r.Level);
        EXPECT_TRUE(r.Kind == PlayerKind::career_strong || r.Kind == PlayerKind::strong);
    }
    // `front` and `back` need at least one element.
    ASSERT_FALSE(careerLevels.empty());
    EXPECT_EQ(careerLevels.front(), 1);
    // Sorted, not equal to {1, 2}: a level recorded more than once, as in 1, 1, 2, passes, but a
    // step back does not.
    EXPECT_TRUE(std::is_sorted(careerLevels.begin(), careerLevels.end()));
    EXPECT_EQ(careerLevels.back(), 2) << "the career reached its last level";
    // Single games are fixed by the plan, one for each level and seed, so here the exact list is
    // expected.
    EXPECT_EQ(singleLevels, (std::vector<int>{1, 2}));
    EXPECT_NE(summary.find("career:strong"), std::string::npos) << summary;
}

}  // namespace
}  // namespace app
