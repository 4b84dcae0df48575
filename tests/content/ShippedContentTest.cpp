// The content the game ships in data/: it loads cleanly and keeps the rules the game relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "battle/BalanceData.h"
#include "battle/StageData.h"
#include "platform/render/Sprite.h"
#include "skins/SkinData.h"
#include "tests/content/SpriteBounds.h"

namespace {

// Checks the real data folder against rules on map geometry, difficulty and skins. Data() loads
// stages, balance and the skin catalogue once, on first use, and the tests read that one const
// snapshot, so they can run in any order. The log lines caught during loading are part of the
// snapshot and become failures in a test of their own. The geometry tests turn each state's
// polygon into map coordinates and then into whole-number corners, so shared borders can be
// matched exactly. Pictures go through the renderer's own parser, and what it logs counts as a
// problem.
const std::string c_data = BLOBLANDS_DATA;

// Portrait 540 x 960: visible half width per unit of orthographic size, and the HUD strips.
constexpr float c_half_width_per_size = 0.5625f;
constexpr float c_hud_top = 0.12f, c_hud_bottom = 0.10f;

struct Shipped {
    bl::Log log;
    std::vector<StageData> stages;
    BalanceSave balance;
    SkinCatalogData skins;
    std::vector<bl::LogLine> lines;
    Shipped() {
        log.SetEcho(false);
        // The capture has to exist before the first load and be read after the last one, so that
        // lines from all three loaders end up in the snapshot.
        bl::LogCapture capture(log);
        stages = LoadStages(c_data + "/stages", log);
        balance = LoadBalance(c_data + "/balance.json", log);
        skins = LoadSkinCatalog(c_data + "/Resources/Skins", log);
        lines = capture.Lines();
    }
};

const Shipped& Data() {
    static const Shipped s;
    return s;
}

// Corners of the stage outlines on the 0.001 grid the data is written on.
using Corner = std::pair<long, long>;
Corner ToCorner(bl::Vec2 p) {
    return {std::lround(p.x * 1000), std::lround(p.y * 1000)};
}

// Polygon points are relative to the state's own position; adding it puts all states in one
// coordinate system, where a border shared by two of them has the same corners.
std::vector<bl::Vec2> WorldOutline(const StateData& s) {
    std::vector<bl::Vec2> out;
    for (auto p : s.Polygon) {
        out.push_back(s.Position + p);
    }
    return out;
}

// Straight-line distance over red, green and blue; alpha plays no part. A difference of 0.1 in all
// three channels gives about 0.17, which is under the 0.2 the flag test asks for.
float ColorDistance(bl::Color a, bl::Color b) {
    return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) +
                     (a.b - b.b) * (a.b - b.b));
}

// What the renderer reports when it builds the sprite; empty for a good one.
std::vector<std::string> RendererProblems(const nlohmann::json& sprite, const std::string& name) {
    // A log of its own per call ties the lines to this one sprite and keeps them out of the shared
    // snapshot.
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    bl::Sprite::Parse(sprite, name, log);
    std::vector<std::string> out;
    for (const auto& line : capture.Lines()) {
        out.push_back(line.text);
    }
    return out;
}

}  // namespace

TEST(ShippedContent, LoadsWithoutAnyWarningOrError) {
    for (const auto& line : Data().lines) {
        ADD_FAILURE() << line.text;
    }
    // The floor also keeps the stage tests honest: with no stages loaded, their loops would have
    // nothing to check and would pass.
    EXPECT_GE(Data().stages.size(), 200u);
}

