// The stage loader against small broken fixtures and the outline geometry it relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/StageData.h"

namespace {

const std::string c_fixtures = std::string(BLOBLANDS_TEST_FIXTURES) + "/stages";

struct Quiet {
    bl::Log log;
    Quiet() { log.SetEcho(false); }
};

}  // namespace

TEST(StageData, BrokenStagesAreReportedWithFileAndFieldAndSkipped) {
    struct Case {
        const char* file;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"broken_json.json", "stages/broken_json.json: (root): not valid JSON"},
        {"missing_screen_size.json", "stages/missing_screen_size.json: ScreenSize: missing"},
        {"zero_screen_size.json", "stages/zero_screen_size.json: ScreenSize: must be above 0"},
        {"two_states.json", "stages/two_states.json: States: needs at least 3 states"},
        {"states_not_array.json", "stages/states_not_array.json: States: expected an array"},
        {"start_out_of_range.json",
         "stages/start_out_of_range.json: FractionPosition[1]: state index 5 out of range"},
        {"start_negative.json",
         "stages/start_negative.json: FractionPosition[1]: state index -1 out of range"},
        {"starts_fill_every_state.json",
         "stages/starts_fill_every_state.json: FractionPosition: needs fewer start positions "
         "than states"},
        {"bowtie.json", "stages/bowtie.json: States[1].polygon: self-intersecting"},
        {"crossing_edge.json", "stages/crossing_edge.json: States[1].polygon: self-intersecting"},
        {"flat_polygon.json", "stages/flat_polygon.json: States[0].polygon: degenerate (no area)"},
        {"two_point_polygon.json",
         "stages/two_point_polygon.json: States[2].polygon: needs at least 3 points"},
        {"repeated_point.json",
         "stages/repeated_point.json: States[1].polygon: repeated point at 1"},
        {"position_outside.json",
         "stages/position_outside.json: States[0].polygon: does not contain the state's "
         "position"},
        {"text_coordinate.json",
         "stages/text_coordinate.json: States[0].polygon[1]: expected a number"},
        {"infinite_position.json",
         "stages/infinite_position.json: States[1].position: not a finite number"},
        {"huge_coordinate.json", "stages/huge_coordinate.json: States[1].polygon[1]: beyond ±1000"},
        {"huge_screen_size.json", "stages/huge_screen_size.json: ScreenSize: beyond ±1000"},
        {"overlapping_states.json",
         "stages/overlapping_states.json: States[1]: overlaps States[2]"},
        {"state_inside_state.json",
         "stages/state_inside_state.json: States[0]: overlaps States[1]"},
        {"same_position.json", "stages/same_position.json: States[0]: overlaps States[2]"},
        {"land_not_colour.json",
         "stages/land_not_colour.json: Land: expected a colour \"#RRGGBB\""},
        {"land_list.json", "stages/land_list.json: Land: expected a colour \"#RRGGBB\""},
        {"land_translucent.json",
         "stages/land_translucent.json: Land: must be opaque: the sea would show through the "
         "regions"},
    };
    Quiet q;
    bl::LogCapture capture(q.log);
    auto stages = LoadStages(c_fixtures, q.log);

    ASSERT_EQ(stages.size(), 1u) << "only the good fixture loads";
    EXPECT_EQ(stages[0].File, "stages/00_good.json");
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), static_cast<int>(cases.size()));
    for (const auto& c : cases) {
        EXPECT_EQ(capture.Count(c.message), 1) << c.file << " should report: " << c.message;
    }
}

TEST(StageData, GoodStageKeepsEveryField) {
    Quiet q;
    auto stages = LoadStages(c_fixtures, q.log);
    ASSERT_FALSE(stages.empty());
    const StageData& s = stages[0];
    EXPECT_FLOAT_EQ(s.ScreenSize, 3);
    EXPECT_EQ(s.CamaraPos, bl::Vec3(1, 0, -10));
    EXPECT_EQ(s.MapScale, bl::Vec3(1, 1, 1));
    EXPECT_EQ(s.FractionPosition, (std::vector<int>{0, 2}));
    ASSERT_EQ(s.States.size(), 3u);
    EXPECT_EQ(s.States[2].Position, bl::Vec2(2, 0));
    EXPECT_EQ(s.States[2].Polygon.size(), 4u);
    EXPECT_TRUE(s.Backdrop.empty());
    EXPECT_EQ(s.Land, bl::Color::FromHex("#C8B48A"));
}

