#include "app/BalanceReport.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace app {

namespace {

double Median(std::vector<double> v) {
    if (v.empty()) {
        return 0;
    }
    std::sort(v.begin(), v.end());
    std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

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

// "level 12 (60 %), level 40 (55 %)", at most a few, then how many more.
class Offenders {
public:
    void Add(const std::string& what) {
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

const std::vector<LevelStats>* Find(const CurveByKind& curve, PlayerKind kind) {
    auto it = curve.find(kind);
    return it == curve.end() || it->second.empty() ? nullptr : &it->second;
}

double MeanWinRate(const std::vector<LevelStats>& levels, std::size_t from, std::size_t to) {
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        sum += levels[i].WinRate();
    }
    return to > from ? sum / static_cast<double>(to - from) : 0;
}

}  // namespace

CurveByKind Aggregate(const std::vector<GameRecord>& records) {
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
            std::vector<double> seconds;
            for (const GameRecord* g : games) {
                ++s.Games;
                s.Wins += g->Result == "win";
                s.QuickLosses += g->Result == "loss" && g->Seconds <= c_idle_loss_seconds;
                seconds.push_back(g->Seconds);
            }
            s.MedianSeconds = Median(std::move(seconds));
            out.push_back(s);
        }
    }
    return curve;
}

