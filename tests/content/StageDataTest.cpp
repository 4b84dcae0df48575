// The stage loader against small broken fixtures and the outline geometry it relies on.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "battle/StageData.h"

namespace {

// Drives stage loading at two levels: a whole fixture folder read from disk, and single JSON
// documents built in memory and parsed under an invented file name. Each loading test gives its
// own log to the loader and judges it by the stages that come back and, in most tests, by the
// captured log lines. Message texts are compared in full, so a change of wording in the loader
// must be made here too. The folder tests share one set of fixtures, in which exactly one file is
// good. The geometry helpers are called directly with small hand-made outlines.
const std::string c_fixtures = std::string(BLOBLANDS_TEST_FIXTURES) + "/stages";

// A log with echo off, one for each test or block, so that counts from one load can't leak into
// another. A LogCapture on it still receives lines, which the counts below depend on. Declare it
// before the capture, which is built from its log.
struct Quiet {
    bl::Log log;
    Quiet() { log.SetEcho(false); }
};

}  // namespace

// Loads the folder once and matches the rows against that single log. Every broken fixture needs a
// row here, and a second good fixture would break the size check.
TEST(StageData, BrokenStagesAreReportedWithFileAndFieldAndSkipped) {
    struct Case {
        // Appears just in the failure text; the match itself goes by the message, which already
        // carries the file name.
        const char* file;
        const char* message;
    };
    // The index in a message is part of the match, so a fixture must keep its fault at that very
    // state or point. An overlap is reported once for the pair, under the lower index: States[1]
    // overlaps States[2], with no second line for States[2].
    const std::vector<Case> cases = {
        {"broken_json.json", "stages/broken_json.json: (root): not valid JSON"},
        {"missing_screen_size.json",
         "stages/missing_screen_size.json: ScreenSize: missing; stage skipped"},
        {"zero_screen_size.json",
         "stages/zero_screen_size.json: ScreenSize: must be a number above 0: half the visible "
         "height, world units; stage skipped"},
        {"two_states.json",
         "stages/two_states.json: States: must be a list of at least 3 states; stage skipped"},
        {"states_not_array.json",
         "stages/states_not_array.json: States: must be a list of at least 3 states; stage "
         "skipped"},
        {"start_out_of_range.json",
         "stages/start_out_of_range.json: FractionPosition[1]: state index 5 out of range; "
         "stage skipped"},
        {"start_negative.json",
         "stages/start_negative.json: FractionPosition[1]: must be a state index, a whole "
         "number from 0; stage skipped"},
        {"starts_fill_every_state.json",
         "stages/starts_fill_every_state.json: FractionPosition: needs fewer start positions "
         "than states; stage skipped"},
        {"bowtie.json", "stages/bowtie.json: States[1].polygon: self-intersecting; stage skipped"},
        {"crossing_edge.json",
         "stages/crossing_edge.json: States[1].polygon: self-intersecting; stage skipped"},
        {"flat_polygon.json",
         "stages/flat_polygon.json: States[0].polygon: degenerate (no area); stage skipped"},
        {"two_point_polygon.json",
         "stages/two_point_polygon.json: States[2].polygon: must be an outline of at least 3 "
         "points, relative to the position; stage skipped"},
        {"repeated_point.json",
         "stages/repeated_point.json: States[1].polygon: repeated point at 1; stage skipped"},
        {"position_outside.json",
         "stages/position_outside.json: States[0].polygon: does not contain the state's "
         "position; stage skipped"},
        {"text_coordinate.json",
         "stages/text_coordinate.json: States[0].polygon[1]: must be a point [x, y]; stage "
         "skipped"},
        {"infinite_position.json",
         "stages/infinite_position.json: States[1].position: not a finite number; stage "
         "skipped"},
        {"huge_coordinate.json",
         "stages/huge_coordinate.json: States[1].polygon[1]: beyond ±1000; stage skipped"},
        {"huge_screen_size.json",
         "stages/huge_screen_size.json: ScreenSize: beyond ±1000; stage skipped"},
        {"overlapping_states.json",
         "stages/overlapping_states.json: States[1]: overlaps States[2]; stage skipped"},
        {"state_inside_state.json",
         "stages/state_inside_state.json: States[0]: overlaps States[1]; stage skipped"},
        {"same_position.json",
         "stages/same_position.json: States[0]: overlaps States[2]; stage skipped"},
        {"land_not_colour.json",
         "stages/land_not_colour.json: Land: must be an opaque colour \"#RRGGBB\": the colour "
         "of the regions nobody owns; stage skipped"},
        {"land_list.json",
         "stages/land_list.json: Land: must be an opaque colour \"#RRGGBB\": the colour of the "
         "regions nobody owns; stage skipped"},
        {"land_translucent.json",
         "stages/land_translucent.json: Land: must be an opaque colour \"#RRGGBB\": the colour "
         "of the regions nobody owns; stage skipped"},
    };
    Quiet q;
    bl::LogCapture capture(q.log);
    auto stages = LoadStages(c_fixtures, q.log);

    ASSERT_EQ(stages.size(), 1u) << "only the good fixture loads";
    EXPECT_EQ(stages[0].File, "stages/00_good.json");
    // With one match per row below, this total proves that no fixture logs a second error and that
    // the good one logs none.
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
    // The values are indexes into States: two starts among three states, which keeps the rule that
    // at least one state is left without a start.
    EXPECT_EQ(s.FractionPosition, (std::vector<int>{0, 2}));
    ASSERT_EQ(s.States.size(), 3u);
    EXPECT_EQ(s.States[2].Position, bl::Vec2(2, 0));
    EXPECT_EQ(s.States[2].Polygon.size(), 4u);
    EXPECT_TRUE(s.Backdrop.empty());
    EXPECT_EQ(s.Land, bl::Color::FromHex("#C8B48A"));
}