TEST(ShippedStages, SizesStartsAndSpacingSuitTheirPlaceInTheGame) {
    for (size_t i = 0; i < Data().stages.size(); ++i) {
        const StageData& s = Data().stages[i];
        SCOPED_TRACE(s.File);
        EXPECT_GE(s.States.size(), 8u);
        EXPECT_LE(s.States.size(), 30u);
        EXPECT_GE(s.FractionPosition.size(), 2u) << "one enemy at least";
        EXPECT_LE(s.FractionPosition.size(), 6u) << "five enemies at most";
        // A set drops duplicates, so starts 3, 7, 3 leave two entries against three fractions and
        // fail the next line.
        std::set<int> starts(s.FractionPosition.begin(), s.FractionPosition.end());
        EXPECT_EQ(starts.size(), s.FractionPosition.size()) << "each fraction its own start";
        if (i < 4) {
            EXPECT_LE(s.States.size(), 10u) << "early stages are small";
            EXPECT_EQ(s.FractionPosition.size(), 2u) << "early stages have one enemy";
        }
        // Nodes are neither crowded nor lonely: each has its nearest neighbour 0.9 … 1.5 away.
        for (size_t a = 0; a < s.States.size(); ++a) {
            float nearest = 1e9f;
            for (size_t b = 0; b < s.States.size(); ++b) {
                if (a != b) {
                    nearest = std::min(
                        nearest, bl::Vec2::Distance(s.States[a].Position, s.States[b].Position));
                }
            }
            EXPECT_GE(nearest, 0.9f) << "state " << a;
            EXPECT_LE(nearest, 1.5f) << "state " << a;
        }
    }
}

TEST(ShippedStages, EachSetOfTwentyVariesSizeEnemiesAndWhereThePlayerStarts) {
    const auto& stages = Data().stages;
    std::set<size_t> sizes, enemies;
    // Average states per stage. Every set after the first overwrites lastSetStates, so after the
    // loop it holds the last whole set.
    double firstSetStates = 0, lastSetStates = 0;
    // Only whole sets are looked at: with 205 stages the last one starts at index 180 and the
    // remaining five stages are left out.
    for (size_t from = 0; from + 20 <= stages.size(); from += 20) {
        SCOPED_TRACE("stages " + std::to_string(from + 1) + "-" + std::to_string(from + 20));
        std::set<size_t> setSizes;
        int bottomStarts = 0;
        double states = 0;
        for (size_t i = from; i < from + 20; ++i) {
            const StageData& s = stages[i];
            sizes.insert(s.States.size());
            setSizes.insert(s.States.size());
            enemies.insert(s.FractionPosition.size() - 1);
            states += static_cast<double>(s.States.size());
            // The player starts at the bottom when its node is the lowest but one or lower.
            std::vector<float> ys;
            for (const auto& state : s.States) {
                ys.push_back(state.Position.y);
            }
            std::sort(ys.begin(), ys.end());
            // Adds one when the comparison holds. With sorted heights -3, -2.5, 0 a player at -3
            // or -2.5 counts as a bottom start and one at 0 does not.
            bottomStarts += s.States[s.FractionPosition[0]].Position.y <= ys[1];
        }
        EXPECT_GE(setSizes.size(), 4u) << "map sizes vary within a set";
        // A set is one theme: its stages share one land colour, and it is not the last set's.
        const std::optional<bl::Color> land = stages[from].Land;
        for (size_t i = from; i < from + 20; ++i) {
            EXPECT_EQ(stages[i].Land, land) << stages[i].File;
        }
        if (from >= 20 && land && stages[from - 1].Land) {
            EXPECT_NE(land, stages[from - 1].Land) << "the land changes with the set";
        }
        if (from >= 20) {
            EXPECT_LE(bottomStarts, 12) << "the player does not always start at the bottom";
        }
        (from == 0 ? firstSetStates : lastSetStates) = states / 20;
    }
    // The count comes first on purpose: on an empty set it is zero and the rbegin() calls, which
    // need an element, are not reached.
    EXPECT_TRUE(sizes.count(8) && *sizes.rbegin() >= 24 && *sizes.rbegin() <= 30)
        << "maps from 8 states up to big ones of 24 or more";
    EXPECT_EQ(enemies, (std::set<size_t>{1, 2, 3, 4, 5}));
    EXPECT_GT(lastSetStates, firstSetStates + 3) << "maps grow over the game";
}

