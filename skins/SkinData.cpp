/*
 * Reads the skin JSON files into plain data and drops the bad ones with a logged reason.
 * LoadSkinCatalog runs the loaders; LoadFolder passes each file through ReadJson for the schema
 * check and then through a parse function, whose readers throw FieldError on a bad field. The
 * error is caught per file, so one bad skin does not stop the rest of its folder. Packs refer to
 * skins by file name and are turned into list positions, which is why they load after the flags,
 * hats and faces.
 */
#include "skins/SkinData.h"
#include "platform/base/JsonText.h"
#include "platform/services/Resources.h"
#include "platform/store/DataFile.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

constexpr std::string_view c_schema = "skin.schema.json";
constexpr std::string_view c_skipped = "skin skipped";

using bl::FieldError;

// The sprite's shapes are checked by the renderer when it builds them; here only its frame.
nlohmann::json ReadSprite(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        throw FieldError{key, "missing"};
    }
    // The tests run in this order because contains needs an object, and reading a missing key with
    // [] on const JSON is not allowed. An empty shapes array passes.
    if (!it->is_object() || !it->contains("shapes") || !(*it)["shapes"].is_array()) {
        throw FieldError{key, "expected a sprite with a shapes array"};
    }
    const auto& shapes = (*it)["shapes"];
    for (size_t i = 0; i < shapes.size(); ++i) {
        if (!shapes[i].is_object()) {
            // The index goes into the field name, so a bad third shape of a flag is reported as
            // "Flag.shapes[2]".
            throw FieldError{std::string(key) + ".shapes[" + std::to_string(i) + "]",
                             "expected an object"};
        }
    }
    return *it;
}

// "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] with parts in 0 … 1.
bl::Color ReadColor(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        throw FieldError{key, "missing"};
    }
    if (it->is_string()) {
        if (auto c = bl::Color::FromHex(it->get<std::string>())) {
            return *c;
        }
        throw FieldError{key, "expected \"#RRGGBB\" or \"#RRGGBBAA\""};
    }
    if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        // Parts start at 1 so that a colour of three parts comes out opaque: [0.2, 0.5, 1] gets
        // alpha 1.
        float parts[4] = {1, 1, 1, 1};
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& v = (*it)[i];
            if (!v.is_number()) {
                throw FieldError{key, "colour parts must be numbers"};
            }
            const std::optional<float> p = bl::JsonFloat(v);
            // A value outside the range is refused, not clamped: 1.2 rejects the colour, while 0
            // and 1 themselves are accepted. A number that JsonFloat gives no float for is refused
            // the same way.
            if (!p || *p < 0 || *p > 1) {
                throw FieldError{key, "colour parts must lie in 0 … 1"};
            }
            parts[i] = *p;
        }
        return {parts[0], parts[1], parts[2], parts[3]};
    }
    throw FieldError{key, "expected \"#RRGGBB\" or [r, g, b, a]"};
}

std::string ReadString(const nlohmann::json& obj, const char* key) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        throw FieldError{key, "missing"};
    }
    if (!it->is_string()) {
        throw FieldError{key, "expected a file name"};
    }
    return it->get<std::string>();
}

std::string FolderName(const std::filesystem::path& dir) {
    // A path ending in a separator has an empty filename, so the name is taken from its parent:
    // "Skins/Bodes/" and "Skins/Bodes" both give "Bodes".
    return dir.filename().empty() ? dir.parent_path().filename().string() : dir.filename().string();
}

void Skipped(bl::Log& log, const std::string& name, std::string_view field,
             std::string_view problem) {
    bl::DataFile::Report(log, bl::LogLevel::Error, name, field, problem, c_skipped);
}

// The fields one kind of skin reads.
using Fields = std::vector<std::string_view>;
// These lists must match what the parse functions below read. A schema problem in a field left out
// here is only warned about, and the file goes on to be parsed.
const Fields c_body_fields = {"Flag", "FractionColor"};
const Fields c_hat_fields = {"Hat"};
const Fields c_face_fields = {"Eye", "Mouth"};
const Fields c_pack_fields = {"BodyPackSkin", "HatPackSkin", "FacePackSkin", "Cover"};
const Fields c_neutral_fields = {"Flag", "FractionColor", "Hat", "Eye", "Mouth"};

// Reads a skin file and checks it against the skin schema. A problem in a field this kind of
// skin reads skips the file; one in any other field (a name, another kind's picture) is warned
// about and ignored, as the field itself is.
std::optional<nlohmann::json> ReadJson(const std::filesystem::path& file, const std::string& name,
                                       const Fields& reads, bl::Log& log) {
    bl::JsonParse json = bl::ReadJsonFile(file.string());
    if (!json) {
        Skipped(log, name, "(root)", json.Error);
        return std::nullopt;
    }
    bool refused = false;
    for (const auto& p : bl::DataFile::Problems(json.Value, c_schema)) {
        // Cuts the problem's path down to its top-level field: "Flag.shapes[2].fill" becomes
        // "Flag". A path without a dot or bracket is kept whole, as substr accepts npos as a
        // length.
        const std::string_view field =
            std::string_view(p.Path).substr(0, p.Path.find_first_of(".["));
        if (p.Path == "(root)" || std::find(reads.begin(), reads.end(), field) != reads.end()) {
            Skipped(log, name, p.Path, p.Text);
            // The loop goes on after a refusal, so one run logs all the schema problems of the
            // file.
            refused = true;
        } else {
            bl::DataFile::Report(log, bl::LogLevel::Warning, name, p.Path, p.Text, "ignored");
        }
    }
    if (refused) {
        return std::nullopt;
    }
    // Value is a member of a local, which a plain return would copy; the move avoids copying the
    // whole document.
    return std::move(json.Value);
}

