#include "economy/GiftMenu.h"

#include "economy/PopUpWindow.h"

void GiftMenu::Awake() {
    _instance = bl::Handle<GiftMenu>(this);
}

void GiftMenu::InteractWithPopUp() {}

void GiftMenu::OpenGiftBonus() {}
