#pragma once
// PopUpWindow: the base of every pop-up in the gift track's rotation (the extra coins, the skin
// pack shop, the flag set panel). Each kind decides in TryOpen whether it has something to
// offer; its buttons call DoneInteractWithPopUp once the player has dealt with it.

#include "platform/runtime/Component.h"

class PopUpWindow : public bl::Component {
public:
    // Shows the pop-up and answers true when it has something to offer; otherwise answers false
    // and stays (or becomes) hidden.
    virtual bool TryOpen() = 0;
    // The player has dealt with the pop-up: tells the gift track (GiftMenu::InteractWithPopUp).
    // Not overridable; the target of the pop-up's buttons.
    void DoneInteractWithPopUp();
};
