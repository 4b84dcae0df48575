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

// Five levels of the first block, three of the second, five around level 45, three past level
// 100 and five of the top block, four seeds each: enough games a block to tell the blocks apart,
// within about half a minute on two cores.
const std::vector<int> c_sample = {1,  3,  5,   7,   9,   12,  15,  18,  45,  46, 47,
                                   48, 49, 101, 103, 105, 192, 194, 196, 198, 200};

// The kinds the checks name: the idle player, the medium bot without upgrades, and the careers
// of the medium and the strong bot.
const std::vector<PlayerKind> c_sample_kinds = {PlayerKind::idle, PlayerKind::medium,
                                                PlayerKind::career, PlayerKind::career_strong};

// What each criterion does on the sample. A criterion the shipped content does not meet yet is
// expected to fail, with the reason; the test fails once one changes, so the table is kept true.
enum class Outcome { holds, broken, unchecked };
struct Expectation {
    char Letter;
    Outcome Expected;
    const char* Reason;
};

void ExpectCriteria(std::map<char, Criterion>& checks, const std::vector<Expectation>& table) {
    for (const Expectation& e : table) {
        SCOPED_TRACE(std::string(1, e.Letter));
        ASSERT_TRUE(checks.count(e.Letter));
        const Criterion& c = checks[e.Letter];
        const Outcome got = !c.Checked ? Outcome::unchecked
                            : c.Holds  ? Outcome::holds
                                       : Outcome::broken;
        EXPECT_EQ(got, e.Expected)
            << c.Name << ": " << c.Detail << (e.Expected == Outcome::holds ? "" : "\nexpected: ")
            << e.Reason;
    }
}

TEST(BalanceCurve, SampledBlocksKeepTheRampForIdlePlayersCareersAndPlayersWithoutUpgrades) {
#if defined(__SANITIZE_ADDRESS__)
    // The curve belongs to the content and the game's rules, and the Release and Clang builds
    // measure it; under the sanitizers its careers alone play for over ten minutes, and the
    // simulator's own code is checked there by the SimulationRun tests.
    GTEST_SKIP() << "the difficulty curve is measured in the Release and Clang builds";
#endif
    auto checks = Measure(c_sample, 4, c_sample_kinds, "ramp");
    ExpectCriteria(
        checks,
        {
            {'a', Outcome::holds, ""},
            {'b', Outcome::broken,
             "the strong bot's career falls to about half of the top block: the rows tuned for "
             "the medium bot's career climb past what the strong bot's upgrades keep up with"},
            {'c', Outcome::broken,
             "the medium bot's career wins a little under 40 % of levels 191-200 on the sample"},
            {'d', Outcome::holds, ""},
            {'e', Outcome::holds, ""},
        });
}

}  // namespace
}  // namespace app
