#pragma once
// The skin assets as the game ships them under data/Resources/Skins/: flags ("Bodes/"), hats,
// faces, packs, and the neutral outfit. Pictures stay as parsed vector-sprite JSON
// (docs/sprites.md) for the renderer to build. A skin's id is its position in its folder's
// file-name order, so saved ids stay valid as long as new files sort last.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/Log.h"
#include "platform/render/Color.h"

// A flag: the ball's body picture and the colour of the fraction wearing it.
struct BodySkinData {
    std::string File;         // "00_sky.json"
    nlohmann::json Flag;      // sprite, a ball of radius 5 centred at the origin
    bl::Color FractionColor;  // region colour and colour-similarity test
};

// A hat, placed on a ball of radius 5 centred at the origin.
struct HatSkinData {
    std::string File;
    nlohmann::json Hat;
};

// A face: eyes and mouth, placed on the same ball.
struct FaceSkinData {
    std::string File;
    nlohmann::json Eye;
    nlohmann::json Mouth;
};

// A pack: a flag, a hat and a face that belong together, as ids into the loaded lists.
struct SkinPackData {
    std::string File;
    int BodyPackSkin = -1;
    int HatPackSkin = -1;
    int FacePackSkin = -1;
    nlohmann::json Cover;  // sprite for the pack offer
};

// The one outfit every neutral node wears (data/Resources/Skins/neutral.json).
struct NeutralSkinData {
    BodySkinData Body;
    HatSkinData Hat;
    FaceSkinData Face;
};

// Everything under Skins/, in load order.
struct SkinCatalogData {
    std::vector<BodySkinData> Flags;
    std::vector<HatSkinData> Hats;
    std::vector<FaceSkinData> Faces;
    std::vector<SkinPackData> Packs;
    std::optional<NeutralSkinData> Neutral;
};

// Each loader reads every *.json of its folder in file-name order and checks it against
// skin.schema.json. A file that does not parse, lacks a field its kind needs or has a bad value
// in one is an error "Bodes/01_x.json: FractionColor: must be …; skin skipped", and is skipped;
// a bad value in a field its kind never reads (a name) is a warning ("; ignored").
std::vector<BodySkinData> LoadBodySkins(const std::filesystem::path& dir, bl::Log& log);
std::vector<HatSkinData> LoadHatSkins(const std::filesystem::path& dir, bl::Log& log);
std::vector<FaceSkinData> LoadFaceSkins(const std::filesystem::path& dir, bl::Log& log);
// Packs name their skins by file name; a name missing from the given lists makes the pack bad.
std::vector<SkinPackData> LoadSkinPacks(const std::filesystem::path& dir,
                                        const std::vector<BodySkinData>& flags,
                                        const std::vector<HatSkinData>& hats,
                                        const std::vector<FaceSkinData>& faces, bl::Log& log);
// The neutral outfit file; nothing (and an error) when it is missing or bad.
std::optional<NeutralSkinData> LoadNeutralSkin(const std::filesystem::path& file, bl::Log& log);

// Loads "Bodes/", "Hats/", "Faces/", "Packs/" and "neutral.json" under `skinsDir`.
SkinCatalogData LoadSkinCatalog(const std::filesystem::path& skinsDir, bl::Log& log);