TEST(ShippedStages, StatesTileTheIslandSharingBordersExactly) {
    for (const StageData& s : Data().stages) {
        SCOPED_TRACE(s.File);
        // Every edge between two states appears once in each of them; the rest is coast.
        std::map<std::pair<Corner, Corner>, int> edges;
        std::vector<std::vector<bl::Vec2>> outlines;
        for (const auto& state : s.States) {
            outlines.push_back(WorldOutline(state));
            const auto& o = outlines.back();
            for (size_t k = 0; k < o.size(); ++k) {
                Corner a = ToCorner(o[k]), b = ToCorner(o[(k + 1) % o.size()]);
                // The smaller corner goes first, so an edge walked from A to B in one state and
                // from B to A in its neighbour lands on the same key. An edge that one side splits
                // with an extra corner does not match and counts as coast.
                ++edges[{std::min(a, b), std::max(a, b)}];
            }
        }
        std::map<Corner, int> coastDegree;
        int shared = 0;
        for (const auto& [edge, count] : edges) {
            ASSERT_LE(count, 2) << "an edge used by three states";
            if (count == 1) {
                ++coastDegree[edge.first];
                ++coastDegree[edge.second];
            } else {
                ++shared;
            }
        }
        EXPECT_GT(shared, 0);
        // The coast is made of closed loops (one per island, one per lagoon): each coast corner
        // joins exactly two coast edges, so walking from any corner comes back to it.
        for (const auto& [corner, degree] : coastDegree) {
            // Fatal because the walk below reads next[at][0] and next[at][1] and relies on exactly
            // two neighbours at each corner.
            ASSERT_EQ(degree, 2) << "coast corner " << corner.first << "," << corner.second;
        }
        std::map<Corner, std::vector<Corner>> next;
        for (const auto& [edge, count] : edges) {
            if (count == 1) {
                next[edge.first].push_back(edge.second);
                next[edge.second].push_back(edge.first);
            }
        }
        std::set<Corner> seen;
        for (const auto& [start, ends] : next) {
            if (seen.count(start)) {
                continue;
            }
            // The walk may set off either way round the loop, so the first neighbour will do.
            Corner prev = start, at = ends[0];
            seen.insert(start);
            size_t walked = 1;
            // For a square coast A, B, C, D the walk begins at B with walked = 1 and is back at A
            // with walked = 4. The limit ends a walk that never meets its start, which the check
            // after the loop then reports.
            while (at != start && walked <= next.size()) {
                seen.insert(at);
                // Of the two neighbours, take the one the walk did not just come from; otherwise
                // it would step back and forth along one edge.
                Corner step = next[at][0] == prev ? next[at][1] : next[at][0];
                prev = at;
                at = step;
                ++walked;
            }
            EXPECT_EQ(at, start) << "a coast that does not close";
        }

        // No overlaps: sample points over the map; none lies in two states.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        for (const auto& o : outlines) {
            for (auto p : o) {
                minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
                minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
            }
        }
        struct Box {
            float minX, minY, maxX, maxY;
        };
        // Bounding boxes let most samples skip the costlier point-in-polygon test; a point outside
        // a state's box cannot be inside the state.
        std::vector<Box> boxes;
        for (const auto& o : outlines) {
            Box b{1e9f, 1e9f, -1e9f, -1e9f};
            for (auto p : o) {
                b = {std::min(b.minX, p.x), std::min(b.minY, p.y), std::max(b.maxX, p.x),
                     std::max(b.maxY, p.y)};
            }
            boxes.push_back(b);
        }
        int overlaps = 0, inside = 0;
        // The odd offsets keep samples off the 0.001 grid of the corners, float rounding aside:
        // with minX at -3.2 the first x is -3.1829. A sample level with a corner or on an upright
        // border could be counted for either side.
        for (float y = minY + 0.0137f; y < maxY; y += 0.05f) {
            for (float x = minX + 0.0171f; x < maxX; x += 0.05f) {
                int holders = 0;
                for (size_t k = 0; k < outlines.size(); ++k) {
                    const Box& b = boxes[k];
                    if (x >= b.minX && x <= b.maxX && y >= b.minY && y <= b.maxY) {
                        holders += ContainsPoint(outlines[k], {x, y});
                    }
                }
                // A sample held by no state is sea or lagoon and adds to neither count. The check
                // on inside below makes sure that the sampling hit land at all, since zero
                // overlaps would mean nothing otherwise.
                overlaps += holders > 1;
                inside += holders == 1;
            }
        }
        EXPECT_EQ(overlaps, 0);
        EXPECT_GT(inside, 0);
    }
}

