/*
 * Builds the battle's tuning values by laying the fields of a JSON file over the defaults that
 * BattleSettings starts with. Load first has the file read against its schema and gives back the
 * plain defaults when that fails as a whole. After that each field stands alone: the helpers write
 * to their target only when the value is present and converts, so one absent field leaves the
 * others unaffected.
 */
#include "battle/BattleSettings.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/base/JsonText.h"
#include "platform/base/Log.h"
#include "platform/render/Sprite.h"
#include "platform/store/DataFile.h"

namespace {

using nlohmann::json;

// The schema has checked every value that is left: types, ranges, colours and points. A point's
// numbers have no bound there, so one beyond a float (1e300) is refused here, never cast.
void TakePoint(const bl::DataFile& f, std::string_view pointer, bl::Vec2& out) {
    if (const json* v = f.At(pointer)) {
        // Both coordinates are converted before either is stored, so [1, 1e300] leaves the whole
        // default point in place instead of mixing a new x with an old y.
        const std::optional<float> x = bl::JsonFloat((*v)[0]), y = bl::JsonFloat((*v)[1]);
        if (x && y) {
            out = {*x, *y};
        } else {
            // The report names the field with dots: "/Node/CountLabel/Offset" loses its first
            // slash and becomes "Node.CountLabel.Offset".
            std::string path(pointer.substr(1));
            std::replace(path.begin(), path.end(), '/', '.');
            f.Bad(path, "must be a point [x, y] of numbers within the range of a float");
        }
    }
}

void TakeColour(const bl::DataFile& f, std::string_view pointer, bl::Color& out) {
    if (const json* v = f.At(pointer)) {
        // Text that gives no colour falls back to what the target already holds, which is the
        // default.
        out = bl::Color::FromHex(v->get<std::string>()).value_or(out);
    }
}

void TakePlaced(const bl::DataFile& f, const std::string& pointer, const std::string& path,
                PlacedSprite& out, bl::Log& log) {
    TakePoint(f, pointer + "/Offset", out.Offset);
    // Without this entry the sprite stays null, and NodeTemplate then builds no shadow object.
    if (const json* sprite = f.At(pointer + "/Sprite")) {
        out.Sprite =
            std::make_shared<bl::Sprite>(bl::Sprite::Parse(*sprite, f.Name() + ": " + path, log));
    }
}

}  // namespace

BattleSettings BattleSettings::Load(const std::filesystem::path& path, bl::Log& log) {
    BattleSettings s;
    auto f = bl::DataFile::Read(path, "battle.schema.json", log, path.filename().string());
    if (f.GetStatus() == bl::DataFile::Status::Unreadable) {
        log.Error(path.string() + ": cannot be read; the battle uses its defaults");
        return s;
    }
    if (!f.Checked()) {
        log.Error(path.string() + ": " + f.Error() + "; the battle uses its defaults");
        return s;
    }
    if (const json* control = f.At("/Control")) {
        // Any value other than "ControlSystem" selects MultiSelect; an absent entry keeps the
        // default.
        s.Control = *control == "ControlSystem" ? ControlKind::Single : ControlKind::MultiSelect;
    }
    f.Take("/Pool/UnitCount", s.PoolUnitCount);
    f.Take("/Node/TemplateScale", s.NodeTemplateScale);
    f.Take("/Node/PickRadius", s.NodePickRadius);
    f.Take("/Node/PickMargin", s.NodePickMargin);
    f.Take("/Node/PickMinDiameter", s.NodePickMinDiameter);
    TakePoint(f, "/Node/CountLabel/Offset", s.CountOffset);
    f.Take("/Node/CountLabel/Size", s.CountSize);
    TakeColour(f, "/Node/CountLabel/Color", s.CountColor);
    TakeColour(f, "/Node/CountLabel/Outline", s.CountOutline);
    f.Take("/Node/CountLabel/MinPixels", s.CountMinPixels);
    f.Take("/Node/CountLabel/OutlinePixels", s.CountOutlinePixels);
    TakePlaced(f, "/Node/AddStatus", "Node.AddStatus", s.AddStatus, log);
    TakePlaced(f, "/Node/PauseStatus", "Node.PauseStatus", s.PauseStatus, log);
    TakePlaced(f, "/Node/Shadow", "Node.Shadow", s.Shadow, log);
    TakePlaced(f, "/TutorialHand", "TutorialHand", s.TutorialHand, log);
    f.Take("/Unit/ColliderRadius", s.UnitColliderRadius);
    f.Take("/Unit/SpriteScale", s.UnitSpriteScale);
    f.Take("/Unit/MinPixels", s.UnitMinPixels);
    TakeColour(f, "/Region/Outline", s.RegionOutline);
    f.Take("/Region/OutlineWidth", s.RegionOutlineWidth);
    f.Take("/Region/PatternSpacing", s.PatternSpacing);
    f.Take("/Region/PatternMarkRadius", s.PatternMarkRadius);
    TakeColour(f, "/ColorBlindPalette/Neutral", s.PaletteNeutral);
    if (const json* list = f.At("/ColorBlindPalette/Fractions")) {
        // The list starts empty and is filled in file order, which is the fraction order. An entry
        // that gives no colour becomes white instead of being skipped, since a skipped one would
        // shift the later teams' colours down by one.
        for (const json& colour : *list) {
            s.PaletteFractions.push_back(
                bl::Color::FromHex(colour.get<std::string>()).value_or(bl::Color::White()));
        }
    }
    return s;
}
