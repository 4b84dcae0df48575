// The checks of the difficulty curve on made-up records: blocks of ten levels against their
// shares, single levels against their floors, walls, and upgrades that must matter by more than
// a game's luck.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/BalanceReport.h"
#include "app/Simulation.h"

namespace app {
namespace {

// `games` games at each level from `from` to `to`; `hits` of them are wins (for the idle player:
// losses within 180 s; its other games are draws at 300 s).
struct Batch {
    PlayerKind Kind;
    int From, To;
    int Games, Hits;
    // Lies inside the 40-150 s that the medians must keep, so a case about wins needs no duration.
    // The draws of the idle player ignore it and last 300 s.
    double Seconds = 100;
};

// Builds the records without any chance: the first `Hits` seeds of each level are the hits, so 10
// of 16 is exactly 62.5 % at every level of the batch. Batches are simply appended, and a case may
// combine several kinds over the same levels.
std::vector<GameRecord> Records(const std::vector<Batch>& batches) {
    std::vector<GameRecord> out;
    for (const Batch& b : batches) {
        for (int level = b.From; level <= b.To; ++level) {
            for (int g = 0; g < b.Games; ++g) {
                GameRecord r;
                r.Level = r.Stage = r.Row = level;
                r.Kind = b.Kind;
                r.Seed = g;
                const bool hit = g < b.Hits;
                // The idle player is judged the other way round: the curve wants it to lose in
                // time, so a hit is a loss and a miss is a draw.
                if (b.Kind == PlayerKind::idle) {
                    r.Result = hit ? "loss" : "draw";
                    r.Seconds = hit ? b.Seconds : 300;
                } else {
                    r.Result = hit ? "win" : "loss";
                    r.Seconds = b.Seconds;
                }
                out.push_back(r);
            }
        }
    }
    return out;
}

// A criterion without the games it needs is neither met nor missed, hence the third value.
enum class Outcome { holds, broken, unchecked };

TEST(BalanceChecks, BlocksFloorsWallsAndUpgradesThatMatter) {
    const PlayerKind idle = PlayerKind::idle, medium = PlayerKind::medium,
                     career = PlayerKind::career, strong = PlayerKind::career_strong;
    struct Case {
        const char* what;
        std::vector<Batch> batches;
        char letter;
        Outcome expected;
    };
    // Shares follow from the batches. In the first case the idle player's block of levels 4-10 has
    // 106 hits in 112 games, 94.6 %, and level 7 has 62.5 %, above its 60 % floor. One hit less
    // leaves the block at 93.75 % but drops the level to 56.25 %, so only the floor can break it.
    // The block at 14 of 16, 87.5 %, fails the other way. For the upgrades, one loss in 160 games
    // is too small a gap, while 120 wins against 160 is clear.
    const Case cases[] = {
        {"one level at 62 % in blocks above 90 % holds",
         {{idle, 4, 6, 16, 16}, {idle, 7, 7, 16, 10}, {idle, 8, 20, 16, 16}},
         'a',
         Outcome::holds},
        {"one level under its 60 % floor",
         {{idle, 4, 6, 16, 16}, {idle, 7, 7, 16, 9}, {idle, 8, 20, 16, 16}},
         'a',
         Outcome::broken},
        {"a block at 88 % though no level is under its floor",
         {{idle, 4, 10, 16, 16}, {idle, 11, 20, 16, 14}},
         'a',
         Outcome::broken},
        {"levels 1-3 do not count for the idle player",
         {{idle, 1, 3, 16, 0}, {idle, 4, 10, 16, 16}},
         'a',
         Outcome::holds},
        {"losses after 180 s are not in time", {{idle, 4, 10, 16, 16, 181}}, 'a', Outcome::broken},
        {"the strong career is not played", {{idle, 4, 10, 16, 16}}, 'b', Outcome::unchecked},
        {"the strong career from level 1, one level at 62 %",
         {{strong, 1, 9, 16, 16}, {strong, 10, 10, 16, 10}},
         'b',
         Outcome::holds},
        {"the strong career under its floor at level 1",
         {{strong, 1, 1, 16, 9}, {strong, 2, 10, 16, 16}},
         'b',
         Outcome::broken},
        {"a wall: a block 25 points below both neighbours",
         {{career, 1, 10, 16, 16}, {career, 11, 20, 16, 12}, {career, 21, 30, 16, 16}},
         'c',
         Outcome::broken},
        {"a falling curve is no wall",
         {{career, 1, 10, 16, 16}, {career, 11, 20, 16, 14}, {career, 21, 30, 16, 12}},
         'c',
         Outcome::holds},
        {"the top of the ramp at 50 %",
         {{career, 1, 10, 16, 16}, {career, 191, 200, 16, 8}},
         'c',
         Outcome::holds},
        {"the top of the ramp at 75 %",
         {{career, 1, 10, 16, 16}, {career, 191, 200, 16, 12}},
         'c',
         Outcome::broken},
        {"levels 1-10 at 94 %", {{career, 1, 10, 16, 15}}, 'c', Outcome::broken},
        {"block medians within 40-150 s",
         {{career, 1, 10, 16, 16, 41}, {career, 11, 20, 16, 16, 149}},
         'd',
         Outcome::holds},
        {"a block's median at 160 s",
         {{career, 1, 10, 16, 16, 100}, {career, 11, 20, 16, 16, 160}},
         'd',
         Outcome::broken},
        {"one loss without upgrades is no proof that upgrades matter",
         {{medium, 1, 20, 16, 16},
          {career, 1, 50, 16, 16},
          {medium, 41, 44, 16, 16},
          {medium, 45, 45, 16, 15},
          {medium, 46, 50, 16, 16}},
         'e',
         Outcome::broken},
        {"a clear gap in every block from level 41",
         {{medium, 1, 20, 16, 16}, {career, 1, 60, 16, 16}, {medium, 41, 60, 16, 12}},
         'e',
         Outcome::holds},
        {"a new player walled before level 20",
         {{medium, 1, 20, 16, 14}, {career, 1, 60, 16, 16}, {medium, 41, 60, 16, 8}},
         'e',
         Outcome::broken},
        {"no player without upgrades", {{career, 1, 60, 16, 16}}, 'e', Outcome::unchecked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Takes the path of a real report, from records to the aggregated curve to its criteria,
        // so a case also fails when the grouping into blocks goes wrong.
        for (const Criterion& got : CheckCurve(Aggregate(Records(c.batches)))) {
            // The batches are made for one criterion and often break or lack data for others, so
            // the rest is passed over.
            if (got.Name[0] != c.letter) {
                continue;
            }
            // `Checked` is asked first, since `Holds` has no meaning for a criterion that was not
            // measured.
            const Outcome outcome = !got.Checked ? Outcome::unchecked
                                    : got.Holds  ? Outcome::holds
                                                 : Outcome::broken;
            EXPECT_EQ(outcome, c.expected) << got.Name << ": " << got.Detail;
        }
    }
}

TEST(BalanceChecks, AShareIntervalHoldsItsShareAndNarrowsWithGames) {
    struct Case {
        int hits, games;
        double low, high;  // Wilson's 90 % interval, to a tenth of a point (1.645 standard errors)
    };
    // With 16 of 16 the interval still reaches down to 16 / (16 + 1.645²) = 0.855: a perfect score
    // in few games does not prove a perfect share. The last case has ten times the games and spans
    // about 8 points, against 38 for the first.
    const Case cases[] = {
        {8, 16, 0.310, 0.690},
        {16, 16, 0.855, 1.0},
        {0, 16, 0.0, 0.145},
        {144, 160, 0.854, 0.933},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.hits) + " of " + std::to_string(c.games));
        Interval band = ShareInterval(c.hits, c.games);
        // The expected bounds are rounded to three decimals, so the tolerance is one unit of the
        // last.
        EXPECT_NEAR(band.Low, c.low, 0.001);
        EXPECT_NEAR(band.High, c.high, 0.001);
    }
    // No games: nothing is known.
    EXPECT_EQ(ShareInterval(0, 0).Low, 0);
    // The full range is returned instead of a division by zero, so a comparison of intervals sees
    // no evidence either way.
    EXPECT_EQ(ShareInterval(0, 0).High, 1);
}

TEST(BalanceChecks, TheSummaryAndTheChartShowEachBlock) {
    // In each block of ten levels the medium bot wins 12 of 16 games a level, 120 of 160, which is
    // the "75 % of  160" looked for below. The career's full wins give the chart a second kind to
    // draw.
    auto curve = Aggregate(
        Records({{PlayerKind::medium, 1, 20, 16, 12}, {PlayerKind::career, 1, 20, 16, 16}}));
    std::string summary = Summary(curve, CheckCurve(curve));
    EXPECT_NE(summary.find(" 11-20 "), std::string::npos) << summary;
    // The two spaces belong to the table's column padding, so a change of the column widths fails
    // here too.
    EXPECT_NE(summary.find("75 % of  160"), std::string::npos) << summary;
    std::string svg = ChartSvg(curve);
    // One band a kind, and a faint dot a level in each panel.
    std::size_t bands = 0, dots = 0;
    // Moving on by one after a match keeps the next search from finding the same element again.
    for (std::size_t at = 0; (at = svg.find("<polygon", at)) != std::string::npos; ++at) {
        ++bands;
    }
    for (std::size_t at = 0; (at = svg.find("<circle", at)) != std::string::npos; ++at) {
        ++dots;
    }
    EXPECT_EQ(bands, 2u);
    // Two kinds, 20 levels each, in two panels: 80 dots.
    EXPECT_EQ(dots, 2u * 20 * 2);
}

}  // namespace
}  // namespace app
