/*
 * Keeps the saved skin ids, the outfit on the preview node and the arrow buttons in step. An arrow
 * moves a position in an unlocked list, GetSkin turns the skin found there into a catalogue id,
 * saves it and raises the event, and the Check methods then read the saved id back into the
 * outfit. Two kinds of index are in play: positions in the unlocked lists and ids, which are
 * positions in the full lists.
 */
#include "skins/MenuSkinChoose.h"

#include <cstdint>
#include <vector>

#include "model/Fraction.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "skins/FractionComplect.h"
#include "skins/SkinArray.h"
#include "skins/SkinSaver.h"

namespace {

// The position of `skin` in `list`, or −1.
template <class Ref>
int PositionOf(const std::vector<Ref>& list, const Ref& skin) {
    // An empty `skin` gives −1 even if the list holds an empty entry, because it is tested before
    // the comparison.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (skin && list[i] == skin) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Matches by address, so only the catalogue's own object is found, not an equal copy. GetSkin uses
// this overload because it receives a plain base pointer.
template <class Ref>
int PositionOf(const std::vector<Ref>& list, const SkinElement* skin) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (skin != nullptr && list[i].get() == skin) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Moves `position` by `value` when the result stays inside a list of `count`; true if moved.
bool Step(int& position, int value, std::size_t count) {
    // The sum is made in 64 bits so that a large `value` cannot overflow. In a list of 3, position
    // 2 plus 1 gives 3 and is refused; position −1 plus 1 gives 0, so a chosen skin that is not in
    // the list steps to the first entry.
    std::int64_t next = static_cast<std::int64_t>(position) + value;
    if (next < 0 || next >= static_cast<std::int64_t>(count)) {
        return false;
    }
    position = static_cast<int>(next);
    return true;
}

void SetUsable(const bl::Handle<bl::ui::Button>& button, bool usable) {
    if (bl::ui::Button* b = button.Get()) {
        b->Interactable = usable;
    }
}

// Usability of the arrow towards the end of an unlocked list of `unlocked` out of `all`.
bool CanGoNext(int position, std::size_t unlocked, std::size_t all) {
    // The sizes are made signed before subtracting, since an empty list would otherwise wrap to a
    // huge number. With 3 unlocked of 10, position 1 may go on (1 < 2) and position 2 may not.
    std::int64_t p = position;
    return p < static_cast<std::int64_t>(unlocked) - 1 && p < static_cast<std::int64_t>(all) - 1;
}

}  // namespace

// The outfit exists from construction on, so the other methods use it without a null check.
MenuSkinChoose::MenuSkinChoose() : fractionComplect(std::make_shared<FractionComplect>()) {}

void MenuSkinChoose::Start() {
    UpdateSkin();
}

void MenuSkinChoose::SetMenuNode(INode* node) {
    _menuNode = node != nullptr ? bl::Handle<INode>(node, node->NodeObject().Life()) : nullptr;
}

INode* MenuSkinChoose::MenuNode() const {
    return _menuNode.Get();
}

// The order matters: the positions are looked up from the outfit just filled, and the arrows are
// set from those positions. Call this again after an unlocked list changes, since the stored
// positions are not updated elsewhere except by stepping.
void MenuSkinChoose::UpdateSkin() {
    bl::Engine& engine = GetEngine();
    fractionComplect->SetFractionSkin(SkinArray::Flag(SkinSaver::SavedBodyId(engine)));
    fractionComplect->SetFractionHat(SkinArray::Hat(SkinSaver::SavedHatId(engine)));
    fractionComplect->SetFractionFace(SkinArray::Face(SkinSaver::SavedFaceId(engine)));
    flagId = PositionOf(SkinArray::UnlockedFlags(), fractionComplect->FractionSkin());
    hatId = PositionOf(SkinArray::UnlockedHats(), fractionComplect->FractionHat());
    faceId = PositionOf(SkinArray::UnlockedFaces(), fractionComplect->FractionFace());
    CheckBody();
    CheckHat();
    CheckFace();
    // The node receives the painter last, when the outfit is already complete.
    if (INode* node = MenuNode()) {
        node->SetPainter(fractionComplect);
    }
}

void MenuSkinChoose::ChangeBody(int value) {
    const auto& list = SkinArray::UnlockedFlags();
    // Step has already moved flagId when it returns true, so the index below is the new position
    // and lies inside the list.
    if (Step(flagId, value, list.size())) {
        GetSkin(list[static_cast<std::size_t>(flagId)].get());
    }
    CheckBody();
}

void MenuSkinChoose::ChangeHat(int value) {
    const auto& list = SkinArray::UnlockedHats();
    if (Step(hatId, value, list.size())) {
        GetSkin(list[static_cast<std::size_t>(hatId)].get());
    }
    CheckHat();
}

void MenuSkinChoose::ChangeFace(int value) {
    const auto& list = SkinArray::UnlockedFaces();
    if (Step(faceId, value, list.size())) {
        GetSkin(list[static_cast<std::size_t>(faceId)].get());
    }
    CheckFace();
}

// The position in the full list serves as the skin's id. A skin that is not found returns before
// anything is changed, saved or announced.
void MenuSkinChoose::GetSkin(const SkinElement* skin) {
    if (skin == nullptr) {
        return;
    }
    bl::Engine& engine = GetEngine();
    switch (skin->Kind()) {
        case SkinType::flag: {
            int id = PositionOf(SkinArray::AllFlags(), skin);
            if (id < 0) {
                return;
            }
            fractionComplect->SetFractionSkin(SkinArray::Flag(id));
            SkinSaver::SetSavedBodyId(engine, id);
            // Raised after the outfit and the saved id are updated, so listeners see the new
            // choice in both.
            OnChangeFlag.Invoke();
            break;
        }
        case SkinType::hat: {
            int id = PositionOf(SkinArray::AllHats(), skin);
            if (id < 0) {
                return;
            }
            fractionComplect->SetFractionHat(SkinArray::Hat(id));
            SkinSaver::SetSavedHatId(engine, id);
            OnChangeHat.Invoke();
            break;
        }
        case SkinType::face: {
            int id = PositionOf(SkinArray::AllFaces(), skin);
            if (id < 0) {
                return;
            }
            fractionComplect->SetFractionFace(SkinArray::Face(id));
            SkinSaver::SetSavedFaceId(engine, id);
            OnChangeFace.Invoke();
            break;
        }
    }
}

// The outfit is refilled from the saved id, not from flagId, so a skin chosen through GetSkin
// stays on even though the arrow position differs.
void MenuSkinChoose::CheckBody() {
    fractionComplect->SetFractionSkin(SkinArray::Flag(SkinSaver::SavedBodyId(GetEngine())));
    // False at the first entry and also at −1, when the chosen skin is not in the unlocked list.
    SetUsable(PrevBody, flagId > 0);
    SetUsable(NextBody,
              CanGoNext(flagId, SkinArray::UnlockedFlags().size(), SkinArray::AllFlags().size()));
    CheckFace();
    CheckHat();
}

void MenuSkinChoose::CheckHat() {
    fractionComplect->SetFractionHat(SkinArray::Hat(SkinSaver::SavedHatId(GetEngine())));
    SetUsable(PrevHat, hatId > 0);
    SetUsable(NextHat,
              CanGoNext(hatId, SkinArray::UnlockedHats().size(), SkinArray::AllHats().size()));
}

void MenuSkinChoose::CheckFace() {
    fractionComplect->SetFractionFace(SkinArray::Face(SkinSaver::SavedFaceId(GetEngine())));
    SetUsable(PrevFace, faceId > 0);
    SetUsable(NextFace,
              CanGoNext(faceId, SkinArray::UnlockedFaces().size(), SkinArray::AllFaces().size()));
}
