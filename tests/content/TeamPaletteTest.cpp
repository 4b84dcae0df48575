// The colour-blind team palette in data/battle.json: every pair of team colours in use (the
// neutral grey included) stays at least Delta E 20 apart (CIE 1976, in CIELAB under D65) for
// normal vision and under the simulations of protanopia, deuteranopia and tritanopia by
// Machado, Oliveira and Fernandes (2009, severity 1, applied to linear sRGB). The land colour
// of each stage, which neutral regions wear in both looks, stands as far from every team.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "battle/BattleSettings.h"
#include "battle/StageData.h"
#include "platform/base/Log.h"
#include "skins/SkinData.h"

namespace {

using Matrix = std::array<std::array<double, 3>, 3>;

struct Vision {
    const char* name;
    Matrix m;
};

const std::vector<Vision> c_visions = {
    {"normal", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia",
     {{{0.152286, 1.052583, -0.204868},
       {0.114503, 0.786281, 0.099216},
       {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia",
     {{{0.367322, 0.860646, -0.227968},
       {0.280085, 0.672501, 0.047413},
       {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia",
     {{{1.255528, -0.076749, -0.178779},
       {-0.078411, 0.930809, 0.147602},
       {0.004733, 0.691367, 0.303900}}}},
};

double Linear(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::array<double, 3> Lab(bl::Color colour, const Matrix& m) {
    std::array<double, 3> lin{Linear(colour.r), Linear(colour.g), Linear(colour.b)};
    std::array<double, 3> rgb{};
    for (int i = 0; i < 3; ++i) {
        double v = m[i][0] * lin[0] + m[i][1] * lin[1] + m[i][2] * lin[2];
        rgb[i] = std::clamp(v, 0.0, 1.0);
    }
    double x = (0.4124564 * rgb[0] + 0.3575761 * rgb[1] + 0.1804375 * rgb[2]) / 0.95047;
    double y = 0.2126729 * rgb[0] + 0.7151522 * rgb[1] + 0.0721750 * rgb[2];
    double z = (0.0193339 * rgb[0] + 0.1191920 * rgb[1] + 0.9503041 * rgb[2]) / 1.08883;
    auto f = [](double t) {
        return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116;
    };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double DeltaE(bl::Color a, bl::Color b, const Matrix& m) {
    auto p = Lab(a, m);
    auto q = Lab(b, m);
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

bl::Color Hex(const char* hex) {
    return *bl::Color::FromHex(hex);
}

}  // namespace

// The measure itself, on the flag colours that players found too alike: it must tell the pairs
// that collapse for colour-blind eyes from those that do not.
TEST(TeamPalette, TheSimulationFindsTheFlagPairsThatColourBlindPlayersCannotTellApart) {
    struct Case {
        const char* a;
        const char* b;
        std::size_t vision;
        double low, high;
    };
    for (Case c : std::vector<Case>{
             {"#CC79A7", "#44AA99", 2, 3, 6},        // orchid and teal, deuteranopia
             {"#44AA99", "#BBBBBB", 1, 8, 14},       // teal and the neutral grey, protanopia
             {"#CC79A7", "#44AA99", 0, 40, 80},      // the same two, normal vision
             {"#FFFFFF", "#000000", 3, 99, 101}}) {  // white and black stay L 100 apart
        SCOPED_TRACE(std::string(c.a) + " " + c.b + " " + c_visions[c.vision].name);
        double d = DeltaE(Hex(c.a), Hex(c.b), c_visions[c.vision].m);
        EXPECT_GE(d, c.low);
        EXPECT_LE(d, c.high);
    }
}

TEST(TeamPalette, EveryPairOfTheShippedPaletteStaysApartForEveryKindOfVision) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    BattleSettings s = BattleSettings::Load(std::string(BLOBLANDS_DATA) + "/battle.json", log);
    std::vector<StageData> stages = LoadStages(std::string(BLOBLANDS_DATA) + "/stages", log);
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 0);
    std::vector<bl::Color> teams{s.PaletteNeutral};
    teams.insert(teams.end(), s.PaletteFractions.begin(), s.PaletteFractions.end());
    // Every fraction of the most crowded stage has a colour of its own: past the list, a team
    // keeps its flag's colour, which may be one that colour-blind eyes mix up with another.
    std::size_t mostFractions = 0;
    for (const StageData& stage : stages) {
        mostFractions = std::max(mostFractions, stage.FractionPosition.size());
    }
    ASSERT_GE(mostFractions, 2u);
    ASSERT_GE(s.PaletteFractions.size(), mostFractions);
    for (std::size_t i = 0; i < teams.size(); ++i) {
        for (std::size_t j = i + 1; j < teams.size(); ++j) {
            for (const Vision& v : c_visions) {
                SCOPED_TRACE(teams[i].ToHex() + " " + teams[j].ToHex() + " " + v.name);
                EXPECT_GE(DeltaE(teams[i], teams[j], v.m), 20.0);
            }
        }
    }
}

// Neutral regions wear the stage's land in both looks, so owned regions must stand out from it:
// in the plain look from every flag a fraction may wear (Delta E 30 for normal vision; the
// neutral grey keeps 36, and the plain flags promise no more), in the colour-blind look from
// every palette colour for every kind of vision.
TEST(TeamPalette, EveryStagesLandStandsApartFromEveryTeamColour) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    BattleSettings s = BattleSettings::Load(std::string(BLOBLANDS_DATA) + "/battle.json", log);
    SkinCatalogData skins = LoadSkinCatalog(std::string(BLOBLANDS_DATA) + "/Resources/Skins", log);
    std::vector<StageData> stages = LoadStages(std::string(BLOBLANDS_DATA) + "/stages", log);
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 0);
    ASSERT_FALSE(skins.Flags.empty());
    ASSERT_FALSE(stages.empty());
    const Vision& normal = c_visions[0];
    for (const StageData& stage : stages) {
        if (!stage.Land) {
            continue;
        }
        for (const BodySkinData& flag : skins.Flags) {
            SCOPED_TRACE(stage.File + " " + stage.Land->ToHex() + " " + flag.File);
            EXPECT_GE(DeltaE(*stage.Land, flag.FractionColor, normal.m), 30.0);
        }
        for (bl::Color team : s.PaletteFractions) {
            for (const Vision& v : c_visions) {
                SCOPED_TRACE(stage.File + " " + stage.Land->ToHex() + " " + team.ToHex() + " " +
                             v.name);
                EXPECT_GE(DeltaE(*stage.Land, team, v.m), 20.0);
            }
        }
    }
}

// Each set of twenty stages has a sea of its own: a player who reaches a new set sees at once
// that the place changed. Both ends of the sea's gradient (the first backdrop shape: the top
// colour and the bottom one) stay Delta E 15 (CIE 1976, normal vision) from the same end of
// every other set's sea, and every stage of a set wears its set's sea.
TEST(TeamPalette, EverySetsSeaStandsApartFromEveryOtherSetsSea) {
    bl::Log log;
    log.SetEcho(false);
    bl::LogCapture capture(log);
    std::vector<StageData> stages = LoadStages(std::string(BLOBLANDS_DATA) + "/stages", log);
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 0);
    constexpr std::size_t c_set_size = 20;
    ASSERT_GE(stages.size(), 2 * c_set_size);
    struct Sea {
        std::string file;
        bl::Color top, bottom;
    };
    auto seaOf = [](const StageData& stage) -> std::optional<Sea> {
        const nlohmann::json& shapes = stage.Backdrop.is_object()
                                           ? stage.Backdrop.value("shapes", nlohmann::json())
                                           : nlohmann::json();
        if (!shapes.is_array() || shapes.empty()) {
            return std::nullopt;
        }
        const nlohmann::json& water = shapes[0];
        if (!water.contains("fill") || !water.contains("gradient") || !water["fill"].is_string() ||
            !water["gradient"].value("to", nlohmann::json()).is_string()) {
            return std::nullopt;
        }
        auto top = bl::Color::FromHex(water["fill"].get<std::string>());
        auto bottom = bl::Color::FromHex(water["gradient"]["to"].get<std::string>());
        if (!top || !bottom) {
            return std::nullopt;
        }
        return Sea{stage.File, *top, *bottom};
    };
    std::vector<Sea> sets;
    for (std::size_t i = 0; i < stages.size(); ++i) {
        std::optional<Sea> sea = seaOf(stages[i]);
        ASSERT_TRUE(sea) << stages[i].File << ": the backdrop starts with the sea's gradient";
        if (i % c_set_size == 0) {
            sets.push_back(*sea);
        } else {
            EXPECT_EQ(sea->top, sets.back().top) << sea->file << " wears its set's sea";
            EXPECT_EQ(sea->bottom, sets.back().bottom) << sea->file << " wears its set's sea";
        }
    }
    const Vision& normal = c_visions[0];
    for (std::size_t a = 0; a < sets.size(); ++a) {
        for (std::size_t b = a + 1; b < sets.size(); ++b) {
            SCOPED_TRACE(sets[a].file + " " + sets[b].file);
            EXPECT_GE(DeltaE(sets[a].top, sets[b].top, normal.m), 15.0);
            EXPECT_GE(DeltaE(sets[a].bottom, sets[b].bottom, normal.m), 15.0);
        }
    }
}