TEST(ShippedStages, StartsAreSpreadOutAndNodesStandWellInsideTheirStates) {
    for (size_t i = 0; i < Data().stages.size(); ++i) {
        const StageData& s = Data().stages[i];
        SCOPED_TRACE(s.File);
        // Neighbours are states that share a corner.
        std::vector<std::set<Corner>> corners;
        for (const auto& state : s.States) {
            std::set<Corner> c;
            for (auto p : WorldOutline(state)) {
                c.insert(ToCorner(p));
            }
            corners.push_back(std::move(c));
        }
        // One common corner is enough, so states that touch only at a point are neighbours too.
        // This is stricter than asking for a shared edge.
        auto neighbours = [&](int a, int b) {
            for (const auto& c : corners[a]) {
                if (corners[b].count(c)) {
                    return true;
                }
            }
            return false;
        };
        const int player = s.FractionPosition[0];
        // Slot 0 is the player, so the enemies begin at 1. Enemies may start next to one another;
        // only their distance from the player matters here.
        for (size_t f = 1; f < s.FractionPosition.size(); ++f) {
            EXPECT_FALSE(neighbours(player, s.FractionPosition[f]))
                << "enemy " << f << " starts next to the player";
        }
        // A ball of radius 0.25 at the node stays inside its own state.
        for (size_t k = 0; k < s.States.size(); ++k) {
            const auto& poly = s.States[k].Polygon;
            for (size_t e = 0; e < poly.size(); ++e) {
                bl::Vec2 a = poly[e], b = poly[(e + 1) % poly.size()];
                bl::Vec2 ab = b - a;
                // The node is the origin of the polygon's coordinates, so this finds the point of
                // the edge nearest to (0, 0), clamped to the edge's ends. For a = (-1, 0.5) and b
                // = (1, 0.5), t is 2 / 4 = 0.5, the nearest point is (0, 0.5) and the distance 0.5
                // passes. The bound of 0.3 leaves 0.05 beyond the ball's radius.
                float t = std::clamp(-bl::Vec2::Dot(a, ab) / ab.SqrMagnitude(), 0.0f, 1.0f);
                ASSERT_GE((a + ab * t).Magnitude(), 0.3f) << "state " << k << " edge " << e;
            }
        }
    }
}

TEST(ShippedStages, MapFitsTheScreenBetweenTheHudStrips) {
    for (const StageData& s : Data().stages) {
        SCOPED_TRACE(s.File);
        const float halfW = s.ScreenSize * c_half_width_per_size;
        const float top = s.CamaraPos.y + s.ScreenSize * (1 - 2 * c_hud_top);
        const float bottom = s.CamaraPos.y - s.ScreenSize * (1 - 2 * c_hud_bottom);
        for (const auto& state : s.States) {
            for (auto p : WorldOutline(state)) {
                EXPECT_LE(std::fabs(p.x - s.CamaraPos.x), halfW - 0.2f);
                EXPECT_LE(p.y, top - 0.2f);
                EXPECT_GE(p.y, bottom + 0.2f);
            }
        }
        EXPECT_EQ(RendererProblems(s.Backdrop, s.File), std::vector<std::string>{});
    }
}