// Runs `parse` on every *.json of `dir` in file-name order, keeping what parses.
template <typename T>
std::vector<T> LoadFolder(const std::filesystem::path& dir, const Fields& reads, bl::Log& log,
                          const std::function<T(const nlohmann::json&)>& parse) {
    std::vector<T> out;
    std::error_code ec;
    std::vector<std::filesystem::path> files = bl::ListJsonFiles(dir, ec);
    // An unreadable folder gives an empty list and one error, and the caller carries on with the
    // other folders.
    if (ec) {
        log.Error(dir.string() + ": cannot read the skin folder: " + ec.message());
        return out;
    }
    // The output order becomes the skin ids, and a skipped file leaves no gap: if the second of
    // three files is bad, the third gets id 1 instead of 2.
    for (const auto& file : files) {
        const std::string name = FolderName(dir) + "/" + file.filename().string();
        auto json = ReadJson(file, name, reads, log);
        if (!json) {
            continue;
        }
        try {
            // A throw from parse happens before push_back, so a half-read skin never enters the
            // list. Only FieldError is caught here; other exceptions pass to the caller.
            T item = parse(*json);
            // Set here because parse sees only the JSON. FindFile later compares this name,
            // extension included.
            item.File = file.filename().string();
            out.push_back(std::move(item));
        } catch (const FieldError& e) {
            Skipped(log, name, e.Field, e.Problem);
        }
    }
    return out;
}

BodySkinData ParseBody(const nlohmann::json& j) {
    // LoadNeutralSkin uses this function and the two after it as well, so they leave File for
    // their callers to set. The first bad field throws, so the ones after it are not read.
    BodySkinData s;
    s.Flag = ReadSprite(j, "Flag");
    s.FractionColor = ReadColor(j, "FractionColor");
    return s;
}

HatSkinData ParseHat(const nlohmann::json& j) {
    HatSkinData s;
    s.Hat = ReadSprite(j, "Hat");
    return s;
}

FaceSkinData ParseFace(const nlohmann::json& j) {
    FaceSkinData s;
    s.Eye = ReadSprite(j, "Eye");
    s.Mouth = ReadSprite(j, "Mouth");
    return s;
}

template <typename T>
int FindFile(const std::vector<T>& list, const nlohmann::json& j, const char* key) {
    const std::string file = ReadString(j, key);
    for (size_t i = 0; i < list.size(); ++i) {
        // The match is exact, extension and letter case included. Only loaded skins are searched,
        // so a pack naming a skipped flag is skipped too. With "00_sky.json" first in the list,
        // that name gives 0.
        if (list[i].File == file) {
            return static_cast<int>(i);
        }
    }
    throw FieldError{key, "no loaded skin named \"" + file + "\""};
}

}  // namespace

std::vector<BodySkinData> LoadBodySkins(const std::filesystem::path& dir, bl::Log& log) {
    return LoadFolder<BodySkinData>(dir, c_body_fields, log, ParseBody);
}

std::vector<HatSkinData> LoadHatSkins(const std::filesystem::path& dir, bl::Log& log) {
    return LoadFolder<HatSkinData>(dir, c_hat_fields, log, ParseHat);
}

std::vector<FaceSkinData> LoadFaceSkins(const std::filesystem::path& dir, bl::Log& log) {
    return LoadFolder<FaceSkinData>(dir, c_face_fields, log, ParseFace);
}

std::vector<SkinPackData> LoadSkinPacks(const std::filesystem::path& dir,
                                        const std::vector<BodySkinData>& flags,
                                        const std::vector<HatSkinData>& hats,
                                        const std::vector<FaceSkinData>& faces, bl::Log& log) {
    // The lambda borrows the three lists by reference, which is fine because LoadFolder finishes
    // with it before returning. The positions found hold only for these lists in their present
    // order, so they must not be sorted or filtered afterwards.
    return LoadFolder<SkinPackData>(dir, c_pack_fields, log, [&](const nlohmann::json& j) {
        SkinPackData p;
        p.BodyPackSkin = FindFile(flags, j, "BodyPackSkin");
        p.HatPackSkin = FindFile(hats, j, "HatPackSkin");
        p.FacePackSkin = FindFile(faces, j, "FacePackSkin");
        p.Cover = ReadSprite(j, "Cover");
        return p;
    });
}

std::optional<NeutralSkinData> LoadNeutralSkin(const std::filesystem::path& file, bl::Log& log) {
    const std::string name = file.filename().string();
    auto json = ReadJson(file, name, c_neutral_fields, log);
    if (!json) {
        return std::nullopt;
    }
    try {
        NeutralSkinData n;
        // The three parse functions read the same object, since all five fields sit side by side
        // at its top level. One bad field throws away the whole outfit; a partly filled one is
        // never returned.
        n.Body = ParseBody(*json);
        n.Hat = ParseHat(*json);
        n.Face = ParseFace(*json);
        n.Body.File = n.Hat.File = n.Face.File = name;
        return n;
    } catch (const FieldError& e) {
        Skipped(log, name, e.Field, e.Problem);
    }
    return std::nullopt;
}

SkinCatalogData LoadSkinCatalog(const std::filesystem::path& skinsDir, bl::Log& log) {
    SkinCatalogData c;
    c.Flags = LoadBodySkins(skinsDir / "Bodes", log);
    c.Hats = LoadHatSkins(skinsDir / "Hats", log);
    c.Faces = LoadFaceSkins(skinsDir / "Faces", log);
    // The packs need the three finished lists above to look names up in; loaded any earlier, they
    // would find no skins and all be skipped.
    c.Packs = LoadSkinPacks(skinsDir / "Packs", c.Flags, c.Hats, c.Faces, log);
    c.Neutral = LoadNeutralSkin(skinsDir / "neutral.json", log);
    return c;
}
