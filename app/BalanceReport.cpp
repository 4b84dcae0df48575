/*
 * Turns the records of simulated games into win-rate and length figures, checks them against the
 * balance criteria, and renders them as a text table and an SVG chart. Aggregate comes first: it
 * groups the games by player kind and level, and its ascending level order is what Blocks, Pool
 * and ChartSvg build on. CheckCurve, Summary and ChartSvg then read the same curve, each pooling
 * levels into blocks through Blocks. Summary also takes the criteria that CheckCurve returned.
 */
#include "app/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>

namespace app {

namespace {

// Sorts its own copy, so the caller's order is kept. An even count gives the mean of the two
// middle values: 4, 1, 3, 2 gives 2.5. An empty list gives 0.
double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Rounds to whole percents, while the checks compare the unrounded share: 0.896 is printed as 90 %
// and still falls below a limit of 0.9.
std::string Percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f %%", share * 100);
    return text;
}

std::string Fixed(double v, int digits = 1) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

// "86 % [81-90 %, 160 games]": a share with its 90 % interval and its sample.
std::string ShareText(int hits, int games) {
    // Without games the interval is the full range, so the text becomes "0 % [0-100 %, 0 games]".
    Interval band = ShareInterval(hits, games);
    double share = games ? static_cast<double>(hits) / games : 0;
    return Percent(share) + " [" + Fixed(band.Low * 100, 0) + "-" + Percent(band.High) + ", " +
           std::to_string(games) + " games]";
}

std::string BlockName(const BlockStats& b) {
    return "levels " + std::to_string(b.First) + "-" + std::to_string(b.Last);
}

// "level 12 (60 %), level 40 (55 %)", at most a few, then how many more.
class Offenders {
public:
    void Add(const std::string& what) {
        // The first six entries are spelled out and later ones just counted: after eight calls the
        // text ends in "and 2 more".
        if (_shown < 6) {
            _text += (_shown ? ", " : "") + what;
            ++_shown;
        }
        ++_count;
    }
    int Count() const { return _count; }
    std::string Text() const {
        return _count > _shown ? _text + " and " + std::to_string(_count - _shown) + " more"
                               : _text;
    }

private:
    std::string _text;
    int _shown = 0;
    int _count = 0;
};

// The levels of the first kind of `names` that was played.
template <std::size_t N>
const std::vector<LevelStats>* Find(const CurveByKind& curve, const char* const (&names)[N]) {
    // The order of the names sets the preference, so they form the outer loop; a kind later in the
    // list is used when the earlier ones have no levels. The result points into the curve and
    // lives as long as it does.
    for (const char* name : names) {
        for (const auto& [kind, levels] : curve) {
            if (KindName(kind) == name && !levels.empty()) {
                return &levels;
            }
        }
    }
    return nullptr;
}

// The levels from `from` to `to` of a curve, pooled into one block.
BlockStats Pool(const std::vector<LevelStats>& levels, int from, int to) {
    std::vector<LevelStats> part;
    std::copy_if(levels.begin(), levels.end(), std::back_inserter(part),
                 [&](const LevelStats& s) { return s.Level >= from && s.Level <= to; });
    BlockStats pooled;
    pooled.First = from;
    // Relies on ascending levels. First stays the requested start even if that level was not
    // played, while Last shrinks: levels 191 to 195 pooled from 191 to 200 give the block 191-195.
    pooled.Last = part.empty() ? to : part.back().Level;  // the last level played
    std::vector<double> seconds;
    for (const LevelStats& s : part) {
        ++pooled.Levels;
        pooled.Games += s.Games;
        pooled.Wins += s.Wins;
        pooled.QuickLosses += s.QuickLosses;
        // The times of the single games are gathered, because a median of the levels' medians
        // would weigh a level with few games as much as one with many.
        seconds.insert(seconds.end(), s.Seconds.begin(), s.Seconds.end());
    }
    pooled.MedianSeconds = Median(std::move(seconds));
    return pooled;
}

// The figures, then whether anything broke the criterion and where.
void Conclude(const std::vector<std::string>& figures, const Offenders& bad, Criterion& c) {
    for (const std::string& figure : figures) {
        c.Detail += (c.Detail.empty() ? "" : ", ") + figure;
    }
    c.Holds = bad.Count() == 0;
    if (bad.Count()) {
        c.Detail += "; broken at " + bad.Text();
    }
}

// A share that must reach `least` in every block and `floor` at every level.
struct FloorRule {
    double least, floor;
    int from;
    bool quickLosses;  // the idle player's share lost in time, not its wins
};

void CheckBlocksAndLevels(const std::vector<LevelStats>& levels, const FloorRule& rule,
                          Criterion& c) {
    // Generic, because it is applied to both BlockStats and LevelStats, which share these field
    // names.
    auto hits = [&](const auto& s) { return rule.quickLosses ? s.QuickLosses : s.Wins; };
    Offenders badBlocks, badLevels;
    const BlockStats* worstBlock = nullptr;
    const LevelStats* worstLevel = nullptr;
    auto share = [&](const auto& s) {
        return s.Games ? static_cast<double>(hits(s)) / s.Games : 0.0;
    };
    // Kept in a variable because worstBlock points into it until the detail text is built.
    std::vector<BlockStats> blocks = Blocks(levels, rule.from);
    for (const BlockStats& b : blocks) {
        c.Checked = true;
        // The strict comparison keeps the earliest of equally bad blocks.
        if (!worstBlock || share(b) < share(*worstBlock)) {
            worstBlock = &b;
        }
        // A share equal to the limit passes; the same goes for the floor of single levels below.
        if (share(b) < rule.least) {
            badBlocks.Add(BlockName(b) + " (" + Percent(share(b)) + ")");
        }
    }
    for (const LevelStats& s : levels) {
        // Blocks skips these early levels too, so both tests look at the same games.
        if (s.Level < rule.from) {
            continue;
        }
        if (!worstLevel || share(s) < share(*worstLevel)) {
            worstLevel = &s;
        }
        if (share(s) < rule.floor) {
            badLevels.Add("level " + std::to_string(s.Level) + " (" + Percent(share(s)) + ")");
        }
    }
    // With no level from rule.from on there is no block, and both worst pointers are still null.
    // Once a block exists, at least one level was looked at too, so both are set below.
    if (!c.Checked) {
        return;
    }
    c.Holds = badBlocks.Count() == 0 && badLevels.Count() == 0;
    c.Detail = "least block " + BlockName(*worstBlock) + " " +
               ShareText(hits(*worstBlock), worstBlock->Games) + ", least level " +
               std::to_string(worstLevel->Level) + " " +
               ShareText(hits(*worstLevel), worstLevel->Games);
    if (badBlocks.Count()) {
        c.Detail += "; blocks below " + Percent(rule.least) + ": " + badBlocks.Text();
    }
    if (badLevels.Count()) {
        c.Detail += "; levels below " + Percent(rule.floor) + ": " + badLevels.Text();
    }
}

}  // namespace

