/*
 * Turns two frame times into a choice of drawer, and keeps that choice for each driver name in a
 * small JSON text. Recall and Remember work on the text alone and both read it through Drivers,
 * which gives an empty object for whatever it does not accept, so a damaged file acts like one
 * with no entries. Load and Store add the file access around them, and Store reads the file again
 * before writing so that other drivers' entries survive. BusyBattleFrame stands apart: it builds
 * its list from its two arguments, so equal arguments give an equal picture.
 */
#include "platform/backend/sdl/SoftwareGlChoice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/base/AtomicFile.h"
#include "platform/base/JsonText.h"
#include "platform/render/Sprite.h"

namespace bl {

// Matches by substring, since the name comes with version details after it: "llvmpipe (LLVM
// 15.0.6, 256 bits)" is found by its first word. The match is case-sensitive, and an empty string
// counts as hardware.
bool IsSoftwareGl(std::string_view glRenderer) {
    for (std::string_view soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"}) {
        if (glRenderer.find(soft) != std::string_view::npos)
            return true;
    }
    return false;
}

Drawer FasterDrawer(double glSeconds, double softwareSeconds) {
    const auto valid = [](double s) { return std::isfinite(s) && s > 0; };
    if (!valid(softwareSeconds) || !valid(glSeconds))
        return Drawer::Gl;
    // With GL at 10 ms, software at 9 ms gives 10.8 and GL stays; at 8 ms it gives 9.6 and
    // software wins. The margin keeps a near tie from being settled by timing noise.
    return softwareSeconds * 1.2 < glSeconds ? Drawer::Software : Drawer::Gl;
}

namespace {

// Raising this makes Drivers reject the files written before, so their choices are forgotten and
// the next Remember starts an empty record.
constexpr int c_file_version = 2;
constexpr std::size_t c_max_driver_name = 512;

// The file's drivers object when `text` is a file of this version; an empty object otherwise.
nlohmann::json Drivers(std::string_view text) {
    // Checked here as well as in Load, because Recall and Remember also take text that did not
    // come through ReadFile.
    if (text.size() > RendererFile::c_max_bytes)
        return nlohmann::json::object();
    JsonParse parse = ParseJson(text);
    if (!parse || !parse.Value.is_object())
        return nlohmann::json::object();
    const nlohmann::json& file = parse.Value;
    auto version = file.find("version");
    auto drivers = file.find("drivers");
    // The end() tests must come before the dereferences. A version written as 2.0 is refused too,
    // being a float and not an integer.
    if (version == file.end() || !version->is_number_integer() || *version != c_file_version ||
        drivers == file.end() || !drivers->is_object())
        return nlohmann::json::object();
    return *drivers;
}

// An empty result serves both callers: Recall passes it on as no choice kept, and Remember takes
// it as the sign to drop the entry.
std::optional<Drawer> DrawerOf(const nlohmann::json& entry) {
    if (!entry.is_object())
        return std::nullopt;
    auto renderer = entry.find("renderer");
    if (renderer == entry.end() || !renderer->is_string())
        return std::nullopt;
    if (*renderer == "gl")
        return Drawer::Gl;
    if (*renderer == "software")
        return Drawer::Software;
    return std::nullopt;
}

// Milliseconds, rounded to a hundredth, for the record; 0 for a timing that is not a figure.
double Ms(double seconds) {
    // Scaling by 1e5 and dividing by 100 keeps two decimals: 0.00214 s becomes 214, then 2.14 ms.
    // NaN and infinity end as 0, so the file holds plain numbers.
    return std::isfinite(seconds) && seconds > 0 && seconds < 1e6 ? std::round(seconds * 1e5) / 100
                                                                  : 0;
}

}  // namespace

std::optional<Drawer> RendererFile::Recall(std::string_view text, std::string_view driver) {
    // The same length bound as in Remember, which stores no name beyond it.
    if (driver.empty() || driver.size() > c_max_driver_name)
        return std::nullopt;
    nlohmann::json drivers = Drivers(text);
    auto entry = drivers.find(std::string(driver));
    if (entry == drivers.end())
        return std::nullopt;
    return DrawerOf(*entry);
}

std::string RendererFile::Remember(std::string_view text, std::string_view driver, Drawer drawer,
                                   double glSeconds, double softwareSeconds) {
    nlohmann::json drivers = Drivers(text);
    // Entries that recall nothing are dropped, and the oldest-named go first past the bound.
    for (auto it = drivers.begin(); it != drivers.end();) {
        // The driver's own entry goes too, though it is valid: it is written afresh below, and
        // must not count towards the bound and push another driver out.
        if (!DrawerOf(*it) || it.key().size() > c_max_driver_name || it.key() == driver)
            it = drivers.erase(it);
        else
            ++it;
    }
    // Stops at one below the bound to leave room for the new entry: eight others become seven, and
    // the new one makes eight. The JSON object keeps its keys sorted, so begin() is the name that
    // sorts first, whenever it was stored.
    while (drivers.size() >= c_max_drivers)
        drivers.erase(drivers.begin());
    if (!driver.empty() && driver.size() <= c_max_driver_name) {
        drivers[std::string(driver)] = {
            {"renderer", drawer == Drawer::Software ? "software" : "gl"},
            {"glMs", Ms(glSeconds)},
            {"softwareMs", Ms(softwareSeconds)},
        };
    }
    nlohmann::json file = {{"version", c_file_version}, {"drivers", std::move(drivers)}};
    // Invalid UTF-8 in a driver's name is written as U+FFFD rather than refused.
    return file.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

std::optional<Drawer> RendererFile::Load(const std::filesystem::path& path,
                                         std::string_view driver) {
    FileRead read = ReadFile(path, c_max_bytes);
    return read.Contents ? Recall(*read.Contents, driver) : std::nullopt;
}

bool RendererFile::Store(const std::filesystem::path& path, std::string_view driver, Drawer drawer,
                         double glSeconds, double softwareSeconds, std::string& error) {
    std::error_code failed;
    // status follows links, so a link to a regular file passes and one to a device does not. With
    // the error code passed it does not throw; a missing file or a failed query counts as not
    // existing, and the write below then reports any trouble.
    const auto status = std::filesystem::status(path, failed);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        error = "not a regular file";
        return false;
    }
    FileRead read = ReadFile(path, c_max_bytes);
    // A file that could not be read counts as empty text, so the new record holds this driver
    // alone.
    const std::string text = Remember(read.Contents ? *read.Contents : std::string(), driver,
                                      drawer, glSeconds, softwareSeconds);
    if (FileWrite write = WriteFileAtomically(path, text); !write) {
        error = write.Error;
        return false;
    }
    return true;
}

DrawList BusyBattleFrame(int units, int frame) {
    // One of each sprite for the whole process, as the game's displays share theirs: the atlas
    // keeps their pictures by sprite.
    static const auto ball = std::make_shared<const Sprite>(Sprite::Circle(6, Color::White(), 20));
    static const auto mark = std::make_shared<const Sprite>(Sprite::Circle(3, Color::White(), 12));
    static const auto face = std::make_shared<const Sprite>(Sprite::Circle(26, Color::White(), 40));
    static const std::array<Color, 4> teams{
        Color{0.9f, 0.3f, 0.35f, 1}, Color{0.3f, 0.55f, 0.95f, 1}, Color{0.95f, 0.8f, 0.25f, 1},
        Color{0.6f, 0.6f, 0.6f, 1}};
    DrawList list;
    list.clear = {0.12f, 0.3f, 0.45f, 1};

    // The map: regions as fans of triangles over the sea, drawn once into the still layer.
    auto map = std::make_shared<DrawList>();
    GeometryBatch regions;
    for (int r = 0; r < 24; ++r) {
        // Six columns by four rows, the same grid the node faces and counts use below: r = 7 is
        // column 1, row 1, centred at (135, 240).
        const Vec2 centre{45.0f + 90.0f * static_cast<float>(r % 6),
                          80.0f + 160.0f * static_cast<float>(r / 6)};
        const Color colour = teams[static_cast<std::size_t>(r) % teams.size()];
        // All regions share one vertex list, so each fan's indices start from its own centre. A
        // region adds 25 vertices, which puts region 2's centre at index 50.
        const auto first = static_cast<std::uint32_t>(regions.vertices.size());
        regions.vertices.push_back({centre, colour});
        constexpr int c_points = 24;
        for (int p = 0; p < c_points; ++p) {
            const float angle = 6.2831853f * static_cast<float>(p) / c_points;
            // Gives an outline with three lobes, 32 to 48 units from the centre, turned
            // differently for each region by r.
            const float reach = 40.0f + 8.0f * std::sin(3.0f * angle + static_cast<float>(r));
            regions.vertices.push_back(
                {{centre.x + reach * std::cos(angle), centre.y + 1.8f * reach * std::sin(angle)},
                 colour});
            // The modulo closes the fan: the last point, p = 23, joins first + 24 back to first +
            // 1.
            regions.indices.insert(regions.indices.end(),
                                   {first, first + 1 + static_cast<std::uint32_t>(p),
                                    first + 1 + static_cast<std::uint32_t>((p + 1) % c_points)});
        }
    }
    map->commands.push_back(std::move(regions));
    // The layer's number is 1 on every call, as the regions depend on neither `units` nor `frame`.
    list.commands.push_back(StillLayer{1, std::move(map)});

    SpriteBatch nodes;
    for (int n = 0; n < 24; ++n) {
        const Vec2 at{45.0f + 90.0f * static_cast<float>(n % 6),
                      80.0f + 160.0f * static_cast<float>(n / 6)};
        nodes.sprites.push_back({face, SpriteTransform::TRS(at, 0, {1, 1}),
                                 teams[static_cast<std::size_t>(n) % teams.size()]});
    }
    list.commands.push_back(std::move(nodes));

    SpriteBatch flying;
    // A negative count must become 0 before the cast, which would otherwise turn it into a huge
    // size; the loop then adds nothing.
    flying.sprites.reserve(static_cast<std::size_t>(std::max(units, 0)) * 2);
    for (int u = 0; u < units; ++u) {
        // Spread over the screen, each moving along its own line from frame to frame.
        const float t = static_cast<float>(u) * 0.618034f + 0.013f * static_cast<float>(frame);
        // Both coordinates wrap, keeping x in 20 to 520 and y in 20 to 940. A frame moves a unit
        // by 500 * 0.013 = 6.5 across and 920 * 0.007 = 6.44 down.
        const Vec2 at{20.0f + 500.0f * (t - std::floor(t)),
                      20.0f + 920.0f * std::fmod(static_cast<float>(u) * 0.377f +
                                                     0.007f * static_cast<float>(frame),
                                                 1.0f)};
        const Color team = teams[static_cast<std::size_t>(u) % teams.size()];
        flying.sprites.push_back({ball, SpriteTransform::TRS(at, 0, {1, 1}), team});
        // Added straight after its ball so that it lies on top of it, yet under balls that come
        // later.
        flying.sprites.push_back(
            {mark, SpriteTransform::TRS({at.x + 3, at.y + 3}, 0, {1, 1}), Color::White()});
    }
    list.commands.push_back(std::move(flying));

    for (int n = 0; n < 24; ++n) {
        TextItem count;
        // The integer division changes the number every fourth frame, so the painter's cached
        // glyph runs serve in between. For n = 3, frame 8 gives 21 + 2 = 23.
        count.text = std::to_string((n * 7 + frame / 4) % 100);
        count.position = {45.0f + 90.0f * static_cast<float>(n % 6),
                          80.0f + 160.0f * static_cast<float>(n / 6)};
        count.size = 22;
        count.color = Color::White();
        count.bold = true;
        count.outline = Color{0, 0, 0, 1};
        list.commands.push_back(std::move(count));
    }
    return list;
}

}  // namespace bl
