/*
 * Builds sprites from JSON shapes, from files and through the direct builders, then checks the
 * triangles, the log lines and the placed batches that result. Geometry is judged mostly by summed
 * triangle area and by bounds, so a different but equally correct triangulation still passes
 * unless a triangle count is pinned. Fringe vertices get their offset only when AppendTo places a
 * sprite, so the body checks leave them out. The tests share a fixture with a captured log, since
 * a rejected shape must show up both as an empty sprite and as a message.
 */
#include "platform/render/Sprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <numbers>

#include "platform/base/Log.h"

namespace bl {
namespace {

using nlohmann::json;

// Half the absolute cross product of two sides: (0,0), (4,0), (0,3) gives 12 / 2 = 6. Dropping the
// sign makes the winding irrelevant, so triangles wound in opposite ways add up instead of
// cancelling.
float TriangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

// Area covered by the sprite's triangles in sprite space (fringes have none there).
float CoveredArea(const Sprite& s) {
    // Overlapping triangles are counted twice, so the sum matches the shape's area only if they
    // neither overlap nor leave gaps.
    float area = 0;
    const auto& v = s.Vertices();
    const auto& idx = s.Indices();
    // Testing i + 2 keeps the loop inside the list and lets an empty sprite give 0.
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        area += TriangleArea(v[idx[i]].position, v[idx[i + 1]].position, v[idx[i + 2]].position);
    }
    return area;
}

// Counts the triangles that have no fringe corner, which leaves the shape itself without the
// strips that soften its edge.
int BodyTriangles(const Sprite& s) {
    int count = 0;
    const auto& v = s.Vertices();
    const auto& idx = s.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        if (!v[idx[i]].IsFringe() && !v[idx[i + 1]].IsFringe() && !v[idx[i + 2]].IsFringe()) {
            ++count;
        }
    }
    return count;
}

class SpriteTest : public ::testing::Test {
protected:
    SpriteTest() { log.SetEcho(false); }
    // Puts the text inside the "shapes" array, so despite the name it may hold several shapes
    // separated by commas, as the tint test does.
    Sprite ParseOne(const std::string& shapeJson) {
        return Sprite::Parse(json::parse(R"({"shapes": [)" + shapeJson + "]}"), "test.json", log);
    }
    Log log;
    // Built from log and therefore declared after it. It collects the lines for the whole test, so
    // counts taken from it add up over all the sprites parsed in that test.
    LogCapture capture{log};
};