// Level l plays row l while l is within both tables, so every row up to the stage count is
// played and the rows beyond it never are; the ramp is checked on the played rows.
TEST(ShippedBalance, EveryStagesOwnRowRampsFromForgivingToHardWithoutJumps) {
    const auto& rows = Data().balance.Levels;
    const size_t played = Data().stages.size();
    ASSERT_GE(rows.size(), played) << "a level past the rows would replay the last row";
    const auto& first = rows[0];
    EXPECT_LE(first.EnemyAgression, 0.25f);
    EXPECT_GE(first.EnemyReaction, 4.0f);
    EXPECT_EQ(first.EnemyStartUnits, 0);
    std::map<bool, size_t> lastOfKind;  // by whether the stage holds a lone enemy
    int loneRows = 0;
    size_t firstShared = 3;
    while (firstShared + 1 < played && rows[firstShared].EnemyCount == 1) {
        ++firstShared;
    }
    for (size_t i = 0; i < played; ++i) {
        SCOPED_TRACE("level " + std::to_string(i + 1));
        const auto& row = rows[i];
        EXPECT_EQ(row.CanKillPlayer, i >= 3) << "the first three levels spare the player";
        EXPECT_EQ(row.EnemyCount + 1, static_cast<int>(Data().stages[i].FractionPosition.size()))
            << "the row names its stage's enemy count";
        // A move is a die roll (a random source and target, carried out by chance), not a
        // send: at the top of the ramp the AI rolls four or five times a second, up to ten on
        // the big maps, where a roll finds the player less often.
        EXPECT_GE(row.EnemyReaction, 0.1f) << "still fair";
        EXPECT_LE(row.EnemyReaction, 4.0f);
        // Level 4 is where the AI starts to finish off a player who does nothing; from there
        // every knob turns by small steps.
        if (i < 4) {
            continue;
        }
        const auto& before = rows[i - 1];
        EXPECT_GE(row.EnemyAgression, before.EnemyAgression);
        EXPECT_GE(row.EnemyToPlayerAgression, before.EnemyToPlayerAgression);
        EXPECT_LE(row.EnemyAgression - before.EnemyAgression, 0.05f) << "no jumps";
        EXPECT_LE(row.EnemyToPlayerAgression - before.EnemyToPlayerAgression, 0.05f) << "no jumps";
        // A lone enemy starts with more than several do (its start node must outgrow a
        // player's full base); the start units ramp among the stages of each kind.
        const bool lone = row.EnemyCount == 1;
        if (auto it = lastOfKind.find(lone); it != lastOfKind.end()) {
            const auto& earlier = rows[it->second];
            EXPECT_GE(row.EnemyStartUnits, earlier.EnemyStartUnits);
            // The start units climb by a few units a level (against a player whose upgrades
            // grow with the level), never by a leap.
            const int gap = static_cast<int>(i - it->second);
            EXPECT_LE(row.EnemyStartUnits - earlier.EnemyStartUnits, 8 * gap) << "no jumps";
        }
        lastOfKind[lone] = i;
        if (lone) {
            ++loneRows;
            constexpr int c_full_base = 50;  // where a player's base stops growing
            EXPECT_GT(row.EnemyStartUnits + 10 - 4, c_full_base)
                << "a lone enemy's start node outgrows a player's full base";
        }
    }
    EXPECT_GT(loneRows, 0) << "some stages hold a lone enemy";
    ASSERT_TRUE(lastOfKind.count(false));
    EXPECT_GT(rows[lastOfKind[false]].EnemyStartUnits, rows[firstShared].EnemyStartUnits)
        << "the ramp climbs";
    EXPECT_GT(rows[played - 1].EnemyAgression, rows[3].EnemyAgression) << "the ramp climbs";
}

TEST(ShippedSkins, CatalogueIsCompleteAndPacksReferToIt) {
    const auto& c = Data().skins;
    EXPECT_GE(c.Flags.size(), 12u);
    EXPECT_GE(c.Hats.size(), 12u);
    EXPECT_GE(c.Faces.size(), 12u);
    EXPECT_GE(c.Packs.size(), 4u);
    ASSERT_TRUE(c.Neutral);
    std::set<int> packFlags;
    for (const auto& p : c.Packs) {
        EXPECT_GE(p.BodyPackSkin, 0);
        EXPECT_GE(p.HatPackSkin, 1) << p.File << ": the first hat is everyone's from the start";
        EXPECT_GE(p.FacePackSkin, 1) << p.File;
        packFlags.insert(p.BodyPackSkin);
    }
    EXPECT_EQ(packFlags.size(), c.Packs.size()) << "every pack its own flag";
}

TEST(ShippedSkins, FlagColoursStayApartFromEachOtherAndFromNeutral) {
    const auto& c = Data().skins;
    // Neutral is dereferenced in the loop, so the test has to stop here when it did not load.
    ASSERT_TRUE(c.Neutral);
    for (size_t a = 0; a < c.Flags.size(); ++a) {
        EXPECT_GE(ColorDistance(c.Flags[a].FractionColor, c.Neutral->Body.FractionColor), 0.2f)
            << c.Flags[a].File << " looks neutral";
        // Starting at a + 1 takes each pair once and never sets a flag against itself, where the
        // distance of 0 would fail. Twelve flags make 66 pairs.
        for (size_t b = a + 1; b < c.Flags.size(); ++b) {
            EXPECT_GE(ColorDistance(c.Flags[a].FractionColor, c.Flags[b].FractionColor), 0.2f)
                << c.Flags[a].File << " vs " << c.Flags[b].File;
        }
    }
}