TEST(StageData, MissingOptionalFieldsTakeTheRecordDefaults) {
    auto json = nlohmann::json::parse(R"({"ScreenSize": 2, "CamaraPos": [0, 0, -10],
        "FractionPosition": [0],
        "States": [{"position": [0, 0], "polygon": [[-1, -1], [1, -1], [0, 1]]},
                   {"position": [5, 0], "polygon": [[-1, -1], [1, -1], [0, 1]]},
                   {"position": [9, 0], "polygon": [[-1, -1], [1, -1], [0, 1]]}]})");
    std::string error;
    auto stage = ParseStage(json, "x.json", error);
    ASSERT_TRUE(stage) << error;
    EXPECT_EQ(stage->MapScale, bl::Vec3(3, 3, 3));
    EXPECT_EQ(stage->CamaraAngle, bl::Vec3(0, 0, 0));
    EXPECT_FALSE(stage->Land) << "no land colour: neutral regions keep the neutral outfit's";
}

TEST(StageData, MissingFolderIsAnErrorNotACrash) {
    Quiet q;
    bl::LogCapture capture(q.log);
    auto stages = LoadStages(c_fixtures + "/no_such_folder", q.log);
    EXPECT_TRUE(stages.empty());
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 1);
}

TEST(StageData, OutlineGeometry) {
    struct Case {
        const char* name;
        std::vector<bl::Vec2> polygon;
        bool selfIntersecting;
    };
    const std::vector<Case> cases = {
        {"triangle", {{0, 0}, {1, 0}, {0, 1}}, false},
        {"concave arrow", {{0, 0}, {2, 1}, {0, 2}, {1, 1}}, false},
        {"bowtie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, true},
        {"spike folding back on its edge", {{0, 0}, {2, 0}, {1, 0}, {1, 1}}, true},
        {"corner touching another edge", {{0, 0}, {2, 0}, {2, 2}, {1, 0}, {0, 2}}, true},
        {"figure eight through a shared corner",
         {{0, 0}, {1, 1}, {2, 0}, {2, 2}, {1, 1}, {0, 2}},
         true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSelfIntersecting(c.polygon), c.selfIntersecting) << c.name;
    }
    const std::vector<bl::Vec2> ccwSquare = {{0, 0}, {2, 0}, {2, 2}, {0, 2}};
    EXPECT_FLOAT_EQ(SignedArea(ccwSquare), 4);
    EXPECT_FLOAT_EQ(SignedArea({ccwSquare.rbegin(), ccwSquare.rend()}), -4);
    EXPECT_TRUE(ContainsPoint(ccwSquare, {1, 1}));
    EXPECT_FALSE(ContainsPoint(ccwSquare, {3, 1}));
    EXPECT_FALSE(ContainsPoint({{0, 0}, {2, 1}, {0, 2}, {1, 1}}, {0.5f, 1}))
        << "the notch of a concave outline is outside";
}

TEST(StageData, HugeOutlinesAreRefusedBeforeTheCostlyChecks) {
    auto circle = [](int points) {
        nlohmann::json poly = nlohmann::json::array();
        for (int i = 0; i < points; ++i) {
            double a = 2 * 3.14159265358979 * i / points;
            poly.push_back({0.4 * std::cos(a), 0.4 * std::sin(a)});
        }
        return poly;
    };
    struct Case {
        int states, pointsEach;
        const char* message;
    };
    const std::vector<Case> cases = {
        {3, c_max_polygon_points + 1, "big.json: States[0].polygon: more than 2048 points"},
        {9, 2000, "big.json: States[8].polygon: the stage has more than 16384 points"},
    };
    for (const auto& c : cases) {
        nlohmann::json stage = {{"ScreenSize", 5},
                                {"CamaraPos", {0, 0, -10}},
                                {"FractionPosition", {0}},
                                {"States", nlohmann::json::array()}};
        for (int i = 0; i < c.states; ++i) {
            stage["States"].push_back({{"position", {i, 0}}, {"polygon", circle(c.pointsEach)}});
        }
        std::string error;
        EXPECT_FALSE(ParseStage(stage, "big.json", error));
        EXPECT_EQ(error, c.message);
    }
}
