#pragma once
// SkinArray: the skin catalogue. Every flag ("Skins/Bodes/"), hat ("Skins/Hats/") and face
// ("Skins/Faces/") in file-name order, so that a skin's id is its position in its list, and
// the unlocked skins built from the saved lists (SkinSaver). The state is class-wide and
// survives scene changes; each scene holding a catalogue component rebuilds it as it loads.

#include <vector>

#include "platform/runtime/Component.h"
#include "skins/SkinElement.h"
#include "skins/SkinState.h"

class SkinArray : public bl::Component {
public:
    static const std::vector<BodySkinRef>& AllFlags() { return SkinState::Get().AllFlags; }
    static const std::vector<HatSkinRef>& AllHats() { return SkinState::Get().AllHats; }
    static const std::vector<FaceSkinRef>& AllFaces() { return SkinState::Get().AllFaces; }
    static const std::vector<SkinPack>& Packs() { return SkinState::Get().Packs; }
    // The neutral outfit's skins; empty when Skins/neutral.json is missing or bad.
    static const std::optional<NeutralSkin>& Neutral() { return SkinState::Get().Neutral; }
    static const std::vector<BodySkinRef>& UnlockedFlags() {
        return SkinState::Get().UnlockedFlags;
    }
    static const std::vector<HatSkinRef>& UnlockedHats() { return SkinState::Get().UnlockedHats; }
    static const std::vector<FaceSkinRef>& UnlockedFaces() {
        return SkinState::Get().UnlockedFaces;
    }
    // The live catalogue component, or nullptr.
    static SkinArray* Instance() { return SkinState::Get().ArrayInstance.Get(); }

    // The skin with this id, or nullptr when the id is not in the catalogue.
    static BodySkinRef Flag(int id);
    static HatSkinRef Hat(int id);
    static FaceSkinRef Face(int id);

    // Unlocks a skin: appends the id to the saved list and, when the catalogue has it, the skin
    // to the unlocked list. The caller saves (SkinSaver::Save).
    static void AddUnlocked(bl::Engine& engine, SkinType type, int id);
    // The same unlock without the analytics report, for callers that report it themselves or
    // not at all (a coin purchase in the shop). Returns whether the catalogue has the skin.
    static bool AppendUnlocked(bl::Engine& engine, SkinType type, int id);

    // Builds the asset lists (once per skins folder), loads the saved lists and rebuilds the
    // unlocked lists from them. Saved ids outside the catalogue are skipped and reported.
    void Init();

protected:
    // The first live catalogue registers itself and runs Init; a second one removes its own
    // object.
    void Awake() override;
};
