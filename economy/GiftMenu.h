#pragma once
// GiftMenu: the menu's gift track. A row of marks fills up level by level (level index mod 3
// marks reached) and, every `_countTOTake` levels from level index 2 on, one second after the
// menu starts, the pop-ups of the rotation `_popUps` are asked in turn, starting after the
// stored position "POP_UP_LAST_ID", until one opens; when none does within two rounds, the
// extra pop-up is asked. Once the player has dealt with a pop-up (InteractWithPopUp), the level
// ("PrevLevel_GiftMenu") and the position are stored and the random seed is renewed, so a gift
// comes at most once per level index and the next one starts with the next pop-up.
//
// Configure the fields before the component starts (they are scene data). The latest GiftMenu
// created is the track InteractWithPopUp writes for.

#include <vector>

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Image;
}
class PopUpWindow;

class GiftMenu : public bl::Component {
public:
    // The marks of the track, in order.
    std::vector<bl::Handle<bl::ui::Image>> _giftElements;
    // The colour of a reached mark.
    bl::Color _openElementColor = bl::Color::White();
    // A gift is due at every level index that is a multiple of this; must be positive.
    int _countTOTake = 3;
    // The rotation of pop-ups.
    std::vector<bl::Handle<PopUpWindow>> _popUps;
    // Asked when the rotation yields nothing.
    bl::Handle<PopUpWindow> _extraPopUp;
    // The rotation counter of the last pop-up asked.
    int _savedId = 0;

    // The gift track of the current menu scene, or nullptr.
    static GiftMenu* Instance() { return _instance.Get(); }
    // The player has dealt with a pop-up: stores the level, the rotation position and a new
    // random seed. Without a live gift track it only logs a warning.
    static void InteractWithPopUp();

    // Asks the rotation, then maybe the extra pop-up (the gift choice).
    void OpenGiftBonus();

protected:
    void Awake() override;

private:
    static inline bl::Handle<GiftMenu> _instance;
};
