/*
 * Turns a stage's JSON into StageData, or refuses the whole stage and logs why. ParseStage first
 * reports the schema's problems, then runs ParseStageOrThrow, which checks what depends on several
 * values: areas, crossings, overlaps and start indices. Its helpers throw a FieldError naming the
 * field, so the first fault found there ends the parse, and ParseStage turns it into a log entry
 * and an empty result. Polygon corners are relative to their state's position; they are moved into
 * stage coordinates only for the overlap check, which runs once every state has passed on its own.
 */
#include "battle/StageData.h"
#include "battle/StageList.h"
#include "platform/base/JsonText.h"
#include "platform/services/Resources.h"
#include "platform/store/DataFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

constexpr std::string_view c_schema = "stage.schema.json";
constexpr std::string_view c_skipped = "stage skipped";

using bl::FieldError;

float ReadNumber(const nlohmann::json& j, const std::string& field) {
    if (!j.is_number()) {
        throw FieldError{field, "expected a number"};
    }
    // Read as a double so that a number too large for a float, such as 1e39, can still be
    // recognised: as a float it becomes infinity.
    const double v = j.get<double>();
    // Beyond the range of a float it could not even be stored.
    if (!std::isfinite(static_cast<float>(std::clamp(v, -1e39, 1e39)))) {
        throw FieldError{field, "not a finite number"};
    }
    if (std::fabs(v) > c_max_stage_coordinate) {
        throw FieldError{field,
                         "beyond ±" + std::to_string(static_cast<int>(c_max_stage_coordinate))};
    }
    return static_cast<float>(v);
}

// Looks up `key` but reports `field`, the full path. The result refers into `obj`, which must
// outlive it. A member that is null counts as present and is left to the reader to refuse.
const nlohmann::json& Require(const nlohmann::json& obj, const char* key,
                              const std::string& field) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        throw FieldError{field, "missing"};
    }
    return *it;
}

bl::Vec2 ReadVec2(const nlohmann::json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 2) {
        throw FieldError{field, "expected [x, y]"};
    }
    return {ReadNumber(j[0], field), ReadNumber(j[1], field)};
}

bl::Vec3 ReadVec3(const nlohmann::json& j, const std::string& field) {
    if (!j.is_array() || j.size() != 3) {
        throw FieldError{field, "expected [x, y, z]"};
    }
    return {ReadNumber(j[0], field), ReadNumber(j[1], field), ReadNumber(j[2], field)};
}

