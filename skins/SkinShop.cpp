#include "skins/SkinShop.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "economy/EconomyUi.h"
#include "economy/Money.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "skins/FitContentObject.h"
#include "skins/MenuSkinChoose.h"
#include "skins/SkinArray.h"
#include "skins/SkinBuyElement.h"
#include "skins/SkinSaver.h"

namespace {

template <class Ref>
bool Holds(const std::vector<Ref>& list, const SkinElement* skin) {
    return std::ranges::any_of(list, [skin](const Ref& s) { return s.get() == skin; });
}

}  // namespace

bool SkinShop::IsSkinUnlocked(const SkinElement* skin) {
    if (skin == nullptr) {
        throw std::invalid_argument("IsSkinUnlocked: no skin");
    }
    switch (skin->Kind()) {
        case SkinType::flag:
            return Holds(SkinArray::UnlockedFlags(), skin);
        case SkinType::hat:
            return Holds(SkinArray::UnlockedHats(), skin);
        case SkinType::face:
            return Holds(SkinArray::UnlockedFaces(), skin);
    }
    return false;
}

void SkinShop::Start() {
    Build();
    _built = true;
}

void SkinShop::OnEnable() {
    if (!_built) {
        return;
    }
    // Skins unlocked elsewhere while the page was away show as owned when it comes back.
    bl::GameObject* content = _content.Get();
    if (content == nullptr) {
        return;
    }
    for (bl::GameObject* child : content->Children()) {
        auto* cell = child->GetComponent<SkinBuyElement>();
        if (cell != nullptr && !cell->IsPurchased() && cell->Skin() &&
            IsSkinUnlocked(cell->Skin().get())) {
            cell->SetIsPurchased(true);
        }
    }
    MarkChosen();
}

void SkinShop::Build() {
    std::vector<std::shared_ptr<const SkinElement>> skins;
    switch (_type) {
        case SkinType::flag:
            skins.assign(SkinArray::AllFlags().begin(), SkinArray::AllFlags().end());
            break;
        case SkinType::hat:
            skins.assign(SkinArray::AllHats().begin(), SkinArray::AllHats().end());
            break;
        case SkinType::face:
            skins.assign(SkinArray::AllFaces().begin(), SkinArray::AllFaces().end());
            break;
    }
    bl::GameObject* content = _content.Get();
    if (content == nullptr || !_cellTemplate) {
        return;
    }
    for (std::size_t i = 0; i < skins.size(); ++i) {
        bl::GameObject& object = GetEngine().Instantiate(_cellTemplate, content);
        auto* cell = object.GetComponent<SkinBuyElement>();
        if (cell == nullptr) {
            continue;
        }
        cell->SetSkin(skins[i]);
        cell->SetIsPurchased(IsSkinUnlocked(skins[i].get()));
        cell->Init();
        cell->ID = static_cast<int>(i);
        // Each cell has its own name ("SkinCell_hat_3"), for scripts and tests to point at.
        object.Name = std::string("SkinCell_") + SkinTypeName(_type) + "_" + std::to_string(i);
        if (bl::ui::Button* button = cell->_button.Get()) {
            bl::Handle<SkinBuyElement> target(cell);
            bl::Handle<SkinShop> shop(this);
            button->OnClick.AddListener(*cell, [target, shop] {
                SkinBuyElement* c = target.Get();
                SkinShop* s = shop.Get();
                if (c == nullptr || s == nullptr) {
                    return;
                }
                if (c->IsPurchased()) {
                    if (MenuSkinChoose* menu = s->_menuSkin.Get()) {
                        menu->GetSkin(c->Skin().get());
                    }
                } else {
                    c->TryBuyUpgrade();
                    // The chooser's arrows may now reach one more skin.
                    MenuSkinChoose* menu = s->_menuSkin.Get();
                    if (c->IsPurchased() && menu != nullptr) {
                        menu->CheckBody();
                    }
                }
            });
        }
    }
    if (MenuSkinChoose* menu = _menuSkin.Get()) {
        auto mark = [this] { MarkChosen(); };
        switch (_type) {
            case SkinType::flag:
                menu->OnChangeFlag.AddListener(*this, mark);
                break;
            case SkinType::hat:
                menu->OnChangeHat.AddListener(*this, mark);
                break;
            case SkinType::face:
                menu->OnChangeFace.AddListener(*this, mark);
                break;
        }
    }
    MarkChosen();
    if (FitContentObject* fit = _fitContent.Get()) {
        fit->Fit();
    }
}

void SkinShop::MarkChosen() {
    bl::GameObject* content = _content.Get();
    if (content == nullptr) {
        return;
    }
    bl::Engine& engine = GetEngine();
    int chosen = _type == SkinType::flag  ? SkinSaver::SavedBodyId(engine)
                 : _type == SkinType::hat ? SkinSaver::SavedHatId(engine)
                                          : SkinSaver::SavedFaceId(engine);
    for (bl::GameObject* child : content->Children()) {
        if (auto* cell = child->GetComponent<SkinBuyElement>()) {
            cell->SetUseStatus(cell->IsPurchased() && cell->ID == chosen);
        }
    }
}