TEST(StageData, MissingOptionalFieldsTakeTheRecordDefaults) {
    // The smallest stage that passes: three states, one start. Each triangle reaches 1 to either
    // side of its position, so they cover x -1 to 1, 4 to 6 and 8 to 10 and don't overlap.
    auto json = nlohmann::json::parse(R"({"ScreenSize": 2, "CamaraPos": [0, 0, -10],
        "FractionPosition": [0],
        "States": [{"position": [0, 0], "polygon": [[-1, -1], [1, -1], [0, 1]]},
                   {"position": [5, 0], "polygon": [[-1, -1], [1, -1], [0, 1]]},
                   {"position": [9, 0], "polygon": [[-1, -1], [1, -1], [0, 1]]}]})");
    Quiet q;
    bl::LogCapture capture(q.log);
    auto stage = ParseStage(json, "x.json", q.log);
    ASSERT_TRUE(stage);
    // Leaving out an optional field is no fault, so not even a warning is logged.
    EXPECT_TRUE(capture.Lines().empty());
    EXPECT_EQ(stage->MapScale, bl::Vec3(3, 3, 3));
    EXPECT_EQ(stage->CamaraAngle, bl::Vec3(0, 0, 0));
    EXPECT_FALSE(stage->Land) << "no land colour: neutral regions keep the neutral outfit's";
}

// Every fault the schema finds in a stage is named once in the one wording; what the loader
// accepted before (a backdrop shape the sprite parser checks later, a bad "$schema") still
// loads.
TEST(StageData, ACorruptStageNamesEveryFaultInOneWordingAndWhatItNeverReadKeepsItIn) {
    // A fragment without the outer braces: each block below puts its own fields and a comma before
    // it and closes the object after it. The states are valid, so every reported fault comes from
    // those fields.
    const std::string states = R"("States": [
        {"position": [0, 0], "polygon": [[-1, -1], [1, -1], [0, 1]]},
        {"position": [5, 0], "polygon": [[-1, -1], [1, -1], [0, 1]]},
        {"position": [9, 0], "polygon": [[-1, -1], [1, -1], [0, 1]]}])";
    {
        Quiet q;
        bl::LogCapture capture(q.log);
        auto json = nlohmann::json::parse(R"({"ScreenSize": "big", "CamaraPos": [0, 0],
            "FractionPosition": [0, -1], "Backdrop": {"shapes": 4}, )" +
                                          states + "}");
        EXPECT_FALSE(ParseStage(json, "stages/bad.json", q.log));
        // Compared by position, so the order counts. It is the sorted key order in which
        // nlohmann::json holds an object, not the order of the text above, where ScreenSize comes
        // first.
        const std::vector<std::string> want = {
            "stages/bad.json: Backdrop.shapes: must be a list of shapes; stage skipped",
            "stages/bad.json: CamaraPos: must be a vector [x, y, z]; stage skipped",
            "stages/bad.json: FractionPosition[1]: must be a state index, a whole number from 0; "
            "stage skipped",
            "stages/bad.json: ScreenSize: must be a number above 0: half the visible height, "
            "world units; stage skipped",
        };
        // Stops the test on a mismatch, since the loop indexes the captured lines by the size of
        // the expected list.
        ASSERT_EQ(capture.Lines().size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(capture.Lines()[i].level, bl::LogLevel::Error);
            EXPECT_EQ(capture.Lines()[i].text, want[i]);
        }
    }
    {
        Quiet q;
        bl::LogCapture capture(q.log);
        // The shapes are a list, which is enough here, although one is a circle with no measures
        // and the other a bare number.
        auto json = nlohmann::json::parse(R"({"$schema": 7, "ScreenSize": 2,
            "CamaraPos": [0, 0, -10], "FractionPosition": [0],
            "Backdrop": {"shapes": [{"type": "circle"}, 7]}, )" +
                                          states + "}");
        auto stage = ParseStage(json, "stages/odd_backdrop.json", q.log);
        ASSERT_TRUE(stage);
        // The backdrop is handed on unchanged, odd shapes included.
        EXPECT_EQ(stage->Backdrop, json["Backdrop"]);
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].level, bl::LogLevel::Warning);
        EXPECT_EQ(capture.Lines()[0].text,
                  "stages/odd_backdrop.json: $schema: must be the path of "
                  "this file's schema, a text; ignored");
    }
}

