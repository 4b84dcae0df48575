#include "battle/StageData.h"
#include "platform/services/JsonText.h"
#include "platform/services/Resources.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace {

// Thrown inside the parser only; ParseStage turns it into the error text.
struct FieldError {
    std::string field;
    std::string problem;
};

float ReadNumber(const nlohmann::json& j, const std::string& field) {
    if (!j.is_number()) {
        throw FieldError{field, "expected a number"};
    }
    // A double beyond float range turns into an infinity here, which is caught below.
    float v = static_cast<float>(j.get<double>());
    if (!std::isfinite(v)) {
        throw FieldError{field, "not a finite number"};
    }
    return v;
}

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
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

int Sign(double v) {
    return (v > 0) - (v < 0);
}

bool OnSegment(bl::Vec2 a, bl::Vec2 b, bl::Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Closed segments a-b and c-d share at least one point.
bool SegmentsTouch(bl::Vec2 a, bl::Vec2 b, bl::Vec2 c, bl::Vec2 d) {
    int d1 = Sign(Cross(c, d, a)), d2 = Sign(Cross(c, d, b));
    int d3 = Sign(Cross(a, b, c)), d4 = Sign(Cross(a, b, d));
    if (d1 * d2 < 0 && d3 * d4 < 0) {
        return true;
    }
    return (d1 == 0 && OnSegment(c, d, a)) || (d2 == 0 && OnSegment(c, d, b)) ||
           (d3 == 0 && OnSegment(a, b, c)) || (d4 == 0 && OnSegment(a, b, d));
}

StageData ParseStageOrThrow(const nlohmann::json& j) {
    if (!j.is_object()) {
        throw FieldError{"(root)", "expected an object"};
    }
    StageData stage;
    stage.ScreenSize = ReadNumber(Require(j, "ScreenSize", "ScreenSize"), "ScreenSize");
    if (stage.ScreenSize <= 0) {
        throw FieldError{"ScreenSize", "must be above 0"};
    }
    stage.CamaraPos = ReadVec3(Require(j, "CamaraPos", "CamaraPos"), "CamaraPos");
    if (j.contains("CamaraAngle")) {
        stage.CamaraAngle = ReadVec3(j["CamaraAngle"], "CamaraAngle");
    }
    if (j.contains("MapScale")) {
        stage.MapScale = ReadVec3(j["MapScale"], "MapScale");
    }
    if (j.contains("Backdrop")) {
        const auto& backdrop = j["Backdrop"];
        if (!backdrop.is_object() || !backdrop.contains("shapes") ||
            !backdrop["shapes"].is_array()) {
            throw FieldError{"Backdrop", "expected a sprite with a shapes array"};
        }
        stage.Backdrop = backdrop;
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
            if (state.Polygon[k] == state.Polygon[(k + 1) % state.Polygon.size()]) {
                throw FieldError{polyField, "repeated point at " + std::to_string(k)};
            }
        }
        if (std::fabs(SignedArea(state.Polygon)) <= c_min_polygon_area) {
            throw FieldError{polyField, "degenerate (no area)"};
        }
        if (IsSelfIntersecting(state.Polygon)) {
            throw FieldError{polyField, "self-intersecting"};
        }
        if (!ContainsPoint(state.Polygon, {0, 0})) {
            throw FieldError{polyField, "does not contain the state's position"};
        }
        stage.States.push_back(std::move(state));
    }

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
        if (!v.is_number_integer()) {
            throw FieldError{at, "expected a state index"};
        }
        auto index = v.get<long long>();
        if (index < 0 || index >= static_cast<long long>(stage.States.size())) {
            throw FieldError{at, "state index " + std::to_string(index) + " out of range"};
        }
        stage.FractionPosition.push_back(static_cast<int>(index));
    }
    return stage;
}

}  // namespace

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
        if (Sign(Cross(a, b, c)) == 0 && bl::Vec2::Dot(b - a, c - b) < 0) {
            return true;
        }
        for (size_t k = i + 2; k < n; ++k) {
            if (i == 0 && k == n - 1) {
                continue;  // the closing edge neighbours the first one
            }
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
        if ((a.y > point.y) != (b.y > point.y)) {
            double x = a.x + (static_cast<double>(point.y) - a.y) *
                                 (static_cast<double>(b.x) - a.x) /
                                 (static_cast<double>(b.y) - a.y);
            if (point.x < x) {
                inside = !inside;
            }
        }
    }
    return inside;
}

std::optional<StageData> ParseStage(const nlohmann::json& json, const std::string& name,
                                    std::string& error) {
    try {
        StageData stage = ParseStageOrThrow(json);
        stage.File = name;
        return stage;
    } catch (const FieldError& e) {
        error = name + ": " + e.field + ": " + e.problem;
    } catch (const nlohmann::json::exception& e) {
        error = name + ": (root): " + e.what();
    }
    return std::nullopt;
}

std::vector<StageData> LoadStages(const std::filesystem::path& dir, bl::Log& log) {
    std::vector<StageData> stages;
    std::error_code ec;
    std::vector<std::filesystem::path> files = bl::ListJsonFiles(dir, ec);
    if (ec) {
        log.Error(dir.string() + ": cannot read the stage folder: " + ec.message());
        return stages;
    }
    const std::string folder =
        dir.filename().empty() ? dir.parent_path().filename().string() : dir.filename().string();
    for (const auto& file : files) {
        const std::string name = folder + "/" + file.filename().string();
        const bl::JsonParse json = bl::ReadJsonFile(file.string());
        if (!json) {
            log.Error(name + ": (root): " + json.Error);
            continue;
        }
        std::string error;
        if (auto stage = ParseStage(json.Value, name, error)) {
            stages.push_back(std::move(*stage));
        } else {
            log.Error(error);
        }
    }
    return stages;
}