// Orientation of c against the line a→b, computed in double so that small maps stay exact enough.
double Cross(bl::Vec2 a, bl::Vec2 b, bl::Vec2 c) {
    // Positive when c lies to the left of a→b, negative to the right, 0 on the line: a (0,0), b
    // (2,0), c (1,1) gives 2·1 − 0·1 = 2.
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

// Gives -1, 0 or 1, so the product of two signs is negative only when both points lie strictly on
// opposite sides of a line.
int Sign(double v) {
    return (v > 0) - (v < 0);
}

// Tests only the bounding box of a and b, so p must already be known to lie on their line.
bool OnSegment(bl::Vec2 a, bl::Vec2 b, bl::Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Closed segments a-b and c-d share at least one point.
bool SegmentsTouch(bl::Vec2 a, bl::Vec2 b, bl::Vec2 c, bl::Vec2 d) {
    int d1 = Sign(Cross(c, d, a)), d2 = Sign(Cross(c, d, b));
    int d3 = Sign(Cross(a, b, c)), d4 = Sign(Cross(a, b, d));
    // Each segment's ends lie strictly on both sides of the other: a plain crossing.
    if (d1 * d2 < 0 && d3 * d4 < 0) {
        return true;
    }
    // What is left is an end lying on the other segment, which also covers overlap along one line.
    // For (0,0)-(4,0) and (2,0)-(2,3), d3 is 0 and c lies within a-b, so they touch.
    return (d1 == 0 && OnSegment(c, d, a)) || (d2 == 0 && OnSegment(c, d, b)) ||
           (d3 == 0 && OnSegment(a, b, c)) || (d4 == 0 && OnSegment(a, b, d));
}

double DistanceToSegment(bl::Vec2 p, bl::Vec2 a, bl::Vec2 b) {
    const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    const double px = static_cast<double>(p.x) - a.x, py = static_cast<double>(p.y) - a.y;
    const double length = dx * dx + dy * dy;
    // `length` is the squared length, as the projection needs. For a (0,0), b (4,0), p (6,0), t is
    // 24 / 16 = 1.5, held to 1, and the distance is 2.
    const double t = length > 0 ? std::clamp((px * dx + py * dy) / length, 0.0, 1.0) : 0.0;
    return std::hypot(px - t * dx, py - t * dy);
}

struct Region {
    std::vector<bl::Vec2> Corners;  // in stage coordinates
    bl::Vec2 Min, Max;              // bounding box
};

Region RegionOf(const StateData& state) {
    Region r;
    // The box starts from the position, which is inside the polygon by the time this runs, so it
    // does not grow the box. A state at (10,5) with a corner (-1,2) has that corner at (9,7).
    r.Min = r.Max = state.Position;
    for (bl::Vec2 p : state.Polygon) {
        const bl::Vec2 at = state.Position + p;
        r.Corners.push_back(at);
        r.Min = {std::min(r.Min.x, at.x), std::min(r.Min.y, at.y)};
        r.Max = {std::max(r.Max.x, at.x), std::max(r.Max.y, at.y)};
    }
    return r;
}

bool InBox(const Region& r, bl::Vec2 p) {
    return p.x >= r.Min.x && p.x <= r.Max.x && p.y >= r.Min.y && p.y <= r.Max.y;
}

// `p` lies inside the region farther than the tolerance from its border.
bool DeepInside(const Region& r, bl::Vec2 p) {
    // The box test is cheap and spares most distant pairs the walk around the polygon.
    if (!InBox(r, p) || !ContainsPoint(r.Corners, p)) {
        return false;
    }
    for (size_t k = 0; k < r.Corners.size(); ++k) {
        // A corner on the border or within the tolerance of it does not count, so neighbours may
        // share borders and corners despite rounding.
        if (DistanceToSegment(p, r.Corners[k], r.Corners[(k + 1) % r.Corners.size()]) <=
            c_overlap_tolerance) {
            return false;
        }
    }
    return true;
}

// Two states overlap when one's node stands inside the other's region, or a corner of one's
// region reaches into the other's; nodes would then sit on each other and a tap pick either.
void CheckNoOverlap(const std::vector<StateData>& states) {
    std::vector<Region> regions;
    regions.reserve(states.size());
    for (const StateData& s : states) {
        regions.push_back(RegionOf(s));
    }
    for (size_t i = 0; i < states.size(); ++i) {
        // Both orders of a pair are tried, because the test below asks only whether i reaches into
        // k.
        for (size_t k = 0; k < states.size(); ++k) {
            if (i == k) {
                continue;
            }
            // The node is tested without a tolerance, the corners with one.
            const bool overlap = (InBox(regions[k], states[i].Position) &&
                                  ContainsPoint(regions[k].Corners, states[i].Position)) ||
                                 std::any_of(regions[i].Corners.begin(), regions[i].Corners.end(),
                                             [&](bl::Vec2 p) { return DeepInside(regions[k], p); });
            if (overlap) {
                // The lower index is named first, whichever order found the overlap.
                throw FieldError{"States[" + std::to_string(std::min(i, k)) + "]",
                                 "overlaps States[" + std::to_string(std::max(i, k)) + "]"};
            }
        }
    }
}

// Takes the JSON by mutable reference because the backdrop is moved out of it at the end.
StageData ParseStageOrThrow(nlohmann::json& j) {
    if (!j.is_object()) {
        throw FieldError{"(root)", "expected an object"};
    }
    StageData stage;
    stage.ScreenSize = ReadNumber(Require(j, "ScreenSize", "ScreenSize"), "ScreenSize");
    if (stage.ScreenSize <= 0) {
        throw FieldError{"ScreenSize", "must be above 0"};
    }
    stage.CamaraPos = ReadVec3(Require(j, "CamaraPos", "CamaraPos"), "CamaraPos");
    // Optional members are looked up with contains first: on a mutable object, operator[] would
    // add a missing key as null. When absent, the default of StageData stands.
    if (j.contains("CamaraAngle")) {
        stage.CamaraAngle = ReadVec3(j["CamaraAngle"], "CamaraAngle");
    }
    if (j.contains("MapScale")) {
        stage.MapScale = ReadVec3(j["MapScale"], "MapScale");
    }
    // Only the outer form is checked here. The iterator is kept for the move at the end, so no
    // member of `j` may be removed before then.
    auto backdrop = j.find("Backdrop");
    if (backdrop != j.end() && (!backdrop->is_object() || !backdrop->contains("shapes") ||
                                !(*backdrop)["shapes"].is_array())) {
        throw FieldError{"Backdrop", "expected a sprite with a shapes array"};
    }

    if (j.contains("Land")) {
        const auto& land = j["Land"];
        // A value that is not a string and a string that is not a colour both end as an empty
        // optional and share one message.
        std::optional<bl::Color> colour =
            land.is_string() ? bl::Color::FromHex(land.get<std::string>()) : std::nullopt;
        if (!colour) {
            throw FieldError{"Land", "expected a colour \"#RRGGBB\""};
        }
        if (colour->a < 1) {
            throw FieldError{"Land", "must be opaque: the sea would show through the regions"};
        }
        stage.Land = colour;
    }

    const auto& states = Require(j, "States", "States");
    if (!states.is_array()) {
        throw FieldError{"States", "expected an array"};
    }
    if (states.size() < 3) {
        throw FieldError{"States", "needs at least 3 states"};
    }
    if (states.size() > static_cast<size_t>(c_max_states)) {
        throw FieldError{"States", "more than " + std::to_string(c_max_states) + " states"};
    }
    // Runs across all states, unlike the limit on a single polygon.
    size_t totalPoints = 0;
    for (size_t i = 0; i < states.size(); ++i) {
        const std::string at = "States[" + std::to_string(i) + "]";
        const auto& s = states[i];
        if (!s.is_object()) {
            throw FieldError{at, "expected an object"};
        }
        StateData state;
        state.Position = ReadVec2(Require(s, "position", at + ".position"), at + ".position");
        const std::string polyField = at + ".polygon";
        const auto& poly = Require(s, "polygon", polyField);
        if (!poly.is_array()) {
            throw FieldError{polyField, "expected an array of [x, y] points"};
        }
        if (poly.size() < 3) {
            throw FieldError{polyField, "needs at least 3 points"};
        }
        if (poly.size() > static_cast<size_t>(c_max_polygon_points)) {
            throw FieldError{polyField,
                             "more than " + std::to_string(c_max_polygon_points) + " points"};
        }
        // The crossing test is quadratic in the points: a cap keeps a hostile file from hanging.
        totalPoints += poly.size();
        if (totalPoints > static_cast<size_t>(c_max_stage_points)) {
            throw FieldError{polyField, "the stage has more than " +
                                            std::to_string(c_max_stage_points) + " points"};
        }
        for (size_t k = 0; k < poly.size(); ++k) {
            state.Polygon.push_back(ReadVec2(poly[k], polyField + "[" + std::to_string(k) + "]"));
        }
        for (size_t k = 0; k < state.Polygon.size(); ++k) {
            // The index wraps, so a polygon closed by repeating its first point is refused too.
            // This comes before the crossing test, where the edges on either side of a repeated
            // point would touch and be reported as self-intersecting.
            if (state.Polygon[k] == state.Polygon[(k + 1) % state.Polygon.size()]) {
                throw FieldError{polyField, "repeated point at " + std::to_string(k)};
            }
        }
        // The absolute value lets corners run in either direction.
        if (std::fabs(SignedArea(state.Polygon)) <= c_min_polygon_area) {
            throw FieldError{polyField, "degenerate (no area)"};
        }
        if (IsSelfIntersecting(state.Polygon)) {
            throw FieldError{polyField, "self-intersecting"};
        }
        // The corners are relative, so (0,0) is the state's own position.
        if (!ContainsPoint(state.Polygon, {0, 0})) {
            throw FieldError{polyField, "does not contain the state's position"};
        }
        stage.States.push_back(std::move(state));
    }
    // Needs every polygon already checked, since it relies on each having at least three corners
    // and holding its position.
    CheckNoOverlap(stage.States);

    const auto& starts = Require(j, "FractionPosition", "FractionPosition");
    if (!starts.is_array()) {
        throw FieldError{"FractionPosition", "expected an array of state indices"};
    }
    if (starts.empty()) {
        throw FieldError{"FractionPosition", "needs the player's start state"};
    }
    // Placing a fraction looks for a neutral state, so one must remain after all are placed.
    if (starts.size() >= states.size()) {
        throw FieldError{"FractionPosition", "needs fewer start positions than states"};
    }
    for (size_t i = 0; i < starts.size(); ++i) {
        const std::string at = "FractionPosition[" + std::to_string(i) + "]";
        const auto& v = starts[i];
        // A number written with a fraction, even 3.0, is not an integer here and is refused.
        if (!v.is_number_integer()) {
            throw FieldError{at, "expected a state index"};
        }
        // The range is checked on the wide type, before narrowing to int, so a huge index is
        // refused and cannot wrap round to a valid one.
        auto index = v.get<long long>();
        if (index < 0 || index >= static_cast<long long>(stage.States.size())) {
            throw FieldError{at, "state index " + std::to_string(index) + " out of range"};
        }
        stage.FractionPosition.push_back(static_cast<int>(index));
    }
    if (backdrop != j.end()) {
        // Moved only now, with all checks passed; `j` must not be asked for its backdrop
        // afterwards.
        stage.Backdrop = std::move(*backdrop);
    }
    return stage;
}

}  // namespace

// The shoelace sum, positive for counter-clockwise corners and negative for clockwise ones. The
// triangle (0,0), (2,0), (0,2) adds 0 + 4 + 0, giving an area of 2. An empty polygon gives 0.
float SignedArea(const std::vector<bl::Vec2>& polygon) {
    double sum = 0;
    for (size_t i = 0; i < polygon.size(); ++i) {
        bl::Vec2 a = polygon[i], b = polygon[(i + 1) % polygon.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return static_cast<float>(sum / 2);
}

bool IsSelfIntersecting(const std::vector<bl::Vec2>& polygon) {
    const size_t n = polygon.size();
    if (n < 3) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        bl::Vec2 a = polygon[i], b = polygon[(i + 1) % n];
        // The next edge shares corner b: it only may not fold back over this one.
        bl::Vec2 c = polygon[(i + 2) % n];
        // From (0,0) to (4,0), a next corner at (1,0) gives a dot product of 4 · -3 = -12: the
        // edge runs back over itself. A corner at (6,0) gives 8 and merely continues the line.
        if (Sign(Cross(a, b, c)) == 0 && bl::Vec2::Dot(b - a, c - b) < 0) {
            return true;
        }
        // Starting two edges on tests each pair once and leaves out the neighbour handled above.
        for (size_t k = i + 2; k < n; ++k) {
            if (i == 0 && k == n - 1) {
                continue;  // the closing edge neighbours the first one
            }
            // Touching counts as well as crossing, so an outline that meets itself at a single
            // corner is refused.
            if (SegmentsTouch(a, b, polygon[k], polygon[(k + 1) % n])) {
                return true;
            }
        }
    }
    return false;
}

bool ContainsPoint(const std::vector<bl::Vec2>& polygon, bl::Vec2 point) {
    if (polygon.size() < 3) {
        return false;
    }
    bool inside = false;
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        bl::Vec2 a = polygon[i], b = polygon[j];
        // One end counts as above only when strictly higher, so a ray through a corner is counted
        // once per passage and level edges are skipped, which keeps the division below from
        // meeting zero.
        if ((a.y > point.y) != (b.y > point.y)) {
            double x = a.x + (static_cast<double>(point.y) - a.y) *
                                 (static_cast<double>(b.x) - a.x) /
                                 (static_cast<double>(b.y) - a.y);
            // In the square from (0,0) to (2,2), the point (1,1) has only the edge at x = 2 to its
            // right: one flip, so inside. Border points fall either way: x = 0 counts as inside, x
            // = 2 as outside.
            if (point.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

std::optional<StageData> ParseStage(nlohmann::json json, const std::string& name, bl::Log& log) {
    // The backdrop's shapes are checked by the sprite parser when the stage is built, and the
    // "$schema" member is for editors: neither keeps the stage out.
    bool refused = false;
    // The loop runs to its end, so all schema problems are reported together before the stage is
    // refused.
    for (const auto& p : bl::DataFile::Problems(json, c_schema)) {
        if (p.Path == "$schema") {
            bl::DataFile::Report(log, bl::LogLevel::Warning, name, p.Path, p.Text, "ignored");
        } else if (!p.Path.starts_with("Backdrop.shapes[")) {
            // A problem with the backdrop itself, rather than with one of its shapes, also ends up
            // here.
            bl::DataFile::Report(log, bl::LogLevel::Error, name, p.Path, p.Text, c_skipped);
            refused = true;
        }
    }
    if (refused) {
        return std::nullopt;
    }
    try {
        StageData stage = ParseStageOrThrow(json);
        // The parser knows only the JSON, so the name is added once it has succeeded.
        stage.File = name;
        return stage;
    } catch (const FieldError& e) {
        bl::DataFile::Report(log, bl::LogLevel::Error, name, e, c_skipped);
    } catch (const nlohmann::json::exception& e) {
        bl::DataFile::Report(log, bl::LogLevel::Error, name, "(root)", e.what(), c_skipped);
    }
    return std::nullopt;
}

std::vector<StageData> LoadStages(const std::filesystem::path& dir, bl::Log& log) {
    const StageList list(dir, log);
    std::vector<StageData> stages;
    // The first empty entry ends the list. The stages are copied out because the list itself lives
    // only as long as this call.
    for (std::size_t i = 0; std::shared_ptr<const StageData> stage = list.At(i); ++i) {
        stages.push_back(*stage);
    }
    return stages;
}
