/*
 * Turns the loaded skin data into shared skins with built sprites and keeps them, together with
 * the unlocked ones, in the one SkinState. Awake lets a single live component register itself and
 * run Init, which calls BuildAssets when the skins folder differs from the one last built, then
 * reloads the saved ids and rebuilds the unlocked lists from them. Ids are positions in the
 * catalogue lists, so lookups go through At, which answers nullptr outside a list. The static
 * lookups and unlocks read that same state, so they find nothing until an Init has filled it.
 */
#include "skins/SkinArray.h"

#include <string>

#include "analytics/AppMetricSkinTrack.h"
#include "platform/render/Sprite.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Resources.h"
#include "platform/services/Services.h"
#include "skins/SkinData.h"
#include "skins/SkinSaver.h"

namespace {

SpriteRef ParseSprite(const nlohmann::json& json, const std::string& source, bl::Log& log) {
    return std::make_shared<const bl::Sprite>(bl::Sprite::Parse(json, source, log));
}

// What a flag looks like on a ball a few pixels across: its colour, a darker rim and a shine.
bl::Sprite SmallFlag(bl::Color color, bl::Log& log) {
    // The rim keeps the hue at 45% brightness: a channel of 0.8 becomes 0.36. Its alpha is fixed
    // at 1 and the fill is forced opaque as well, so a translucent fraction colour still gives a
    // solid small ball.
    bl::Color rim{color.r * 0.45f, color.g * 0.45f, color.b * 0.45f, 1};
    nlohmann::json shapes =
        nlohmann::json::array({{{"circle", {{"center", {0, 0}}, {"radius", 5}}},
                                {"fill", color.WithAlpha(1).ToHex()},
                                {"outline", {{"width", 1.0}, {"color", rim.ToHex()}}},
                                {"segments", 16}},
                               {{"ellipse", {{"center", {-1.6, 1.8}}, {"radii", {1.7, 1.1}}}},
                                {"fill", "#FFFFFF66"},
                                {"segments", 8},
                                {"tint", false}}});
    return bl::Sprite::Parse({{"shapes", shapes}}, "small flag", log);
}

std::shared_ptr<BodySkin> MakeBody(const BodySkinData& data, const std::string& folder,
                                   bl::Log& log) {
    auto skin = std::make_shared<BodySkin>();
    // Parsed here into a non-const sprite instead of through ParseSprite, because SetSmall still
    // has to change it before it is stored in the skin.
    auto flag = std::make_shared<bl::Sprite>(
        bl::Sprite::Parse(data.Flag, folder + data.File + ": Flag", log));
    flag->SetSmall(std::make_shared<const bl::Sprite>(SmallFlag(data.FractionColor, log)));
    skin->Flag = flag;
    skin->FractionColor = data.FractionColor;
    return skin;
}

std::shared_ptr<HatSkin> MakeHat(const HatSkinData& data, const std::string& folder, bl::Log& log) {
    auto skin = std::make_shared<HatSkin>();
    skin->Hat = ParseSprite(data.Hat, folder + data.File + ": Hat", log);
    return skin;
}

std::shared_ptr<FaceSkin> MakeFace(const FaceSkinData& data, const std::string& folder,
                                   bl::Log& log) {
    auto skin = std::make_shared<FaceSkin>();
    skin->Eye = ParseSprite(data.Eye, folder + data.File + ": Eye", log);
    skin->Mouth = ParseSprite(data.Mouth, folder + data.File + ": Mouth", log);
    return skin;
}

template <class Ref>
Ref At(const std::vector<Ref>& list, int id) {
    // The sign is tested before the cast, since a negative id would turn into a huge unsigned
    // number. With three skins, ids 0 to 2 give a skin, while -1 and 3 give nullptr.
    return id >= 0 && static_cast<std::size_t>(id) < list.size() ? list[id] : nullptr;
}

void BuildAssets(const std::filesystem::path& skinsDir, bl::Log& log) {
    SkinState& state = SkinState::Get();
    SkinCatalogData data = LoadSkinCatalog(skinsDir, log);
    state.AllFlags.clear();
    state.AllHats.clear();
    state.AllFaces.clear();
    state.Packs.clear();
    state.Neutral.reset();
    // Each data entry gives exactly one skin, in the same order, so entry 4 of data.Flags is
    // AllFlags[4]. Leaving one out in these loops would shift the later ids, which both the saved
    // lists and the packs rely on.
    for (const auto& flag : data.Flags) {
        state.AllFlags.push_back(MakeBody(flag, "Skins/Bodes/", log));
    }
    for (const auto& hat : data.Hats) {
        state.AllHats.push_back(MakeHat(hat, "Skins/Hats/", log));
    }
    for (const auto& face : data.Faces) {
        state.AllFaces.push_back(MakeFace(face, "Skins/Faces/", log));
    }
    for (const auto& pack : data.Packs) {
        SkinPack built{At(state.AllFlags, pack.BodyPackSkin), At(state.AllHats, pack.HatPackSkin),
                       At(state.AllFaces, pack.FacePackSkin),
                       ParseSprite(pack.Cover, "Skins/Packs/" + pack.File + ": Cover", log)};
        // A pack is kept whole or not at all, so code that reads Packs can use its three skins
        // without null checks.
        if (built.BodyPackSkin && built.HatPackSkin && built.FacePackSkin) {
            state.Packs.push_back(std::move(built));
        }
    }
    // Neutral was reset above, so it stays empty when the file gave nothing. The three parts come
    // from one file, hence the plain "Skins/" prefix: messages name "Skins/neutral.json: Flag".
    if (data.Neutral) {
        state.Neutral = NeutralSkin{MakeBody(data.Neutral->Body, "Skins/", log),
                                    MakeHat(data.Neutral->Hat, "Skins/", log),
                                    MakeFace(data.Neutral->Face, "Skins/", log)};
    }
    const struct {
        std::size_t count;
        const char* what;
    } kinds[] = {{state.AllFlags.size(), "flags in Skins/Bodes/"},
                 {state.AllHats.size(), "hats in Skins/Hats/"},
                 {state.AllFaces.size(), "faces in Skins/Faces/"}};
    // An empty kind is logged as an error but does not stop the load; the other lists remain
    // usable.
    for (const auto& kind : kinds) {
        if (kind.count == 0) {
            log.Error(std::string("Skin catalogue has no ") + kind.what +
                      "; balls of every fraction go without that part");
        }
    }
    state.LoadedFrom = skinsDir;
}

// Appends the catalogue's skin for every saved id; ids outside the catalogue (the unlock-all
// command writes ids up to 99 whatever the catalogue holds) are skipped and counted.
template <class Ref>
std::vector<Ref> BuildUnlocked(const std::vector<int>& saved, const std::vector<Ref>& all,
                               const char* kind, bl::Log& log) {
    std::vector<Ref> unlocked;
    int skipped = 0;
    // Saved order and repeats are kept. With a catalogue of three, saved ids 0, 2, 7, 2 give skins
    // 0, 2, 2 and one skipped id, reported in a single warning after the loop.
    for (int id : saved) {
        if (Ref skin = At(all, id)) {
            unlocked.push_back(std::move(skin));
        } else {
            ++skipped;
        }
    }
    if (skipped > 0) {
        log.Warning("Skipped " + std::to_string(skipped) + " saved " + kind +
                    " ids outside the catalogue of " + std::to_string(all.size()));
    }
    return unlocked;
}

}  // namespace