TEST(StageData, MissingFolderIsAnErrorNotACrash) {
    Quiet q;
    bl::LogCapture capture(q.log);
    auto stages = LoadStages(c_fixtures + "/no_such_folder", q.log);
    EXPECT_TRUE(stages.empty());
    // One error for the folder itself, and an empty list instead of an exception.
    EXPECT_EQ(capture.Count(bl::LogLevel::Error), 1);
}

TEST(StageData, OutlineGeometry) {
    struct Case {
        const char* name;
        std::vector<bl::Vec2> polygon;
        bool selfIntersecting;
    };
    // The bowtie's edges cross at (0.5, 0.5). The last three touch without a plain crossing: the
    // spike runs back along its first edge, the corner (1, 0) lies on the edge from (0, 0) to (2,
    // 0), and the figure eight passes through (1, 1) twice.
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
    // The same square with its points in reverse order: the size stays 2 x 2 = 4 and the sign
    // flips with the winding.
    EXPECT_FLOAT_EQ(SignedArea({ccwSquare.rbegin(), ccwSquare.rend()}), -4);
    EXPECT_TRUE(ContainsPoint(ccwSquare, {1, 1}));
    EXPECT_FALSE(ContainsPoint(ccwSquare, {3, 1}));
    // The point lies within the arrow's bounding box, but at y = 1 the outline spans just x 1 to
    // 2, so a box test would wrongly accept 0.5.
    EXPECT_FALSE(ContainsPoint({{0, 0}, {2, 1}, {0, 2}, {1, 1}}, {0.5f, 1}))
        << "the notch of a concave outline is outside";
}

TEST(StageData, HugeOutlinesAreRefusedBeforeTheCostlyChecks) {
    // Builds an outline that is valid apart from its point count. Radius 0.4 keeps neighbours one
    // unit apart from overlapping, and stopping before i reaches the count avoids repeating the
    // first point.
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
    // The first row is one point over the limit for a single outline. In the second each outline
    // is within that limit, but the sum isn't: eight states make 16000 points, and the ninth
    // brings 18000, past 16384, so States[8] is named.
    const std::vector<Case> cases = {
        {3, c_max_polygon_points + 1,
         "big.json: States[0].polygon: more than 2048 points; stage skipped"},
        {9, 2000,
         "big.json: States[8].polygon: the stage has more than 16384 points; stage "
         "skipped"},
    };
    for (const auto& c : cases) {
        // nlohmann::json turns a braced list into an object when every element is a pair that
        // starts with a string; lists of numbers such as {0} become arrays.
        nlohmann::json stage = {{"ScreenSize", 5},
                                {"CamaraPos", {0, 0, -10}},
                                {"FractionPosition", {0}},
                                {"States", nlohmann::json::array()}};
        for (int i = 0; i < c.states; ++i) {
            stage["States"].push_back({{"position", {i, 0}}, {"polygon", circle(c.pointsEach)}});
        }
        Quiet q;
        bl::LogCapture capture(q.log);
        EXPECT_FALSE(ParseStage(stage, "big.json", q.log));
        // In the first row all three outlines are too long, yet one line is expected: parsing ends
        // at the first one over the limit.
        ASSERT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(capture.Lines()[0].text, c.message);
    }
}
