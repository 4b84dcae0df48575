/*
 * Checks the chosen flag once at start and again after each flag change, since the listener
 * reports only later changes. Check only switches things on: for a locked flag it returns early
 * and leaves both buttons as they were.
 */
#include "skins/SkinFlagChecker.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "skins/SkinSaver.h"

void SkinFlagChecker::Start() {
    if (MenuSkinChoose* menu = _menuSkin.Get()) {
        menu->OnChangeFlag.AddListener(*this, [this] { Check(); });
    }
    Check();
}

void SkinFlagChecker::Check() {
    if (!SkinSaver::IsUnlockedFlag(GetEngine(), SkinSaver::SavedBodyId(GetEngine()))) {
        return;
    }
    if (bl::GameObject* buy = _skinBuyButton.Get()) {
        buy->SetActive(true);
    }
    if (bl::ui::Button* start = _startButton.Get()) {
        start->Interactable = true;
    }
}
