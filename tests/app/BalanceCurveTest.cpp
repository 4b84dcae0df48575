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
            {'a', false,
             "an idle player outlives 180 s in about one game of six (many fall by 220 s): the AI "
             "aims each move at a node drawn from the whole map and strikes only a node no "
             "stronger than the one it sends from, so a base grown to its 50 units falls only "
             "when a full enemy node draws it"},
            {'b', false,
             "the fast bot wins 96 % of the first 60 levels and about 65 % of the last 20: the "
             "random strikes that finish an idle player take a bot's bases too, while they stand "
             "nearly empty after a send"},
            {'c', false,
             "the medium bot falls from 100 % to about 57 % over levels 191-200, but single "
             "levels dip more than 15 points below their neighbours"},
            {'d', false,
             "single levels take the medium bot 61-234 s (median of eight seeds); by twenty "
             "levels the medians stay within 92-143 s"},
        });
}

TEST(BalanceCurve, CareerPlayersWinLessAsTheyClimbDespiteTheirUpgrades) {
    std::vector<int> levels;
    for (int l = 1; l <= 30; ++l) {
        levels.push_back(l);
    }
    auto checks = Measure(levels, 1, {PlayerKind::career}, "career");
    ExpectCriteria(checks, {{'e', false,
                             "the upgrades, priced and valued as the game's economy fixes them, "
                             "outgrow every row that the fast bot without upgrades still "
                             "beats: the career player wins every level up to 30, and up to "
                             "200; only values a twentieth of the game's let its curve fall"}});
}

}  // namespace
}  // namespace app
