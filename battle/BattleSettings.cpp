#include "battle/BattleSettings.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/render/Sprite.h"
#include "platform/services/Log.h"

namespace {

using nlohmann::json;

struct Reader {
    const std::string& file;
    bl::Log& log;

    const json* At(const json& parent, const char* key, const std::string& path) const {
        if (!parent.is_object() || !parent.contains(key)) {
            return nullptr;
        }
        (void)path;
        return &parent.at(key);
    }
    void Bad(const std::string& path, const char* problem) const {
        log.Error(file + ": " + path + ": " + problem + "; the default is kept");
    }
    void Number(const json& parent, const char* key, const std::string& path, float& out, float min,
                float max) const {
        const json* v = At(parent, key, path);
        if (!v) {
            return;
        }
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < min ||
            v->get<double>() > max) {
            Bad(path + "." + key, "not a number in range");
            return;
        }
        out = v->get<float>();
    }
    void Integer(const json& parent, const char* key, const std::string& path, int& out, int min,
                 int max) const {
        const json* v = At(parent, key, path);
        if (!v) {
            return;
        }
        if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
            Bad(path + "." + key, "not a whole number in range");
            return;
        }
        out = v->get<int>();
    }
    void Point(const json& parent, const char* key, const std::string& path, bl::Vec2& out) const {
        const json* v = At(parent, key, path);
        if (!v) {
            return;
        }
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
            Bad(path + "." + key, "not a point [x, y]");
            return;
        }
        out = {(*v)[0].get<float>(), (*v)[1].get<float>()};
    }
    void Colour(const json& parent, const char* key, const std::string& path,
                bl::Color& out) const {
        const json* v = At(parent, key, path);
        if (!v) {
            return;
        }
        auto c = v->is_string() ? bl::Color::FromHex(v->get<std::string>()) : std::nullopt;
        if (!c) {
            Bad(path + "." + key, "not a colour \"#RRGGBB[AA]\"");
            return;
        }
        out = *c;
    }
    void Placed(const json& parent, const char* key, const std::string& path,
                PlacedSprite& out) const {
        const json* v = At(parent, key, path);
        if (!v) {
            return;
        }
        std::string here = path + "." + key;
        Point(*v, "Offset", here, out.Offset);
        if (const json* sprite = At(*v, "Sprite", here)) {
            out.Sprite =
                std::make_shared<bl::Sprite>(bl::Sprite::Parse(*sprite, file + ": " + here, log));
        }
    }
};

}  // namespace

BattleSettings BattleSettings::Load(const std::filesystem::path& path, bl::Log& log) {
    BattleSettings s;
    std::string file = path.filename().string();
    std::ifstream in(path);
    if (!in) {
        log.Error(path.string() + ": cannot be read; the battle uses its defaults");
        return s;
    }
    json root = json::parse(in, nullptr, false);
    if (root.is_discarded() || !root.is_object()) {
        log.Error(path.string() + ": not a JSON object; the battle uses its defaults");
        return s;
    }
    Reader r{file, log};
    if (const json* pool = r.At(root, "Pool", "")) {
        r.Integer(*pool, "UnitCount", "Pool", s.PoolUnitCount, 1, 100000);
    }
    if (const json* node = r.At(root, "Node", "")) {
        r.Number(*node, "TemplateScale", "Node", s.NodeTemplateScale, 0.01f, 100);
        r.Number(*node, "PickRadius", "Node", s.NodePickRadius, 0.01f, 10);
        r.Number(*node, "PickMargin", "Node", s.NodePickMargin, 0, 200);
        r.Number(*node, "PickMinDiameter", "Node", s.NodePickMinDiameter, 0, 400);
        if (const json* label = r.At(*node, "CountLabel", "Node")) {
            r.Point(*label, "Offset", "Node.CountLabel", s.CountOffset);
            r.Number(*label, "Size", "Node.CountLabel", s.CountSize, 0.01f, 10);
            r.Colour(*label, "Color", "Node.CountLabel", s.CountColor);
            r.Colour(*label, "Outline", "Node.CountLabel", s.CountOutline);
        }
        r.Placed(*node, "AddStatus", "Node", s.AddStatus);
        r.Placed(*node, "PauseStatus", "Node", s.PauseStatus);
        r.Placed(*node, "Shadow", "Node", s.Shadow);
    }
    r.Placed(root, "TutorialHand", "", s.TutorialHand);
    if (const json* unit = r.At(root, "Unit", "")) {
        r.Number(*unit, "ColliderRadius", "Unit", s.UnitColliderRadius, 0.001f, 10);
        r.Number(*unit, "SpriteScale", "Unit", s.UnitSpriteScale, 0.0001f, 10);
    }
    if (const json* region = r.At(root, "Region", "")) {
        r.Colour(*region, "Outline", "Region", s.RegionOutline);
        r.Number(*region, "OutlineWidth", "Region", s.RegionOutlineWidth, 0, 1);
        r.Number(*region, "PatternSpacing", "Region", s.PatternSpacing, 0.05f, 100);
        r.Number(*region, "PatternMarkRadius", "Region", s.PatternMarkRadius, 0.005f, 10);
    }
    if (const json* palette = r.At(root, "ColorBlindPalette", "")) {
        r.Colour(*palette, "Neutral", "ColorBlindPalette", s.PaletteNeutral);
        if (const json* list = r.At(*palette, "Fractions", "ColorBlindPalette")) {
            std::vector<bl::Color> colours;
            for (std::size_t i = 0; list->is_array() && i < list->size(); ++i) {
                auto c = (*list)[i].is_string() ? bl::Color::FromHex((*list)[i].get<std::string>())
                                                : std::nullopt;
                if (!c) {
                    colours.clear();
                    break;
                }
                colours.push_back(*c);
            }
            if (colours.empty()) {
                r.Bad("ColorBlindPalette.Fractions", "not a list of colours \"#RRGGBB[AA]\"");
            } else {
                s.PaletteFractions = std::move(colours);
            }
        }
    }
    return s;
}
