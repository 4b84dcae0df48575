#pragma once
// The class-wide state of the skin classes, in one place: the catalogue (SkinArray), the saved
// unlock lists (SkinSaver) and the registered instances. It outlives scenes and lives for the
// whole process; tests start clean with SkinState::Reset().

#include <filesystem>
#include <optional>
#include <vector>

#include "platform/runtime/Handle.h"
#include "skins/SkinElement.h"

class SkinArray;
class SkinContainer;
class SkinSystem;

// The outfit every neutral node wears, from Skins/neutral.json.
struct NeutralSkin {
    BodySkinRef Body;
    HatSkinRef Hat;
    FaceSkinRef Face;
};

struct SkinState {
    // Catalogue: index = skin id.
    std::vector<BodySkinRef> AllFlags;
    std::vector<HatSkinRef> AllHats;
    std::vector<FaceSkinRef> AllFaces;
    std::vector<SkinPack> Packs;
    std::optional<NeutralSkin> Neutral;
    // The skins folder the assets were built from; they are built once per folder so that
    // outfits keep comparing equal across scenes.
    std::optional<std::filesystem::path> LoadedFrom;

    // The unlocked skins, in the order of the saved lists.
    std::vector<BodySkinRef> UnlockedFlags;
    std::vector<HatSkinRef> UnlockedHats;
    std::vector<FaceSkinRef> UnlockedFaces;

    // In-memory copies of the saved unlock lists; empty until loaded.
    std::optional<std::vector<int>> SavedBodyFlags;
    std::optional<std::vector<int>> SavedBodyHats;
    std::optional<std::vector<int>> SavedBodyFaces;

    bl::Handle<SkinArray> ArrayInstance;
    bl::Handle<SkinContainer> ContainerInstance;
    bl::Handle<SkinSystem> SystemInstance;

    static SkinState& Get();
    // Forgets everything: catalogue, lists and instances.
    static void Reset();
};
