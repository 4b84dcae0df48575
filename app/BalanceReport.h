#pragma once
// What the simulator's records say about the difficulty curve: win rate and stage length per
// level and player kind, the checks the shipped content must pass, a summary and a chart.

#include <map>
#include <string>
#include <vector>

#include "app/Simulation.h"

namespace app {

struct LevelStats {
    int Level = 1;
    int Games = 0;
    int Wins = 0;
    int QuickLosses = 0;       // losses within c_idle_loss_seconds
    double MedianSeconds = 0;  // of every game at the level
    double WinRate() const { return Games ? static_cast<double>(Wins) / Games : 0; }
    double QuickLossRate() const { return Games ? static_cast<double>(QuickLosses) / Games : 0; }
};

// Per kind, one entry per level played, in level order.
using CurveByKind = std::map<PlayerKind, std::vector<LevelStats>>;
CurveByKind Aggregate(const std::vector<GameRecord>& records);

// The rules of the curve.
inline constexpr double c_idle_loss_seconds = 180;  // an idle player is beaten within this
inline constexpr int c_idle_from_level = 4;         // from this level on
inline constexpr double c_idle_loss_share = 0.9;
inline constexpr double c_fast_win_share = 0.9;
inline constexpr double c_medium_first_least = 0.9;  // medium bot at level 1
inline constexpr double c_medium_last_low = 0.4;     // medium bot at the top of the ramp
inline constexpr double c_medium_last_high = 0.6;
inline constexpr int c_top_of_ramp = 200;      // the level where the medium ramp ends
inline constexpr double c_wall_points = 0.15;  // most a level lies below its neighbours
inline constexpr int c_wall_neighbours = 5;    // on either side
inline constexpr double c_median_low = 40, c_median_high = 150;  // game seconds

struct Criterion {
    std::string Name;  // "a idle players lose", …
    bool Holds = true;
    bool Checked = false;  // false when the records hold nothing to check it on
    std::string Detail;    // the figures, and the levels that break it
};

// (a) … (e) over the records; levels and kinds absent from them are skipped. The ends of the
// medium ramp are checked only when level 1 / the top of the ramp were played; the wall and
// career checks need several levels.
std::vector<Criterion> CheckCurve(const CurveByKind& curve);

// A few lines per kind (overall win rate, first and last levels, median length) and the checks.
std::string Summary(const CurveByKind& curve, const std::vector<Criterion>& checks);

// Win rate (and the idle player's quick-loss rate) and median stage length against level,
// one line per kind, as an SVG picture.
std::string ChartSvg(const CurveByKind& curve);

}  // namespace app