std::vector<Criterion> CheckCurve(const CurveByKind& curve) {
    std::vector<Criterion> out;

    {
        Criterion c;
        c.Name = "a  an idle player loses within 180 s from level 4";
        Offenders bad;
        double least = 1;
        if (const auto* idle = Find(curve, PlayerKind::idle)) {
            for (const LevelStats& s : *idle) {
                if (s.Level < c_idle_from_level) {
                    continue;
                }
                c.Checked = true;
                least = std::min(least, s.QuickLossRate());
                if (s.QuickLossRate() < c_idle_loss_share) {
                    bad.Add("level " + std::to_string(s.Level) + " (" + Percent(s.QuickLossRate()) +
                            ")");
                }
            }
        }
        c.Holds = bad.Count() == 0;
        c.Detail = "least share of seeds lost in time " + Percent(least) +
                   (bad.Count() ? "; below 90 %: " + bad.Text() : "");
        out.push_back(c);
    }
    {
        Criterion c;
        c.Name = "b  the fast bot wins every level";
        Offenders bad;
        double least = 1;
        if (const auto* fast = Find(curve, PlayerKind::fast)) {
            c.Checked = true;
            for (const LevelStats& s : *fast) {
                least = std::min(least, s.WinRate());
                if (s.WinRate() < c_fast_win_share) {
                    bad.Add("level " + std::to_string(s.Level) + " (" + Percent(s.WinRate()) + ")");
                }
            }
        }
        c.Holds = bad.Count() == 0;
        c.Detail =
            "least win rate " + Percent(least) + (bad.Count() ? "; below 90 %: " + bad.Text() : "");
        out.push_back(c);
    }
    {
        Criterion c;
        c.Name = "c  the medium bot's win rate falls smoothly to 40-60 %";
        Offenders bad;
        if (const auto* medium = Find(curve, PlayerKind::medium)) {
            c.Checked = true;
            const auto& m = *medium;
            if (m.front().Level == 1) {
                c.Detail += "level 1 " + Percent(m.front().WinRate());
                if (m.front().WinRate() < c_medium_first_least) {
                    bad.Add("level 1 (" + Percent(m.front().WinRate()) + ")");
                }
            }
            // The top of the ramp: the mean of the last levels up to it, to even out the seeds.
            std::size_t top = 0;
            while (top < m.size() && m[top].Level <= c_top_of_ramp) {
                ++top;
            }
            if (top > 0 && m[top - 1].Level >= c_top_of_ramp - 10) {
                std::size_t from = top;
                while (from > 0 && m[from - 1].Level > c_top_of_ramp - 10) {
                    --from;
                }
                double last = MeanWinRate(m, from, top);
                c.Detail += (c.Detail.empty() ? "" : ", ") + std::string("levels ") +
                            std::to_string(m[from].Level) + "-" + std::to_string(m[top - 1].Level) +
                            " " + Percent(last);
                if (last < c_medium_last_low || last > c_medium_last_high) {
                    bad.Add("top of the ramp (" + Percent(last) + ")");
                }
            }
            // No wall: a level at most 15 points below the mean of its neighbours (five played
            // levels on either side, fewer at the ends).
            double deepest = 0;
            for (std::size_t i = 0; i < m.size(); ++i) {
                double sum = 0;
                int n = 0;
                for (int d = 1; d <= c_wall_neighbours; ++d) {
                    if (i >= static_cast<std::size_t>(d)) {
                        sum += m[i - static_cast<std::size_t>(d)].WinRate();
                        ++n;
                    }
                    if (i + static_cast<std::size_t>(d) < m.size()) {
                        sum += m[i + static_cast<std::size_t>(d)].WinRate();
                        ++n;
                    }
                }
                if (n == 0) {
                    continue;
                }
                double below = sum / n - m[i].WinRate();
                deepest = std::max(deepest, below);
                if (below > c_wall_points + 1e-9) {
                    bad.Add("level " + std::to_string(m[i].Level) + " (" + Percent(m[i].WinRate()) +
                            ", neighbours " + Percent(sum / n) + ")");
                }
            }
            c.Detail += (c.Detail.empty() ? "" : ", ") + std::string("deepest dip ") +
                        Fixed(deepest * 100, 0) + " points";
        }
        c.Holds = bad.Count() == 0;
        if (bad.Count()) {
            c.Detail += "; broken at " + bad.Text();
        }
        out.push_back(c);
    }
    {
        Criterion c;
        c.Name = "d  the medium bot's median stage length is 40-150 s";
        Offenders bad;
        double low = 1e9, high = 0;
        if (const auto* medium = Find(curve, PlayerKind::medium)) {
            c.Checked = true;
            for (const LevelStats& s : *medium) {
                low = std::min(low, s.MedianSeconds);
                high = std::max(high, s.MedianSeconds);
                if (s.MedianSeconds < c_median_low || s.MedianSeconds > c_median_high) {
                    bad.Add("level " + std::to_string(s.Level) + " (" + Fixed(s.MedianSeconds) +
                            " s)");
                }
            }
        }
        c.Holds = bad.Count() == 0;
        c.Detail = c.Checked ? "medians " + Fixed(low) + " … " + Fixed(high) + " s" : "";
        if (bad.Count()) {
            c.Detail += "; outside: " + bad.Text();
        }
        out.push_back(c);
    }
    {
        Criterion c;
        c.Name = "e  the career player's win rate falls with level";
        if (const auto* career = Find(curve, PlayerKind::career); career && career->size() >= 6) {
            c.Checked = true;
            std::size_t third = career->size() / 3;
            double first = MeanWinRate(*career, 0, third);
            double last = MeanWinRate(*career, career->size() - third, career->size());
            c.Holds = last < first;
            c.Detail = "first third " + Percent(first) + ", last third " + Percent(last);
        }
        out.push_back(c);
    }
    return out;
}

std::string Summary(const CurveByKind& curve, const std::vector<Criterion>& checks) {
    std::ostringstream out;
    out << "kind     games  wins   first level   last level   median length\n";
    for (const auto& [kind, levels] : curve) {
        int games = 0, wins = 0;
        std::vector<double> medians;
        for (const LevelStats& s : levels) {
            games += s.Games;
            wins += s.Wins;
            medians.push_back(s.MedianSeconds);
        }
        char line[160];
        std::snprintf(line, sizeof line, "%-7s %6d %5s   %3d: %5s    %3d: %5s    %6.1f s\n",
                      std::string(KindName(kind)).c_str(), games,
                      Percent(games ? static_cast<double>(wins) / games : 0).c_str(),
                      levels.front().Level, Percent(levels.front().WinRate()).c_str(),
                      levels.back().Level, Percent(levels.back().WinRate()).c_str(),
                      Median(medians));
        out << line;
    }
    for (const Criterion& c : checks) {
        out << (c.Checked ? (c.Holds ? "holds  " : "BROKEN ") : "n/a    ") << c.Name;
        if (!c.Detail.empty()) {
            out << ": " << c.Detail;
        }
        out << "\n";
    }
    return out.str();
}

