#pragma once
// What the simulator's records say about the difficulty curve: win rate and stage length per
// level, and per block of ten levels, for each kind of player; the checks the shipped content
// must pass, a summary and a chart.

#include <map>
#include <string>
#include <vector>

#include "app/Simulation.h"

namespace app {

struct LevelStats {
    int Level = 1;
    int Games = 0;
    int Wins = 0;
    int QuickLosses = 0;          // losses within c_idle_loss_seconds
    double MedianSeconds = 0;     // of every game at the level
    std::vector<double> Seconds;  // each game's length
    double WinRate() const { return Games ? static_cast<double>(Wins) / Games : 0; }
    double QuickLossRate() const { return Games ? static_cast<double>(QuickLosses) / Games : 0; }
};

// Per kind, one entry per level played, in level order.
using CurveByKind = std::map<PlayerKind, std::vector<LevelStats>>;
CurveByKind Aggregate(const std::vector<GameRecord>& records);

// Levels are judged in blocks of ten (1-10, 11-20, …): a single level's few seeds move its win
// rate by many points, a block's games by few.
inline constexpr int c_block_levels = 10;

// The games of one block of levels (those played, from a first level on).
struct BlockStats {
    int First = 1, Last = 1;  // the block's bounds (1-10, …), clipped to the first level
    int Levels = 0;           // levels of the block played
    int Games = 0;
    int Wins = 0;
    int QuickLosses = 0;
    double MedianSeconds = 0;  // of every game in the block
    double WinRate() const { return Games ? static_cast<double>(Wins) / Games : 0; }
    double QuickLossRate() const { return Games ? static_cast<double>(QuickLosses) / Games : 0; }
};
std::vector<BlockStats> Blocks(const std::vector<LevelStats>& levels, int fromLevel = 1);

// The 90 % confidence interval of a share (Wilson's score interval).
inline constexpr double c_z90 = 1.6449;
struct Interval {
    double Low = 0, High = 1;
};
Interval ShareInterval(int hits, int games);

// The rules of the curve, by kind of player:
// (a) `idle`: lost within 180 s in >= 90 % of each block's games from level 4, >= 60 % of
//     every level's;
// (b) `career:strong`: wins >= 90 % of each block, >= 60 % of every level;
// (c) `career:medium`: wins >= 95 % of levels 1-10 and 40-60 % of levels 191-200; no block
//     more than 10 points below both the block before it and the block after it;
// (d) `career:medium`: the median stage length of every block is 40-150 s;
// (e) `medium` (no upgrades): wins >= 90 % of levels 1-20, and from level 41 on less than
//     `career:medium` in each block, by more than chance (the two shares' difference lies
//     beyond its 90 % confidence interval around zero), so that a single game cannot decide it.
inline constexpr double c_idle_loss_seconds = 180;
inline constexpr int c_idle_from_level = 4;
inline constexpr double c_idle_block_share = 0.9, c_idle_level_floor = 0.6;
inline constexpr double c_strong_block_share = 0.9, c_strong_level_floor = 0.6;
inline constexpr double c_career_first_least = 0.95;  // over levels 1-10
inline constexpr double c_career_top_low = 0.4, c_career_top_high = 0.6;
inline constexpr int c_top_of_ramp = 200;      // the top block is the ten levels up to it
inline constexpr double c_wall_points = 0.10;  // most a block lies below both neighbours
inline constexpr double c_median_low = 40, c_median_high = 150;  // game seconds
inline constexpr double c_fresh_first_least = 0.9;               // over levels 1-20
inline constexpr int c_fresh_first_levels = 20;
inline constexpr int c_upgrades_matter_from = 41;

// The kinds the rules name, with the names they may go by.
inline constexpr const char* c_idle_names[] = {"idle"};
inline constexpr const char* c_strong_career_names[] = {"career:strong"};
inline constexpr const char* c_medium_career_names[] = {"career:medium", "career"};
inline constexpr const char* c_medium_names[] = {"medium"};

struct Criterion {
    std::string Name;  // "a idle players lose", …
    bool Holds = true;
    bool Checked = false;  // false when the records hold nothing to check it on
    std::string Detail;    // the figures, and the blocks or levels that break it
};

// (a) … (e) over the records; levels and kinds absent from them are skipped (a rule whose kind
// was not played reads n/a), and so are the parts whose levels were not played.
std::vector<Criterion> CheckCurve(const CurveByKind& curve);

// A line per kind (games, win rate, first and last block, median length), every block's win
// rate per kind, and the checks.
std::string Summary(const CurveByKind& curve, const std::vector<Criterion>& checks);

// The blocks' win rates (the idle player's share lost within 180 s) with their 90 % confidence
// bands and the single levels as faint points, and the median stage lengths, as an SVG picture.
std::string ChartSvg(const CurveByKind& curve);

}  // namespace app
