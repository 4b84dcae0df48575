// The difficulty curve of the shipped stages and rows, measured by the balance simulator on a
// sample of levels: the game program plays each game headless, as `bloblands --simulate` does.

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <map>
#include <string>

#include "app/BalanceReport.h"
#include "app/Simulation.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// Runs the simulator over `levels` and returns its checks by their letter.
std::map<char, Criterion> Measure(const std::vector<int>& levels, int seeds,
                                  std::vector<PlayerKind> kinds, const std::string& tag) {
    fs::path out =
        fs::temp_directory_path() / ("bloblands-curve-" + tag + "-" + std::to_string(::getpid()));
    SimulationPlan plan;
    plan.Levels = levels;
    plan.Seeds = seeds;
    plan.Kinds = std::move(kinds);
    plan.Jobs = 2;  // what a CI machine offers
    plan.OutDir = out.string();
    plan.Program = BLOBLANDS_BINARY;
    testing::internal::CaptureStdout();
    int code = RunSimulation(plan);
    std::string summary = testing::internal::GetCapturedStdout();
    std::vector<GameRecord> records;
    std::string error;
    bool read = ReadCsv((out / "simulation.csv").string(), records, error);
    fs::remove_all(out);
    EXPECT_EQ(code, 0) << summary;
    EXPECT_TRUE(read) << error;
    std::map<char, Criterion> byLetter;
    for (Criterion& c : CheckCurve(Aggregate(records))) {
        byLetter[c.Name[0]] = std::move(c);
    }
    std::cout << summary;
    return byLetter;
}

// Levels 1 and 4, levels spread over the ramp, and three at its top (where the medium bot's win
// rate is the mean of the last levels). Two seeds each keep the run within a minute on two cores.
const std::vector<int> c_sample = {1, 4, 30, 60, 95, 100, 140, 180, 196, 198, 200};

// Whether each criterion holds on the sample. A criterion the shipped content does not meet yet
// is expected to fail, with the reason; the test then fails once it holds, so the table is kept
// true.
struct Expectation {
    char Letter;
    bool Holds;
    const char* Reason;
};

void ExpectCriteria(std::map<char, Criterion>& checks, const std::vector<Expectation>& table) {
    for (const Expectation& e : table) {
        SCOPED_TRACE(std::string(1, e.Letter));
        ASSERT_TRUE(checks.count(e.Letter));
        const Criterion& c = checks[e.Letter];
        EXPECT_TRUE(c.Checked) << c.Name;
        EXPECT_EQ(c.Holds, e.Holds)
            << c.Name << ": " << c.Detail << (e.Holds ? "" : "\nexpected to fail: ") << e.Reason;
    }
}

TEST(BalanceCurve, SampledLevelsKeepTheRampForIdleMediumAndFastPlayers) {
    auto checks =
        Measure(c_sample, 2, {PlayerKind::idle, PlayerKind::medium, PlayerKind::fast}, "bots");
    ExpectCriteria(
        checks,
        {
            {'a', true, ""},
            {'b', false,
             "the rows are tuned against a player who buys upgrades: the fast bot on a fresh "
             "save wins the first levels and few from level 60 on"},
            {'c', false,
             "without upgrades the medium bot falls to 0 % long before the top of the ramp"},
            {'d', false,
             "without upgrades the medium bot's stages on the middle levels drag on (240-400 s "
             "on the sample)"},
        });
}

TEST(BalanceCurve, CareerPlayersWinLessAsTheyClimbDespiteTheirUpgrades) {
    std::vector<int> levels;
    for (int l = 1; l <= 30; ++l) {
        levels.push_back(l);
    }
    auto checks = Measure(levels, 1, {PlayerKind::career}, "career");
    ExpectCriteria(checks, {{'e', false,
                             "over levels 1-30 the career player still wins every level: its "
                             "curve falls from level 60 on (docs/balance.md)"}});
}

}  // namespace
}  // namespace app
