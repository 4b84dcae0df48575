/*
 * Keeps the unlocked ids as three optional lists in the shared SkinState and the chosen ids in the
 * key store. Every access to a list goes through Loaded, which fills the lists from the save on
 * first use, so callers need no explicit Load. Append changes memory only; Save must follow for an
 * unlock to last.
 */
#include "skins/SkinSaver.h"

#include <algorithm>
#include <unordered_set>

#include "model/Keys.h"
#include "skins/SkinState.h"

namespace {

// The flag case breaks out to the final return, which also gives every path a result.
std::optional<std::vector<int>>& List(SkinType type) {
    SkinState& state = SkinState::Get();
    switch (type) {
        case SkinType::hat:
            return state.SavedBodyHats;
        case SkinType::face:
            return state.SavedBodyFaces;
        case SkinType::flag:
            break;
    }
    return state.SavedBodyFlags;
}

// Load replaces all three lists, not just the one asked for, so after it the optional is set and
// can be dereferenced.
std::vector<int>& Loaded(bl::Engine& engine, SkinType type) {
    auto& list = List(type);
    if (!list) {
        SkinSaver::Load(engine);
    }
    return *list;
}

void DropRepeats(std::vector<int>& ids) {
    std::unordered_set<int> seen;
    // insert reports false for an id already seen, so {0, 3, 0, 5, 3} becomes {0, 3, 5}.
    std::erase_if(ids, [&seen](int id) { return !seen.insert(id).second; });
}

}  // namespace

const std::vector<int>& SkinSaver::SavedBodyFlags(bl::Engine& engine) {
    return Loaded(engine, SkinType::flag);
}

const std::vector<int>& SkinSaver::SavedBodyHats(bl::Engine& engine) {
    return Loaded(engine, SkinType::hat);
}

const std::vector<int>& SkinSaver::SavedBodyFaces(bl::Engine& engine) {
    return Loaded(engine, SkinType::face);
}

const std::vector<int>& SkinSaver::Saved(bl::Engine& engine, SkinType type) {
    return Loaded(engine, type);
}

void SkinSaver::Append(bl::Engine& engine, SkinType type, int id) {
    Loaded(engine, type).push_back(id);
}

int SkinSaver::SavedBodyId(bl::Engine& engine) {
    // With 10 flags a stored 12 reads as 2 and −1 as 9. The catalogue must be in SkinState first,
    // or the count is 0 and the raw value comes back.
    return WrapSkinId(Keys::BodyId.Read(engine),
                      static_cast<int>(SkinState::Get().AllFlags.size()));
}

int SkinSaver::SavedHatId(bl::Engine& engine) {
    return WrapSkinId(Keys::HatId.Read(engine), static_cast<int>(SkinState::Get().AllHats.size()));
}

int SkinSaver::SavedFaceId(bl::Engine& engine) {
    return WrapSkinId(Keys::FaceId.Read(engine),
                      static_cast<int>(SkinState::Get().AllFaces.size()));
}

void SkinSaver::SetSavedBodyId(bl::Engine& engine, int id) {
    Keys::BodyId.Write(engine, id);
}

void SkinSaver::SetSavedHatId(bl::Engine& engine, int id) {
    Keys::HatId.Write(engine, id);
}

void SkinSaver::SetSavedFaceId(bl::Engine& engine, int id) {
    Keys::FaceId.Write(engine, id);
}

void SkinSaver::Load(bl::Engine& engine) {
    SkinState& state = SkinState::Get();
    state.SavedBodyFlags = Keys::SavedBodyFlagsArray.Read(engine);
    state.SavedBodyHats = Keys::SavedBodyHatsArray.Read(engine);
    state.SavedBodyFaces = Keys::SavedBodyFacesArray.Read(engine);
}

void SkinSaver::Save(bl::Engine& engine) {
    // Going through Loaded means that a Save before any read writes back the stored ids, not empty
    // lists. The first call fills all three, so the later ones do not reload and the references
    // stay good.
    std::vector<int>& flags = Loaded(engine, SkinType::flag);
    std::vector<int>& hats = Loaded(engine, SkinType::hat);
    std::vector<int>& faces = Loaded(engine, SkinType::face);
    DropRepeats(flags);
    DropRepeats(hats);
    DropRepeats(faces);
    Keys::SavedBodyFlagsArray.Write(engine, flags);
    Keys::SavedBodyHatsArray.Write(engine, hats);
    Keys::SavedBodyFacesArray.Write(engine, faces);
    // An unlock is paid for (coins or a video): it goes to disk now, not at the next autosave.
    engine.Services().Save().Save();
}

bool SkinSaver::IsUnlockedFlag(bl::Engine& engine, int id) {
    // Both calls return a reference to the same vector, which is what makes the two iterators
    // comparable.
    return std::ranges::find(SavedBodyFlags(engine), id) != SavedBodyFlags(engine).end();
}

bool SkinSaver::IsUnlockedHat(bl::Engine& engine, int id) {
    return std::ranges::find(SavedBodyHats(engine), id) != SavedBodyHats(engine).end();
}

bool SkinSaver::IsUnlockedFace(bl::Engine& engine, int id) {
    return std::ranges::find(SavedBodyFaces(engine), id) != SavedBodyFaces(engine).end();
}