TEST_F(SpriteTest, ShapesCoverTheirAreaWithTheExpectedTriangles) {
    struct Case {
        const char* name;
        std::string shape;
        float wantArea;
        float tolerance;    // relative
        int wantTriangles;  // body triangles; -1 when not pinned
    };
    const float pi = std::numbers::pi_v<float>;
    // Areas are worked out by hand. The rounded rect loses (4 - pi) * 0.25 at its corners; the
    // pill's radius is cut to 1, leaving a 2 by 2 middle and a full circle; the comb is a 4 by 1
    // base with two teeth of 3 each. Pinned counts follow the outline: a fan has one triangle per
    // segment, a polygon of 6 points has 4, and a stroke has two per line piece.
    const std::vector<Case> cases = {
        {"circle", R"({"circle": {"center": [1, 2], "radius": 5}, "fill": "#E84A5F"})", pi * 25,
         0.01f, 48},
        {"circle with few segments",
         R"({"circle": {"radius": 1}, "fill": "#FFFFFF", "segments": 6})", 3 * std::sqrt(3.0f) / 2,
         1e-4f, 6},
        {"ellipse", R"({"ellipse": {"radii": [2, 1]}, "fill": "#FFFFFF"})", 2 * pi, 0.01f, -1},
        {"rect", R"({"rect": {"center": [3, 3], "size": [4, 2]}, "fill": "#FFFFFF"})", 8, 1e-5f,
         -1},
        {"rounded rect", R"({"rect": {"size": [4, 2], "radius": 0.5}, "fill": "#FFFFFF"})",
         8 - (4 - pi) * 0.25f, 0.005f, -1},
        {"corner radius larger than the rect makes a pill",
         R"({"rect": {"size": [4, 2], "radius": 9}, "fill": "#FFFFFF"})", 2 * 2 + pi, 0.01f, -1},
        {"concave L, counter-clockwise",
         R"({"polygon": [[0,0],[4,0],[4,1],[1,1],[1,3],[0,3]], "fill": "#FFFFFF"})", 6, 1e-5f, 4},
        {"concave L, clockwise",
         R"({"polygon": [[0,3],[1,3],[1,1],[4,1],[4,0],[0,0]], "fill": "#FFFFFF"})", 6, 1e-5f, 4},
        {"comb with collinear and repeated points",
         R"({"polygon": [[0,0],[2,0],[4,0],[4,4],[3,4],[3,1],[2,1],[2,4],[1,4],[1,1],[0,1],[0,1]],
             "fill": "#FFFFFF"})",
         4 + 3 + 3, 1e-5f, -1},
        {"open stroke", R"({"line": [[0,0],[4,0]], "width": 1, "color": "#000000"})", 4, 1e-5f, 2},
        {"mitred right-angle stroke",
         R"({"line": [[0,0],[4,0],[4,4]], "width": 1, "color": "#000000"})", 8, 1e-4f, 4},
        {"closed square stroke",
         R"({"line": [[0,0],[4,0],[4,4],[0,4]], "width": 1, "color": "#000000", "closed": true})",
         16, 1e-4f, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sprite s = ParseOne(c.shape);
        ASSERT_FALSE(s.Empty());
        // The tolerance is scaled by the area because a circle made of straight segments is
        // slightly too small: with 48 segments and radius 5 it covers about 78.32 instead of
        // 78.54, well inside 1 percent.
        EXPECT_NEAR(CoveredArea(s), c.wantArea, c.wantArea * c.tolerance);
        if (c.wantTriangles >= 0) {
            EXPECT_EQ(BodyTriangles(s), c.wantTriangles);
        }
    }
    // Checked once after the loop, so no case may have logged an error, not even one whose
    // geometry came out right.
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(SpriteTest, SharpStrokeTurnIsBevelledInsteadOfSpiking) {
    // A mitre of this hairpin would reach about 10 units past the turn.
    Sprite s = ParseOne(R"({"line": [[0,0],[10,0],[0,1]], "width": 1, "color": "#000000"})");
    ASSERT_FALSE(s.Empty());
    // A bevel may reach past the turn at x = 10 by half the stroke width at most, which gives
    // 10.5. The lower limit makes sure the turn itself is still covered.
    EXPECT_LE(s.Bounds().max.x, 10.5f + 1e-4f);
    EXPECT_GE(s.Bounds().max.x, 10.0f);
}

TEST_F(SpriteTest, ConcavePolygonTrianglesStayInside) {
    // A "U": triangles of a wrong ear clip would bridge the notch between the arms.
    Sprite s = ParseOne(R"({"polygon": [[0,0],[3,0],[3,3],[2,3],[2,1],[1,1],[1,3],[0,3]],
                            "fill": "#FFFFFF"})");
    ASSERT_FALSE(s.Empty());
    const auto& v = s.Vertices();
    const auto& idx = s.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        // Uses the centroid, since a triangle bridging the notch can have all its corners on the
        // valid outline.
        Vec2 c = (v[idx[i]].position + v[idx[i + 1]].position + v[idx[i + 2]].position) / 3;
        bool inNotch = c.x > 1 && c.x < 2 && c.y > 1;
        EXPECT_FALSE(inNotch) << "triangle centroid " << c.x << "," << c.y;
    }
    // The 3 by 3 square less the 1 by 2 notch is 7. Together with the centroid check this rules
    // out both a bridged notch and a missing piece.
    EXPECT_NEAR(CoveredArea(s), 7, 1e-5f);
}

TEST_F(SpriteTest, BadShapeIsReportedWithSourceIndexAndFieldAndGivesEmptySprite) {
    struct Case {
        std::string shape;
        // The expected field is a path into the shape: a dot leads into a nested object, as in
        // "circle.radius", and brackets give the point, as in "polygon[1]".
        std::string wantField;
    };
    // Where more than one thing could be blamed, the expected field settles it: the misspelt "fil"
    // is named rather than the missing "fill", and of two shape kinds in one entry the "rect" is
    // named. Points on one line, crossing edges and a line of identical points blame the whole
    // list.
    const std::vector<Case> cases = {
        {R"({"circle": {"radius": -1}, "fill": "#FFFFFF"})", "circle.radius"},
        {R"({"circle": {"radius": 1}, "fill": "#GG0000"})", "fill"},
        {R"({"circle": {"radius": 1}})", "fill"},
        {R"({"circle": {"radius": 1}, "fil": "#FFFFFF"})", "fil"},
        {R"({"circle": {"radius": 1}, "fill": "#FFFFFF", "segments": 2})", "segments"},
        {R"({"circle": {"radius": 1}, "rect": {"size": [1, 1]}, "fill": "#FFFFFF"})", "rect"},
        {R"({"fill": "#FFFFFF"})", "shape"},
        {R"({"ellipse": {"radii": [1, 0]}, "fill": "#FFFFFF"})", "ellipse.radii"},
        {R"({"rect": {"size": [1, 1], "radius": -1}, "fill": "#FFFFFF"})", "rect.radius"},
        {R"({"polygon": [[0,0],[1,0]], "fill": "#FFFFFF"})", "polygon"},
        {R"({"polygon": [[0,0],[1,0],[2,0]], "fill": "#FFFFFF"})", "polygon"},
        {R"({"polygon": [[0,0],[2,2],[2,0],[0,2]], "fill": "#FFFFFF"})", "polygon"},
        {R"({"polygon": [[0,0],["a",0],[0,1]], "fill": "#FFFFFF"})", "polygon[1]"},
        {R"({"polygon": [[0,0],[1,0],[0,1]], "fill": "#FFFFFF", "tint": 1})", "tint"},
        {R"({"polygon": [[0,0],[1,0],[0,1]], "fill": "#FFFFFF", "gradient": {"to": "#000000",
             "from_point": [0, 0]}})",
         "gradient.to_point"},
        {R"({"polygon": [[0,0],[1,0],[0,1]], "fill": "#FFFFFF", "outline": {"width": 0,
             "color": "#000000"}})",
         "outline.width"},
        {R"({"line": [[0,0],[1,0]], "color": "#000000"})", "width"},
        {R"({"line": [[0,0],[1,0]], "width": 1, "color": "#000000", "closed": "yes"})", "closed"},
        {R"("circle")", "shape"},
        {R"({"line": [[1,1],[1,1],[1,1]], "width": 1, "color": "#000000"})", "line"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        // A new capture for each case, so that exactly one line can be demanded of every bad
        // shape.
        LogCapture lines(log);
        // A valid circle stands before the bad shape. The message must therefore say shape 1,
        // counting from 0, and the good circle must not survive in the result.
        Sprite s = Sprite::Parse(
            json::parse(R"({"shapes": [{"circle": {"radius": 1}, "fill": "#FFFFFF"}, )" + c.shape +
                        "]}"),
            "skins/hat.json", log);
        EXPECT_TRUE(s.Empty());
        EXPECT_TRUE(s.Vertices().empty());
        // Fatal on purpose, because the checks below read the first line.
        ASSERT_EQ(lines.Lines().size(), 1u);
        EXPECT_EQ(lines.Lines()[0].level, LogLevel::Error);
        // rfind with position 0 matches only at the start, so this pins the prefix, such as
        // "skins/hat.json: shape 1: fill: ", and leaves the explanation after it free to change.
        EXPECT_EQ(lines.Lines()[0].text.rfind("skins/hat.json: shape 1: " + c.wantField + ": ", 0),
                  0u)
            << lines.Lines()[0].text;
    }
}

TEST_F(SpriteTest, SelfCrossingPolygonNamesTheEdges) {
    // Edge n starts at point n. Edge 0 runs from (0,0) to (3,3) and edge 2 from (3,0) to (0,1);
    // they meet at (0.75, 0.75).
    ParseOne(R"({"polygon": [[0,0],[3,3],[3,0],[0,1]], "fill": "#FFFFFF"})");
    EXPECT_EQ(capture.Count("edges 0 and 2 cross"), 1);
}

TEST_F(SpriteTest, BadFilesAreReportedWithTheirPath) {
    // A document that is valid JSON but not an object is reported under "shapes", with the given
    // source name in front.
    EXPECT_TRUE(Sprite::Parse(json::array(), "a.json", log).Empty());
    EXPECT_EQ(capture.Count("a.json: shapes:"), 1);

    auto dir = std::filesystem::temp_directory_path() / "bl_sprite_test";
    std::filesystem::create_directories(dir);
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // Load opens the file.
    std::ofstream(dir / "broken.json") << R"({"shapes": [)";
    EXPECT_TRUE(Sprite::Load(dir / "broken.json", log).Empty());
    EXPECT_EQ(capture.Count((dir / "broken.json").string() + ": not valid JSON"), 1);
    // A file that is not there gets a different message from one that cannot be parsed.
    EXPECT_TRUE(Sprite::Load(dir / "missing.json", log).Empty());
    EXPECT_EQ(capture.Count((dir / "missing.json").string() + ": cannot be read"), 1);

    std::ofstream(dir / "good.json")
        << R"({"shapes": [{"circle": {"radius": 2}, "fill": "#FFFFFF"}]})";
    EXPECT_FALSE(Sprite::Load(dir / "good.json", log).Empty());
    std::filesystem::remove_all(dir);
}

TEST_F(SpriteTest, TintMultipliesOnlyTintableShapesAndGradientsBlend) {
    // The rect fades from red at the bottom to blue at the top and takes the tint. The
    // half-transparent circle opts out of it.
    Sprite s = ParseOne(R"(
        {"rect": {"size": [2, 2]}, "fill": "#FF0000",
         "gradient": {"to": "#0000FF", "from_point": [0, -1], "to_point": [0, 1]}},
        {"circle": {"radius": 0.5}, "fill": "#FFFFFF80", "tint": false})");
    ASSERT_FALSE(s.Empty());
    GeometryBatch batch;
    // The batch starts empty, so batch vertex i comes from sprite vertex i, which the loop below
    // depends on.
    s.AppendTo(batch, {}, Color{0, 1, 0.5f, 1});
    ASSERT_EQ(batch.vertices.size(), s.Vertices().size());
    for (size_t i = 0; i < s.Vertices().size(); ++i) {
        const SpriteVertex& v = s.Vertices()[i];
        if (v.IsFringe())
            continue;
        Color got = batch.vertices[i].color;
        if (v.tinted) {
            float t = (v.position.y + 1) / 2;  // 0 at the bottom (red), 1 at the top (blue)
            EXPECT_NEAR(got.r, 0, 1e-5f);
            EXPECT_NEAR(got.g, 0, 1e-5f);
            // Tinting multiplies channel by channel. At the top the blend is (0, 0, 1), and times
            // (0, 1, 0.5) that leaves a blue of 0.5.
            EXPECT_NEAR(got.b, 0.5f * t, 1e-5f);
            // The sprite's own colour keeps the blend without the tint, so one sprite can be
            // placed again with another tint.
            EXPECT_NEAR(v.color.r, 1 - t, 1e-5f);
        } else {
            // The alpha byte 0x80 is 128 of 255. Any trace of the tint would lower red or blue
            // from 1.
            EXPECT_EQ(got, (Color{1, 1, 1, 128 / 255.0f}));
        }
    }
}

TEST_F(SpriteTest, AppendToPlacesMirroredRotatedSpritesAndOffsetsIndices) {
    Sprite s = Sprite::Polygon(std::vector<Vec2>{{0, 0}, {2, 0}, {0, 1}}, Color::White());
    ASSERT_FALSE(s.Empty());
    GeometryBatch batch;
    // Five placeholder vertices stand for geometry already in the batch; with an empty batch a
    // missing index offset would go unnoticed.
    batch.vertices.resize(5);
    s.AppendTo(batch, SpriteTransform::TRS({100, 200}, 90, {-2, 3}));
    ASSERT_EQ(batch.vertices.size(), 5 + s.Vertices().size());
    for (size_t i = 0; i < s.Vertices().size(); ++i) {
        const SpriteVertex& v = s.Vertices()[i];
        if (v.IsFringe())
            continue;
        // Scale (-2, 3), then a quarter turn: (x, y) -> (-3y, -2x).
        Vec2 want{100 - 3 * v.position.y, 200 - 2 * v.position.x};
        // For the corner (2, 0) the scale gives (-4, 0), the quarter turn gives (0, -4), and the
        // move to (100, 200) gives (100, 196).
        EXPECT_NEAR(batch.vertices[5 + i].position.x, want.x, 1e-4f);
        EXPECT_NEAR(batch.vertices[5 + i].position.y, want.y, 1e-4f);
    }
    ASSERT_EQ(batch.indices.size(), s.Indices().size());
    for (size_t i = 0; i < batch.indices.size(); ++i) {
        // Without the offset the triangles would join the vertices that were in the batch before.
        EXPECT_EQ(batch.indices[i], s.Indices()[i] + 5);
    }
}

TEST_F(SpriteTest, FringeFadesOutOnePixelOutsideTheEdgeWhateverThePlacement) {
    // Radius 0 keeps the square's corners at plus and minus 1 on both axes, so each corner has
    // exactly two edges to measure against.
    Sprite s = Sprite::RoundedRect({2, 2}, 0, Color{1, 0, 0, 1});
    ASSERT_FALSE(s.Empty());
    struct Case {
        Vec2 scale;
        float degrees;
    };
    // Uneven, negative and rotated scales are the cases where a fringe offset in sprite units
    // would come out with the wrong width or on the wrong side.
    for (Case c : std::vector<Case>{{{10, 10}, 0}, {{-10, 4}, 0}, {{10, -4}, 30}, {{50, 2}, 90}}) {
        SCOPED_TRACE(testing::Message() << c.scale.x << "," << c.scale.y << " @" << c.degrees);
        GeometryBatch batch;
        SpriteTransform t = SpriteTransform::TRS({0, 0}, c.degrees, c.scale);
        s.AppendTo(batch, t);
        // Undo the placement; a fringe vertex must lie 1 px outside the edge it belongs to,
        // measured on screen along that edge's normal.
        Vec2 ex{t.a, t.b}, ey{t.c, t.d};
        // The square's half size is 1, so its half size on screen is the scale without its sign:
        // 50 and 2 for the last case.
        float hx = std::abs(c.scale.x), hy = std::abs(c.scale.y);
        int fringes = 0;
        for (size_t i = 0; i < s.Vertices().size(); ++i) {
            const SpriteVertex& v = s.Vertices()[i];
            Color got = batch.vertices[i].color;
            if (!v.IsFringe()) {
                EXPECT_EQ(got.a, 1);
                continue;
            }
            ++fringes;
            EXPECT_EQ(got.a, 0);
            Vec2 p = batch.vertices[i].position;
            // Distances beyond the two edge lines meeting at this corner.
            float alongX = Vec2::Dot(p, ex.Normalized()) * (v.position.x > 0 ? 1 : -1);
            // Multiplying by the corner's sign makes outward positive for all four corners, so one
            // expected distance serves them all.
            float alongY = Vec2::Dot(p, ey.Normalized()) * (v.position.y > 0 ? 1 : -1);
            // The fringe corner is offset from both edges at once. At scale 10 it must lie at 10
            // plus the fringe width along each axis, however the square is turned or mirrored.
            EXPECT_NEAR(alongX - hx, c_fringe_pixels, 0.01f);
            EXPECT_NEAR(alongY - hy, c_fringe_pixels, 0.01f);
        }
        // One fringe vertex per corner. The count also proves that the distance checks above ran
        // at all.
        EXPECT_EQ(fringes, 4);
    }
}

TEST_F(SpriteTest, BuildersMakeTintedFillsAndUntintedOutlines) {
    const std::vector<Vec2> region{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 3}, {0, 3}};
    // The outline is 0.2 wide and centred on the edge, so it reaches 0.1 outside the region: min.x
    // becomes -0.1 and max.y becomes 3.1.
    Sprite s = Sprite::Polygon(region, Color::White(), Color{0, 0, 0, 0.5f}, 0.2f);
    ASSERT_FALSE(s.Empty());
    int tinted = 0, untinted = 0;
    for (const SpriteVertex& v : s.Vertices())
        (v.tinted ? tinted : untinted)++;
    EXPECT_GT(tinted, 0);
    EXPECT_GT(untinted, 0);
    EXPECT_NEAR(s.Bounds().min.x, -0.1f, 1e-4f);
    EXPECT_NEAR(s.Bounds().max.y, 3.1f, 1e-4f);

    // The builders take no log, so the empty sprite is the only sign that crossing edges, too few
    // points or a coordinate that is not a number were refused.
    EXPECT_TRUE(
        Sprite::Polygon(std::vector<Vec2>{{0, 0}, {2, 2}, {2, 0}, {0, 2}}, Color::White()).Empty());
    EXPECT_TRUE(Sprite::Polygon(std::vector<Vec2>{{0, 0}, {1, 1}}, Color::White()).Empty());
    const float nan = std::nanf("");
    EXPECT_TRUE(
        Sprite::Polygon(std::vector<Vec2>{{0, 0}, {1, 0}, {nan, 1}}, Color::White()).Empty());
    EXPECT_TRUE(Sprite::Circle(nan, Color::White()).Empty());
    EXPECT_TRUE(Sprite::RoundedRect({nan, 1}, 0, Color::White()).Empty());
    // A corner radius that is not a number counts as no rounding, while a size that is not a
    // number gives no sprite. The area stays the full 2 * 1.
    EXPECT_NEAR(CoveredArea(Sprite::RoundedRect({2, 1}, nan, Color::White())), 2, 1e-5f);

    Sprite disc = Sprite::Circle(5, Color::White());
    // The allowance is 1 percent of the true area, since 0.0314 is about pi / 100.
    EXPECT_NEAR(CoveredArea(disc), std::numbers::pi_v<float> * 25, 25 * 0.0314f);
    EXPECT_NEAR(disc.Bounds().max.x, 5, 1e-4f);
    EXPECT_TRUE(Sprite::Circle(0, Color::White()).Empty());

    Sprite panel = Sprite::RoundedRect({100, 40}, 8, Color::White());
    // Rounding by 8 removes (4 - pi) * 64, about 55, from the 4000 of the plain rectangle.
    EXPECT_NEAR(CoveredArea(panel), 4000 - (4 - std::numbers::pi_v<float>)*64, 4000 * 0.002f);
    EXPECT_TRUE(Sprite::RoundedRect({0, 40}, 8, Color::White()).Empty());
}

}  // namespace
}  // namespace bl