std::string ChartSvg(const CurveByKind& curve) {
    constexpr int width = 960, height = 720, left = 70, right = 150, top = 40, gap = 70;
    constexpr int panel = (height - top - gap - 50) / 2;
    int firstLevel = 1, lastLevel = 1;
    double longest = c_median_high;
    for (const auto& [kind, levels] : curve) {
        firstLevel = std::min(firstLevel, levels.front().Level);
        lastLevel = std::max(lastLevel, levels.back().Level);
        for (const LevelStats& s : levels) {
            longest = std::max(longest, s.MedianSeconds);
        }
    }
    longest = std::ceil(longest / 50) * 50;
    const double span = std::max(1, lastLevel - firstLevel);
    auto x = [&](int level) { return left + (width - left - right) * (level - firstLevel) / span; };
    auto y = [&](int panelTop, double share) { return panelTop + panel * (1 - share); };

    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << width << "\" height=\"" << height
        << "\" font-family=\"sans-serif\" font-size=\"13\">\n"
        << "<rect width=\"100%\" height=\"100%\" fill=\"#FFFFFF\"/>\n";
    const int tops[2] = {top, top + panel + gap};
    const char* titles[2] = {"win rate by level (idle: dashed, share lost within 180 s)",
                             "median stage length by level (game seconds)"};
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
            std::string label = p == 0 ? Percent(share) : Fixed(share * longest, 0) + " s";
            svg << "<text x=\"" << left - 8 << "\" y=\"" << gy + 4 << "\" text-anchor=\"end\">"
                << label << "</text>\n";
        }
        if (p == 1) {
            // The band the median length should keep to.
            svg << "<rect x=\"" << left << "\" y=\"" << y(t, c_median_high / longest)
                << "\" width=\"" << width - left - right << "\" height=\""
                << panel * (c_median_high - c_median_low) / longest
                << "\" fill=\"#2ECC71\" fill-opacity=\"0.08\"/>\n";
        }
        int step = std::max(1, static_cast<int>(std::ceil(span / 10 / 5)) * 5);
        for (int level = firstLevel; level <= lastLevel; level += step) {
            svg << "<text x=\"" << x(level) << "\" y=\"" << t + panel + 18
                << "\" text-anchor=\"middle\">" << level << "</text>\n";
        }
        svg << "<text x=\"" << (left + width - right) / 2 << "\" y=\"" << t + panel + 36
            << "\" text-anchor=\"middle\">level</text>\n";
    }
    int legend = 0;
    for (const auto& [kindOfCurve, levelsOfCurve] : curve) {
        // Plain references: the lambda below captures them (Clang 14 cannot capture a binding).
        const PlayerKind kind = kindOfCurve;
        const auto& levels = levelsOfCurve;
        const char* colour = KindColour(kind);
        auto polyline = [&](auto value, int panelTop, const char* dash) {
            svg << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"1.6\""
                << dash << " points=\"";
            for (const LevelStats& s : levels) {
                svg << Fixed(x(s.Level), 1) << "," << Fixed(y(panelTop, value(s)), 1) << " ";
            }
            svg << "\"/>\n";
        };
        if (kind == PlayerKind::idle) {
            polyline([](const LevelStats& s) { return s.QuickLossRate(); }, tops[0],
                     " stroke-dasharray=\"5,4\"");
        } else {
            polyline([](const LevelStats& s) { return s.WinRate(); }, tops[0], "");
        }
        polyline([&](const LevelStats& s) { return s.MedianSeconds / longest; }, tops[1], "");
        int ly = top + 20 + 22 * legend++;
        svg << "<line x1=\"" << width - right + 16 << "\" x2=\"" << width - right + 40 << "\" y1=\""
            << ly << "\" y2=\"" << ly << "\" stroke=\"" << colour
            << "\" stroke-width=\"3\"/>\n<text x=\"" << width - right + 46 << "\" y=\"" << ly + 4
            << "\">" << KindName(kind) << "</text>\n";
    }
    svg << "</svg>\n";
    return svg.str();
}

}  // namespace app