BodySkinRef SkinArray::Flag(int id) {
    return At(AllFlags(), id);
}

HatSkinRef SkinArray::Hat(int id) {
    return At(AllHats(), id);
}

FaceSkinRef SkinArray::Face(int id) {
    return At(AllFaces(), id);
}

void SkinArray::AddUnlocked(bl::Engine& engine, SkinType type, int id) {
    // Only an unlock that found its skin is reported; an id outside the catalogue is saved without
    // a report.
    if (AppendUnlocked(engine, type, id)) {
        AppMetricSkinTrack::Report(engine, type);
    }
}

bool SkinArray::AppendUnlocked(bl::Engine& engine, SkinType type, int id) {
    // The id goes to the saved list before the catalogue is asked, so an unknown id is recorded
    // there even though false is returned. Nothing here tests whether the skin is already in the
    // unlocked list; a caller that cares, like SkinBuyElement::TryBuyUpgrade, checks beforehand.
    SkinSaver::Append(engine, type, id);
    SkinState& state = SkinState::Get();
    switch (type) {
        case SkinType::flag:
            if (auto skin = Flag(id)) {
                state.UnlockedFlags.push_back(std::move(skin));
                return true;
            }
            break;
        case SkinType::hat:
            if (auto skin = Hat(id)) {
                state.UnlockedHats.push_back(std::move(skin));
                return true;
            }
            break;
        case SkinType::face:
            if (auto skin = Face(id)) {
                state.UnlockedFaces.push_back(std::move(skin));
                return true;
            }
            break;
    }
    return false;
}

void SkinArray::Awake() {
    SkinArray* live = Instance();
    // A duplicate returns before Init, leaving the registered instance and the shared lists
    // untouched. Once the earlier component is gone Instance gives nullptr, and the next one to
    // wake takes its place.
    if (live != nullptr && live != this) {
        GetEngine().Destroy(GetGameObject());
        return;
    }
    SkinState::Get().ArrayInstance = this;
    Init();
}

void SkinArray::Init() {
    bl::Engine& engine = GetEngine();
    bl::Log& log = engine.Log();
    SkinState& state = SkinState::Get();
    std::filesystem::path skinsDir = engine.Services().Resources().Root() / "Skins";
    if (state.LoadedFrom != skinsDir) {
        BuildAssets(skinsDir, log);
    }
    // The saved lists are loaded before they are read below, and the catalogue is built before
    // both, because BuildUnlocked looks each id up in it. The unlocked lists are assigned, not
    // appended to, so running Init again does not double them.
    SkinSaver::Load(engine);
    state.UnlockedFlags =
        BuildUnlocked(SkinSaver::SavedBodyFlags(engine), state.AllFlags, "flag", log);
    state.UnlockedHats = BuildUnlocked(SkinSaver::SavedBodyHats(engine), state.AllHats, "hat", log);
    state.UnlockedFaces =
        BuildUnlocked(SkinSaver::SavedBodyFaces(engine), state.AllFaces, "face", log);
}