// Wilson score interval. Unlike the plain p ± z * error it keeps a width at the ends: with 0 hits
// the centre equals the half width, so Low is 0 and High is z2 / (n + z2) instead of 0.
Interval ShareInterval(int hits, int games) {
    if (games <= 0) {
        // No games say nothing about the share; returning here also avoids the division by zero.
        return {0, 1};
    }
    const double n = games, p = hits / n, z2 = c_z90 * c_z90;
    const double centre = (p + z2 / (2 * n)) / (1 + z2 / n);
    const double half = c_z90 * std::sqrt(p * (1 - p) / n + z2 / (4 * n * n)) / (1 + z2 / n);
    // The clamps take off what rounding may push just past 0 or 1.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

CurveByKind Aggregate(const std::vector<GameRecord>& records) {
    // The maps sort kinds and levels, which gives the ascending order the other functions need.
    // The pointers refer to the caller's records, which outlive this local map.
    std::map<PlayerKind, std::map<int, std::vector<const GameRecord*>>> grouped;
    for (const GameRecord& r : records) {
        grouped[r.Kind][r.Level].push_back(&r);
    }
    CurveByKind curve;
    for (const auto& [kind, levels] : grouped) {
        auto& out = curve[kind];
        for (const auto& [level, games] : levels) {
            LevelStats s;
            s.Level = level;
            for (const GameRecord* g : games) {
                // A draw or a slow loss counts as a game but as neither a win nor a quick loss. A
                // win at 50 s, a loss at 100 s and a draw at 900 s give 3 games, 1 win and a
                // median of 100 s.
                ++s.Games;
                s.Wins += g->Result == "win";
                s.QuickLosses += g->Result == "loss" && g->Seconds <= c_idle_loss_seconds;
                s.Seconds.push_back(g->Seconds);
            }
            s.MedianSeconds = Median(s.Seconds);
            out.push_back(std::move(s));
        }
    }
    return curve;
}

// Needs levels in ascending order. Blocks start at 1, 11, 21 and so on; a block without a played
// level does not appear, so neighbours in the result can be further apart than one block.
std::vector<BlockStats> Blocks(const std::vector<LevelStats>& levels, int fromLevel) {
    std::vector<BlockStats> blocks;
    for (const LevelStats& s : levels) {
        if (s.Level < fromLevel) {
            continue;
        }
        // Integer division finds the start of the block: level 17 gives 16 / 10 * 10 + 1 = 11,
        // level 20 also 11, and level 21 gives 21.
        const int first = (s.Level - 1) / c_block_levels * c_block_levels + 1;
        // Pool has already taken in the whole block when its first level is met, so the block's
        // remaining levels are passed over here.
        if (blocks.empty() || blocks.back().First > s.Level || blocks.back().Last < s.Level) {
            // A block cut by fromLevel begins there: from level 4 the first one is 4-10, not 1-10.
            blocks.push_back(Pool(levels, std::max(first, fromLevel), first + c_block_levels - 1));
        }
    }
    return blocks;
}

std::vector<Criterion> CheckCurve(const CurveByKind& curve) {
    std::vector<Criterion> out;
    {
        Criterion c;
        c.Name =
            "a  an idle player loses within 180 s: >= 90 % of each block from level 4, "
            ">= 60 % of every level";
        // When the kind was not played the criterion is still added, with Checked left as it was,
        // so the report has a line for it.
        if (const auto* idle = Find(curve, c_idle_names)) {
            CheckBlocksAndLevels(
                *idle, {c_idle_block_share, c_idle_level_floor, c_idle_from_level, true}, c);
        }
        out.push_back(c);
    }
    {
        Criterion c;
        c.Name = "b  the strong bot's career wins >= 90 % of each block, >= 60 % of every level";
        if (const auto* strong = Find(curve, c_strong_career_names)) {
            CheckBlocksAndLevels(*strong, {c_strong_block_share, c_strong_level_floor, 1, false},
                                 c);
        }
        out.push_back(c);
    }
    // Shared by the criteria c, d and e; null when no medium career was played.
    const auto* career = Find(curve, c_medium_career_names);
    {
        Criterion c;
        c.Name =
            "c  the medium bot's career wins >= 95 % of levels 1-10 and 40-60 % of levels "
            "191-200, with no wall";
        if (career) {
            c.Checked = true;
            Offenders bad;
            std::vector<std::string> parts;
            BlockStats first = Pool(*career, 1, c_block_levels);
            // A range without games is left out rather than counted as a win rate of 0.
            if (first.Games) {
                parts.push_back("levels 1-10 " + ShareText(first.Wins, first.Games));
                if (first.WinRate() < c_career_first_least) {
                    bad.Add("levels 1-10 (" + Percent(first.WinRate()) + ")");
                }
            }
            BlockStats top = Pool(*career, c_top_of_ramp - c_block_levels + 1, c_top_of_ramp);
            if (top.Games) {
                parts.push_back(BlockName(top) + " " + ShareText(top.Wins, top.Games));
                // Too many wins break the criterion as well as too few: the top of the ramp has to
                // stay within the band.
                if (top.WinRate() < c_career_top_low || top.WinRate() > c_career_top_high) {
                    bad.Add(BlockName(top) + " (" + Percent(top.WinRate()) + ")");
                }
            }
            // A wall: a block well below both the block before it and the one after it.
            std::vector<BlockStats> blocks = Blocks(*career);
            double deepest = 0;
            // Writing i + 1 < size() instead of i < size() - 1 matters because the size is
            // unsigned: with no blocks the subtraction would wrap round to a huge number. The
            // first and last block lack a neighbour and cannot be a wall.
            for (std::size_t i = 1; i + 1 < blocks.size(); ++i) {
                // Measured from the lower neighbour, so a steady fall gives a negative value: 80
                // %, 55 %, 70 % is a dip of 15 points, but 80 %, 70 %, 55 % is none.
                const double below = std::min(blocks[i - 1].WinRate(), blocks[i + 1].WinRate()) -
                                     blocks[i].WinRate();
                deepest = std::max(deepest, below);
                // The small margin keeps a dip of exactly the allowed size from failing through
                // floating-point rounding.
                if (below > c_wall_points + 1e-9) {
                    bad.Add(BlockName(blocks[i]) + " (" + Percent(blocks[i].WinRate()) +
                            " between " + Percent(blocks[i - 1].WinRate()) + " and " +
                            Percent(blocks[i + 1].WinRate()) + ")");
                }
            }
            if (blocks.size() >= 3) {
                parts.push_back("deepest dip below both neighbours " + Fixed(deepest * 100, 0) +
                                " points");
            }
            Conclude(parts, bad, c);
        }
        out.push_back(c);
    }
    {
        Criterion c;
        c.Name = "d  the medium bot's career: the median stage length of every block is 40-150 s";
        if (career) {
            c.Checked = true;
            Offenders bad;
            // Start values that the first block's median replaces, given lengths well below 1e9
            // seconds.
            double low = 1e9, high = 0;
            for (const BlockStats& b : Blocks(*career)) {
                low = std::min(low, b.MedianSeconds);
                high = std::max(high, b.MedianSeconds);
                // Both limits belong to the allowed band.
                if (b.MedianSeconds < c_median_low || b.MedianSeconds > c_median_high) {
                    bad.Add(BlockName(b) + " (" + Fixed(b.MedianSeconds) + " s)");
                }
            }
            c.Holds = bad.Count() == 0;
            c.Detail = "block medians " + Fixed(low) + " … " + Fixed(high) + " s";
            if (bad.Count()) {
                c.Detail += "; outside: " + bad.Text();
            }
        }
        out.push_back(c);
    }
    {
        Criterion c;
        c.Name =
            "e  without upgrades the medium bot wins >= 90 % of levels 1-20, and less than "
            "its career from level 41";
        const auto* fresh = Find(curve, c_medium_names);
        if (fresh) {
            Offenders bad;
            std::vector<std::string> parts;
            BlockStats first = Pool(*fresh, 1, c_fresh_first_levels);
            if (first.Games) {
                // Set here and in the comparison below, so the criterion counts as checked once
                // one of its two halves had games to judge.
                c.Checked = true;
                parts.push_back("levels 1-20 " + ShareText(first.Wins, first.Games));
                if (first.WinRate() < c_fresh_first_least) {
                    bad.Add("levels 1-20 (" + Percent(first.WinRate()) + ")");
                }
            }
            if (career) {
                // Upgrades matter where the career's block wins more than chance would give
                // two players of equal strength: one game more or less cannot decide it.
                std::vector<BlockStats> mine = Blocks(*fresh, c_upgrades_matter_from);
                // Both calls use the same start level, which makes the First values line up for
                // the search below.
                std::vector<BlockStats> theirs = Blocks(*career, c_upgrades_matter_from);
                double least = 1e9;
                int compared = 0;
                for (const BlockStats& m : mine) {
                    auto t = std::find_if(theirs.begin(), theirs.end(),
                                          [&](const BlockStats& b) { return b.First == m.First; });
                    // A block that just one of the two players reached has nothing to be compared
                    // with and is left out.
                    if (t == theirs.end() || !t->Games || !m.Games) {
                        continue;
                    }
                    c.Checked = true;
                    ++compared;
                    // Two-proportion test: the pooled rate stands for two equally strong players,
                    // and error is the standard error of the gap between them. With 10 of 20 wins
                    // against 16 of 20, pooled is 0.65, error about 0.15 and the gap 0.30, roughly
                    // twice the error.
                    const double pooled =
                        static_cast<double>(m.Wins + t->Wins) / (m.Games + t->Games);
                    const double error =
                        std::sqrt(pooled * (1 - pooled) * (1.0 / m.Games + 1.0 / t->Games));
                    const double gap = t->WinRate() - m.WinRate();
                    least = std::min(least, gap);
                    // The gap has to be strictly larger, so equal win rates are listed even where
                    // the error is 0, as when both won every game of the block.
                    if (gap <= c_z90 * error) {
                        bad.Add(BlockName(m) + " (" + Percent(m.WinRate()) + " against " +
                                Percent(t->WinRate()) + ", needs a gap above " +
                                Fixed(c_z90 * error * 100, 0) + " points)");
                    }
                }
                // Without a compared block, least would still be its start value of 1e9.
                if (compared) {
                    parts.push_back("from level 41 the career wins " + Fixed(least * 100, 0) +
                                    " points more at least, over " + std::to_string(compared) +
                                    " blocks");
                }
            }
            Conclude(parts, bad, c);
        }
        out.push_back(c);
    }
    return out;
}

std::string Summary(const CurveByKind& curve, const std::vector<Criterion>& checks) {
    std::ostringstream out;
    out << "kind            games  wins   first block      last block       median length\n";
    for (const auto& [kind, levels] : curve) {
        int games = 0, wins = 0;
        std::vector<double> seconds;
        for (const LevelStats& s : levels) {
            games += s.Games;
            wins += s.Wins;
            seconds.insert(seconds.end(), s.Seconds.begin(), s.Seconds.end());
        }
        std::vector<BlockStats> blocks = Blocks(levels);
        char line[200];
        // The strings made in the argument list live until the call is over, so their c_str()
        // pointers hold. The list reads front() and back(), so a kind needs at least one block.
        std::snprintf(
            line, sizeof line, "%-14s %6d %5s   %3d-%-3d %5s    %3d-%-3d %5s    %6.1f s\n",
            std::string(KindName(kind)).c_str(), games,
            Percent(games ? static_cast<double>(wins) / games : 0).c_str(), blocks.front().First,
            blocks.front().Last, Percent(blocks.front().WinRate()).c_str(), blocks.back().First,
            blocks.back().Last, Percent(blocks.back().WinRate()).c_str(),
            Median(std::move(seconds)));
        out << line;
    }
    // Every block's win rate per kind (the idle player's share lost within 180 s).
    std::map<int, std::string> rows;
    for (const auto& [kind, levels] : curve) {
        for (const BlockStats& b : Blocks(levels)) {
            // Gathers the blocks of all kinds before a cell is written, so a block that one kind
            // alone played still gets its row.
            rows.try_emplace(b.First);
        }
    }
    std::string header = "block    ";
    for (const auto& [kind, levels] : curve) {
        const bool idle = KindName(kind) == "idle";
        char cell[64];
        // A column is 15 characters wide: a space and 14 here, and 1 + 6 + 4 + 4 in the cells
        // below. A change to one format needs the same change in the others.
        std::snprintf(cell, sizeof cell, " %14s",
                      (std::string(KindName(kind)) + (idle ? " lost" : "")).c_str());
        header += cell;
        std::vector<BlockStats> blocks = Blocks(levels);
        for (auto& [first, row] : rows) {
            const int wanted = first;  // a plain copy: Clang 14 cannot capture a binding
            auto b = std::find_if(blocks.begin(), blocks.end(),
                                  [wanted](const BlockStats& x) { return x.First == wanted; });
            if (b == blocks.end()) {
                // A blank cell keeps the later columns in place when this kind did not play the
                // block.
                std::snprintf(cell, sizeof cell, " %14s", "");
            } else {
                std::snprintf(cell, sizeof cell, " %6s of %4d",
                              Percent(idle ? b->QuickLossRate() : b->WinRate()).c_str(), b->Games);
            }
            row += cell;
        }
    }
    out << header << "\n";
    for (const auto& [first, row] : rows) {
        char label[32];
        // Shows the full range of the block even if its last levels were not played. The label is
        // 9 characters wide, like the start of the header.
        std::snprintf(label, sizeof label, "%3d-%-3d  ", first, first + c_block_levels - 1);
        out << label << row << "\n";
    }
    for (const Criterion& c : checks) {
        // Holds has a meaning only when Checked is set, so Checked is asked first.
        out << (c.Checked ? (c.Holds ? "holds  " : "BROKEN ") : "n/a    ") << c.Name;
        if (!c.Detail.empty()) {
            out << ": " << c.Detail;
        }
        out << "\n";
    }
    return out.str();
}

std::string ChartSvg(const CurveByKind& curve) {
    constexpr int width = 960, height = 720, left = 70, right = 170, top = 40, gap = 70;
    // (720 - 40 - 70 - 50) / 2 gives panels 280 high, with tops at 40 and 390. The 50 left at the
    // bottom is room for the level numbers and the axis title.
    constexpr int panel = (height - top - gap - 50) / 2;
    int firstLevel = 1, lastLevel = 1;
    double longest = c_median_high;
    for (const auto& [kind, levels] : curve) {
        // front() and back() are the lowest and highest level thanks to the ascending order; a
        // kind with an empty list must not be in the curve. As both bounds start at 1, the axis
        // takes in level 1 even if it was not played.
        firstLevel = std::min(firstLevel, levels.front().Level);
        lastLevel = std::max(lastLevel, levels.back().Level);
        for (const LevelStats& s : levels) {
            longest = std::max(longest, s.MedianSeconds);
        }
    }
    longest = std::ceil(longest / 200) * 200;  // quarters at whole fifties
    // At least 1, so a curve with a single level does not divide by zero in x.
    const double span = std::max(1, lastLevel - firstLevel);
    // Spreads the levels over the 720 units between the margins: the first level lands at 70, the
    // last at 790.
    auto x = [&](double level) {
        return left + (width - left - right) * (level - firstLevel) / span;
    };
    // SVG counts y downwards, so a share of 1 is the panel's top edge and 0 its bottom. In the
    // upper panel 0.25 gives 40 + 280 * 0.75 = 250. The clamp keeps points inside the frame.
    auto y = [&](int panelTop, double share) {
        return panelTop + panel * (1 - std::clamp(share, 0.0, 1.0));
    };

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
    const int tops[2] = {top, top + panel + gap};
    const char* titles[2] = {
        "win rate by block of 10 levels, 90 % band; dots: single levels (idle dashed: lost "
        "within 180 s)",
        "median stage length by block (game seconds); dots: single levels"};
    for (int p = 0; p < 2; ++p) {
        int t = tops[p];
        svg << "<text x=\"" << left << "\" y=\"" << t - 12 << "\" font-weight=\"bold\">"
            << titles[p] << "</text>\n";
        svg << "<rect x=\"" << left << "\" y=\"" << t << "\" width=\"" << width - left - right
            << "\" height=\"" << panel << "\" fill=\"none\" stroke=\"#888888\"/>\n";
        for (int k = 0; k <= 4; ++k) {
            double share = k / 4.0;
            double gy = y(t, share);
            svg << "<line x1=\"" << left << "\" x2=\"" << width - right << "\" y1=\"" << gy
                << "\" y2=\"" << gy << "\" stroke=\"#E0E0E0\"/>\n";
            // The five lines stand for the same shares in both panels; the lower one turns them
            // into seconds of the longest length.
            std::string label = p == 0 ? Percent(share) : Fixed(share * longest, 0) + " s";
            svg << "<text x=\"" << left - 8 << "\" y=\"" << gy + 4 << "\" text-anchor=\"end\">"
                << label << "</text>\n";
        }
        if (p == 0) {
            // The 90 % a block must reach.
            svg << "<line x1=\"" << left << "\" x2=\"" << width - right << "\" y1=\"" << y(t, 0.9)
                << "\" y2=\"" << y(t, 0.9) << "\" stroke=\"#B0B0B0\" stroke-dasharray=\"2,3\"/>\n";
        } else {
            // The band the median length should keep to.
            svg << "<rect x=\"" << left << "\" y=\"" << y(t, c_median_high / longest)
                << "\" width=\"" << width - left - right << "\" height=\""
                << panel * (c_median_high - c_median_low) / longest
                << "\" fill=\"#2ECC71\" fill-opacity=\"0.08\"/>\n";
        }
        // Rounds the label distance up to a multiple of 5 for about ten labels: levels 1 to 200
        // have a span of 199, which gives a step of 20 and the labels 1, 21 and so on to 181.
        int step = std::max(1, static_cast<int>(std::ceil(span / 10 / 5)) * 5);
        for (int level = firstLevel; level <= lastLevel; level += step) {
            svg << "<text x=\"" << x(level) << "\" y=\"" << t + panel + 18
                << "\" text-anchor=\"middle\">" << level << "</text>\n";
        }
        svg << "<text x=\"" << (left + width - right) / 2 << "\" y=\"" << t + panel + 36
            << "\" text-anchor=\"middle\">level</text>\n";
    }
    int legend = 0;
    for (const auto& [kind, levels] : curve) {
        const std::string name(KindName(kind));
        const char* colour = KindColour(kind);
        const bool idle = name == "idle";
        const std::vector<BlockStats> blocks = Blocks(levels);
        // The idle player is charted by its quick losses, the other kinds by their wins; dots,
        // band and line all go through this choice.
        auto hits = [&](const auto& s) { return idle ? s.QuickLosses : s.Wins; };
        // Single levels: faint dots.
        for (const LevelStats& s : levels) {
            svg << "<circle cx=\"" << Fixed(x(s.Level), 1) << "\" cy=\""
                << Fixed(y(tops[0], s.Games ? static_cast<double>(hits(s)) / s.Games : 0), 1)
                << "\" r=\"1.6\" fill=\"" << colour << "\" fill-opacity=\"0.25\"/>\n";
            svg << "<circle cx=\"" << Fixed(x(s.Level), 1) << "\" cy=\""
                << Fixed(y(tops[1], s.MedianSeconds / longest), 1) << "\" r=\"1.6\" fill=\""
                << colour << "\" fill-opacity=\"0.25\"/>\n";
        }
        // Blocks: the band of each block's 90 % interval, and a line through their middles.
        svg << "<polygon fill=\"" << colour << "\" fill-opacity=\"0.14\" stroke=\"none\" points=\"";
        // Runs along the upper edges from left to right; the loop after it comes back along the
        // lower edges, so the outline closes without crossing itself.
        for (const BlockStats& b : blocks) {
            Interval band = ShareInterval(hits(b), b.Games);
            svg << Fixed(x(b.First), 1) << "," << Fixed(y(tops[0], band.High), 1) << " "
                << Fixed(x(b.Last), 1) << "," << Fixed(y(tops[0], band.High), 1) << " ";
        }
        for (auto b = blocks.rbegin(); b != blocks.rend(); ++b) {
            Interval band = ShareInterval(hits(*b), b->Games);
            svg << Fixed(x(b->Last), 1) << "," << Fixed(y(tops[0], band.Low), 1) << " "
                << Fixed(x(b->First), 1) << "," << Fixed(y(tops[0], band.Low), 1) << " ";
        }
        svg << "\"/>\n";
        // The value parameter is generic because the two calls below pass different lambdas, one
        // for each panel.
        auto polyline = [&](auto value, int panelTop) {
            svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\""
                << (idle ? " stroke-dasharray=\"5,4\"" : "") << " points=\"";
            for (const BlockStats& b : blocks) {
                // Dividing by 2.0 keeps the half: the block 191-200 has its point at 195.5.
                svg << Fixed(x((b.First + b.Last) / 2.0), 1) << ","
                    << Fixed(y(panelTop, value(b)), 1) << " ";
            }
            svg << "\"/>\n";
        };
        // The factor 1.0 turns the division of two integers into a fractional one; without it the
        // share would be cut to 0 or 1.
        polyline([&](const BlockStats& b) { return b.Games ? 1.0 * hits(b) / b.Games : 0.0; },
                 tops[0]);
        polyline([&](const BlockStats& b) { return b.MedianSeconds / longest; }, tops[1]);
        // One legend row per kind, 22 units apart: 60, 82, 104 and so on, in the order of the
        // curve.
        int ly = top + 20 + 22 * legend++;
        svg << "<line x1=\"" << width - right + 16 << "\" x2=\"" << width - right + 40 << "\" y1=\""
            << ly << "\" y2=\"" << ly << "\" stroke=\"" << colour << "\" stroke-width=\"3\""
            << (idle ? " stroke-dasharray=\"5,4\"" : "") << "/>\n<text x=\"" << width - right + 46
            << "\" y=\"" << ly + 4 << "\">" << name << (idle ? " (lost)" : "") << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace app
