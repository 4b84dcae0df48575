/*
 * Turns a request for a skin id into a stored choice, an entry in the unlocked list and a save.
 * The hat, face and flag calls all pass through one shared routine, which checks the id, stores it
 * as chosen and appends it if it is new; hats and faces then go on to the preview ball and the
 * new-skin window. Random unlocks first collect the locked ids and draw one of them. The chosen
 * ids are not kept here but read back through SkinSaver, so they must be stored before the ball is
 * repainted.
 */
#include "skins/SkinUnlocker.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "analytics/IAnalyticSkinTrack.h"
#include "model/Level.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Random.h"
#include "skins/FractionComplect.h"
#include "skins/SkinArray.h"
#include "skins/SkinContainer.h"
#include "skins/SkinSaver.h"

void SkinUnlocker::SetNode(INode* node) {
    _node = node != nullptr ? bl::Handle<INode>(node, node->NodeObject().Life()) : nullptr;
}

int SkinUnlocker::UnlockedHats() {
    return static_cast<int>(SkinArray::UnlockedHats().size());
}

int SkinUnlocker::UnlockedFaces() {
    return static_cast<int>(SkinArray::UnlockedFaces().size());
}

int SkinUnlocker::UnlockedFlags() {
    return static_cast<int>(SkinArray::UnlockedFlags().size());
}

// The component must be found before the flags are opened, since each newly opened flag is
// reported through it.
void SkinUnlocker::Start() {
    _analyticSkinTrack = GetGameObject().GetComponent<IAnalyticSkinTrack>();
    if (_analyticSkinTrack == nullptr) {
        throw std::runtime_error("Skin analytic is null");
    }
    OpenAllFlags();
}

bool SkinUnlocker::OpenHat(int id) {
    return Open(SkinType::hat, id);
}

bool SkinUnlocker::OpenFace(int id) {
    return Open(SkinType::face, id);
}

bool SkinUnlocker::OpenFlag(int id) {
    return Open(SkinType::flag, id);
}

bool SkinUnlocker::Open(SkinType kind, int id) {
    bl::Engine& engine = GetEngine();
    int count = 0;
    int unlocked = 0;
    bool known = false;
    // The counts come from the container when there is one, else from the catalogue itself.
    SkinContainer* container = _skinSystem.Get();
    switch (kind) {
        case SkinType::flag:
            count =
                container ? container->FlagCount() : static_cast<int>(SkinArray::AllFlags().size());
            unlocked = UnlockedFlags();
            break;
        case SkinType::hat:
            count =
                container ? container->HatCount() : static_cast<int>(SkinArray::AllHats().size());
            unlocked = UnlockedHats();
            break;
        case SkinType::face:
            count =
                container ? container->FaceCount() : static_cast<int>(SkinArray::AllFaces().size());
            unlocked = UnlockedFaces();
            break;
    }
    // Also stops the -1 that Locked returns when nothing is locked. Once the whole kind is
    // unlocked, even an owned id is refused: with 5 of 5 hats open, OpenHat(2) returns false and
    // the choice stays.
    if (unlocked >= count || id < 0 || id >= count) {
        return false;
    }
    switch (kind) {
        case SkinType::flag:
            known = SkinSaver::IsUnlockedFlag(engine, id);
            SkinSaver::SetSavedBodyId(engine, id);
            break;
        case SkinType::hat:
            known = SkinSaver::IsUnlockedHat(engine, id);
            SkinSaver::SetSavedHatId(engine, id);
            break;
        case SkinType::face:
            known = SkinSaver::IsUnlockedFace(engine, id);
            SkinSaver::SetSavedFaceId(engine, id);
            break;
    }
    // A skin already owned (a pack can bring one) is only chosen: no second entry in the
    // unlocked list and no second report.
    if (!known && SkinArray::AppendUnlocked(engine, kind, id) && _analyticSkinTrack != nullptr) {
        // An unlock made before Start has found the component goes unreported.
        _analyticSkinTrack->UnlockNewSkin(kind);
    }
    SkinSaver::Save(engine);
    // Flags stop here; otherwise OpenAllFlags would repaint the ball and open the window for flags
    // unlocked at menu start.
    if (kind != SkinType::flag) {
        CurrentAppearance();
    }
    return true;
}

int SkinUnlocker::Locked(SkinType kind) {
    bl::Engine& engine = GetEngine();
    std::vector<int> locked;
    // Kinds other than hat are treated as faces, so flags must not be asked for here.
    int all = kind == SkinType::hat ? static_cast<int>(SkinArray::AllHats().size())
                                    : static_cast<int>(SkinArray::AllFaces().size());
    for (int id = 0; id < all; ++id) {
        bool open = kind == SkinType::hat ? SkinSaver::IsUnlockedHat(engine, id)
                                          : SkinSaver::IsUnlockedFace(engine, id);
        if (!open) {
            locked.push_back(id);
        }
    }
    if (locked.empty()) {
        return -1;
    }
    bl::Random random(static_cast<std::uint64_t>(RandomHelp::Seed(engine)));
    // The draw is a position in the locked list, not a skin id: with ids 2, 5 and 7 locked,
    // position 1 gives skin 5.
    int k = random.Range(0, static_cast<int>(locked.size()));
    return locked[static_cast<std::size_t>(k)];
}

int SkinUnlocker::GetLockedHat() {
    return Locked(SkinType::hat);
}

int SkinUnlocker::GetLockedFace() {
    return Locked(SkinType::face);
}

void SkinUnlocker::OpenRnadom() {
    if (GetEngine().Random().Value() > 0.5f) {
        OpenHat(GetLockedHat());
    } else {
        OpenFace(GetLockedFace());
    }
}

void SkinUnlocker::OpenAllFlags() {
    bl::Engine& engine = GetEngine();
    // Each OpenFlag call makes its flag the chosen one, so the player's choice is read before the
    // loop and put back after it.
    int chosen = SkinSaver::SavedBodyId(engine);
    for (int id = 0; id < static_cast<int>(SkinArray::AllFlags().size()); ++id) {
        if (!SkinSaver::IsUnlockedFlag(engine, id)) {
            OpenFlag(id);
        }
    }
    SkinSaver::SetSavedBodyId(engine, chosen);
}

void SkinUnlocker::CurrentAppearance() {
    bl::Engine& engine = GetEngine();
    // Without a live ball or a container only the repaint is skipped; the window can still open.
    if (INode* node = _node.Get(); node && _skinSystem) {
        node->SetPainter(_skinSystem->GenerateComplect(SkinSaver::SavedBodyId(engine),
                                                       SkinSaver::SavedHatId(engine),
                                                       SkinSaver::SavedFaceId(engine)));
    }
    if (ShowMenu && _skinTakeMenu) {
        _skinTakeMenu->SetActive(true);
    }
}