TEST(ShippedSkins, PicturesAreValidSpritesPlacedOnTheBall) {
    const auto& c = Data().skins;
    // Reports renderer problems without stopping and hands back the bounds, so a faulty picture
    // can also show where it is misplaced.
    auto check = [](const nlohmann::json& sprite, const std::string& what) {
        EXPECT_EQ(RendererProblems(sprite, what), std::vector<std::string>{});
        return SpriteBounds(sprite);
    };
    for (const auto& f : c.Flags) {
        SpriteBox box = check(f.Flag, f.File);
        // The body is the ball of radius 5 (its outline may reach a little past it).
        EXPECT_NEAR(box.MinX, -5, 0.3f) << f.File;
        EXPECT_NEAR(box.MaxX, 5, 0.3f) << f.File;
        EXPECT_NEAR(box.MinY, -5, 0.3f) << f.File;
        EXPECT_NEAR(box.MaxY, 5, 0.3f) << f.File;
    }
    for (const auto& h : c.Hats) {
        SpriteBox box = check(h.Hat, h.File);
        EXPECT_GT(box.MaxY, 6) << h.File << " sits on top of the ball";
        EXPECT_GT(box.MinY, 2.5f) << h.File << " leaves the face free";
        // The farther reach of the two sides from the ball's centre line: a box from -7 to 6 gives
        // 7 and passes.
        EXPECT_LT(std::max(-box.MinX, box.MaxX), 8) << h.File;
    }
    for (const auto& f : c.Faces) {
        for (const auto* part : {&f.Eye, &f.Mouth}) {
            SpriteBox box = check(*part, f.File);
            // Fatal because an empty box has no extents worth comparing. Hats and flags need no
            // such check of their own, as the bounds they must reach are tested directly.
            ASSERT_FALSE(box.Empty()) << f.File;
            // The farthest side of the box in any direction; 4.6 leaves 0.4 to the edge of a ball
            // of radius 5.
            EXPECT_LT(std::max({-box.MinX, box.MaxX, -box.MinY, box.MaxY}), 4.6f)
                << f.File << " stays on the ball";
        }
    }
    for (const auto& p : c.Packs) {
        // A cover is not worn on the ball, so its bounds are ignored and only the renderer's
        // verdict counts.
        check(p.Cover, p.File);
    }
    check(c.Neutral->Body.Flag, "neutral flag");
    check(c.Neutral->Face.Eye, "neutral eye");
}

TEST(ShippedStages, EveryRegionBuildsAsARendererSprite) {
    for (const StageData& s : Data().stages) {
        for (size_t i = 0; i < s.States.size(); ++i) {
            // Made as an array from the start, so each push_back adds an [x, y] pair and a polygon
            // without points would reach the renderer as an empty list rather than null.
            nlohmann::json points = nlohmann::json::array();
            for (auto p : s.States[i].Polygon) {
                points.push_back({p.x, p.y});
            }
            // The brace levels matter: shapes has to be an array holding one object with polygon
            // and fill, and with one level fewer it would be that object itself.
            nlohmann::json sprite = {{"shapes", {{{"polygon", points}, {"fill", "#FFFFFF"}}}}};
            const std::string name = s.File + " state " + std::to_string(i);
            EXPECT_EQ(RendererProblems(sprite, name), std::vector<std::string>{});
        }
    }
}

