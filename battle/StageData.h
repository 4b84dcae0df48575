#pragma once
// Stage layouts as the game ships them in data/stages/*.json: camera, start positions and the
// state regions. Pure data: the stage manager turns a StageData into scene objects.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/render/Color.h"
#include "platform/runtime/Vector.h"

// One state region: where its node stands and the outline of the region around it.
struct StateData {
    bl::Vec2 Position;              // world position of the state's node, well inside the region
    std::vector<bl::Vec2> Polygon;  // region outline in world units, relative to Position
};

// One map layout, in the shape of the game's stage record.
struct StageData {
    std::string File;                   // "stages/stage_01.json", for messages
    float ScreenSize = 5;               // camera's orthographic half height, world units
    bl::Vec3 CamaraPos;                 // camera position
    bl::Vec3 CamaraAngle;               // camera rotation (Euler degrees), given to every node
    bl::Vec3 MapScale{3, 3, 3};         // scale of the backdrop object
    std::vector<StateData> States;      // the regions in their fixed order
    std::vector<int> FractionPosition;  // [0] player's start state, [i] enemy i's start state
    // The vector sprite under the regions, as read from the file (its shapes are checked by the
    // sprite parser when the stage is built); null when absent. Only the stage being played is
    // held parsed (StageList), so the tree is not kept for every stage.
    nlohmann::json Backdrop;
    // The colour of the land: the regions nobody owns wear it. Absent, they wear the neutral
    // outfit's flag colour. Always opaque, so the sea never shows through a region.
    std::optional<bl::Color> Land;
};

// Limits that keep validation cheap on hostile files.
inline constexpr int c_max_states = 256;
inline constexpr int c_max_polygon_points = 2048;
inline constexpr int c_max_stage_points = 16384;
// Least region area (world units squared) that counts as a real region.
inline constexpr float c_min_polygon_area = 1e-4f;
// Largest magnitude of any number of a stage: the shipped maps span a few units, and the camera,
// the physics and the pick test lose all precision long before 1e30.
inline constexpr float c_max_stage_coordinate = 1000;
// How far (world units) a corner of one region may reach into its neighbour: shared borders are
// written to a few decimals, so neighbours touch and cross by rounding, never by more.
inline constexpr float c_overlap_tolerance = 0.01f;

// Reads one stage and checks it against stage.schema.json, then against the rules no schema can
// state (geometry, start indices, the limits above). `name` is how messages name the file. On
// failure returns nothing; every problem the schema finds, or the first rule broken, is an error
// "<name>: <field>: <problem>; stage skipped".
std::optional<StageData> ParseStage(nlohmann::json json, const std::string& name, bl::Log& log);

// Every *.json file of `dir` in file-name order, all read at once (content checks and tools; the
// game reads them as it needs them, StageList). A file that does not parse or breaks a rule is
// reported as an error naming its file and field, and skipped.
std::vector<StageData> LoadStages(const std::filesystem::path& dir, bl::Log& log);

// Whether the closed outline crosses or touches itself anywhere but at neighbouring corners.
bool IsSelfIntersecting(const std::vector<bl::Vec2>& polygon);
// Signed area of the closed outline: positive when counter-clockwise.
float SignedArea(const std::vector<bl::Vec2>& polygon);
// Whether `point` lies inside the closed outline (even-odd rule).
bool ContainsPoint(const std::vector<bl::Vec2>& polygon, bl::Vec2 point);
