#pragma once
// Keeps the skin purchase button shown and the start button usable while the chosen flag is
// unlocked.

#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "skins/MenuSkinChoose.h"

namespace bl::ui {
class Button;
}

class SkinFlagChecker : public bl::Component {
public:
    bl::Handle<MenuSkinChoose> _menuSkin;
    bl::Handle<bl::GameObject> _skinBuyButton;
    bl::Handle<bl::ui::Button> _startButton;

    // Shows the purchase button and makes the start button usable when the chosen flag is
    // unlocked.
    void Check();

protected:
    void Start() override;
};