namespace {

// What a player makes of a map's outline in a thumbnail: how many islands, how many lagoons,
// and how much of its convex hull the land fills (a crescent or a body with long arms fills
// little, a round island most).
struct Silhouette {
    int islands = 0;
    int lagoons = 0;
    double solidity = 0;
};

double Cross(Corner o, Corner a, Corner b) {
    return static_cast<double>(a.first - o.first) * static_cast<double>(b.second - o.second) -
           static_cast<double>(a.second - o.second) * static_cast<double>(b.first - o.first);
}

double CornerArea(const std::vector<Corner>& poly) {
    double twice = 0;
    for (size_t k = 0; k < poly.size(); ++k) {
        twice += Cross({0, 0}, poly[k], poly[(k + 1) % poly.size()]);
    }
    return std::fabs(twice) / 2;
}

Silhouette SilhouetteOf(const StageData& s) {
    // Islands: states joined through shared edges. Coast loops: edges of one state only, joined
    // at their corners; every loop past one per island rings a lagoon.
    std::map<std::pair<Corner, Corner>, std::vector<int>> edges;
    std::vector<Corner> all;
    double land = 0;
    for (size_t k = 0; k < s.States.size(); ++k) {
        std::vector<Corner> o;
        for (auto p : WorldOutline(s.States[k])) {
            o.push_back(ToCorner(p));
        }
        land += CornerArea(o);
        all.insert(all.end(), o.begin(), o.end());
        for (size_t e = 0; e < o.size(); ++e) {
            Corner a = o[e], b = o[(e + 1) % o.size()];
            edges[{std::min(a, b), std::max(a, b)}].push_back(static_cast<int>(k));
        }
    }
    std::vector<int> up(s.States.size());
    for (size_t k = 0; k < up.size(); ++k) {
        up[k] = static_cast<int>(k);
    }
    auto root = [&](int k) {
        while (up[k] != k) {
            k = up[k];
        }
        return k;
    };
    std::map<Corner, Corner> coastUp;
    auto coastRoot = [&](Corner c) {
        while (coastUp.at(c) != c) {
            c = coastUp.at(c);
        }
        return c;
    };
    for (const auto& [edge, owners] : edges) {
        if (owners.size() == 2) {
            up[root(owners[0])] = root(owners[1]);
            continue;
        }
        coastUp.emplace(edge.first, edge.first);
        coastUp.emplace(edge.second, edge.second);
        coastUp[coastRoot(edge.first)] = coastRoot(edge.second);
    }
    Silhouette out;
    for (size_t k = 0; k < up.size(); ++k) {
        out.islands += root(static_cast<int>(k)) == static_cast<int>(k);
    }
    int loops = 0;
    for (const auto& [corner, parent] : coastUp) {
        loops += corner == parent;
    }
    out.lagoons = loops - out.islands;
    // The convex hull of every corner (Andrew's monotone chain).
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    std::vector<Corner> hull;
    for (int pass = 0; pass < 2; ++pass) {
        const size_t base = hull.size();
        for (size_t n = 0; n < all.size(); ++n) {
            Corner p = pass == 0 ? all[n] : all[all.size() - 1 - n];
            while (hull.size() >= base + 2 && Cross(hull[hull.size() - 2], hull.back(), p) <= 0) {
                hull.pop_back();
            }
            hull.push_back(p);
        }
        hull.pop_back();
    }
    out.solidity = land / CornerArea(hull);
    return out;
}

// The family a player sees in the silhouette.
std::string FamilyOf(const Silhouette& s) {
    if (s.lagoons > 0) {
        return "ring";
    }
    if (s.islands >= 4) {
        return "archipelago";
    }
    if (s.islands >= 2) {
        return "chain";
    }
    return s.solidity < 0.72 ? "bent" : "island";
}

}  // namespace

// On a phone a set whose maps are all single round islands reads as one blob twenty times:
// every set of twenty mixes at least three families of outline, and no family takes more than
// half of a set.
TEST(ShippedStages, EverySetMixesOutlinesThatReadApartInAThumbnail) {
    const auto& stages = Data().stages;
    std::set<std::string> everywhere;
    for (size_t from = 0; from + 20 <= stages.size(); from += 20) {
        SCOPED_TRACE("stages " + std::to_string(from + 1) + "-" + std::to_string(from + 20));
        std::map<std::string, int> families;
        for (size_t i = from; i < from + 20; ++i) {
            const Silhouette s = SilhouetteOf(stages[i]);
            ASSERT_GE(s.islands, 1) << stages[i].File;
            ASSERT_GE(s.lagoons, 0) << stages[i].File << ": fewer coast loops than islands";
            ++families[FamilyOf(s)];
            everywhere.insert(FamilyOf(s));
        }
        EXPECT_GE(families.size(), 3u);
        for (const auto& [family, count] : families) {
            EXPECT_LE(count, 10) << family;
        }
    }
    EXPECT_EQ(everywhere,
              (std::set<std::string>{"archipelago", "bent", "chain", "island", "ring"}));
}
