#pragma once
// GiftMenu: the menu's gift track. A row of marks fills up level by level (level index mod 3
// marks reached) and, every `_countTOTake` levels from level index 2 on, one second after the
// menu starts, the pop-ups of the rotation `_popUps` are asked in turn, starting after the
// stored position "POP_UP_LAST_ID", until one opens; when none does within two rounds, the
// extra pop-up is asked. Once the player has dealt with a pop-up (InteractWithPopUp), the level
// ("PrevLevel_GiftMenu") and the position are stored and the random seed is renewed, so a gift
// comes at most once per level index and the next one starts with the next pop-up.
//
// Configure the fields right after AddComponent, before the component's first frame (they are
// scene data). The latest GiftMenu created is the track InteractWithPopUp writes for.
//
// Refusals (logged as errors, no gift at that start): fewer marks than the level asks for ("Out
// of bounds, in gift elements array"), and a `_countTOTake` of 0 or less. An empty rotation
// goes straight to the extra pop-up.

#include <vector>

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Routine.h"
#include "platform/ui/Palette.h"

namespace bl {
class Engine;
}
namespace bl::ui {
class Image;
}
class PopUpWindow;

class GiftMenu : public bl::Component {
public:
    // The marks of the track, in order.
    std::vector<bl::Handle<bl::ui::Image>> _giftElements;
    // The colour of a reached mark.
    bl::Color _openElementColor = bl::palette::c_white;
    // A gift is due at every level index that is a multiple of this; must be positive.
    int _countTOTake = 3;
    // The rotation of pop-ups (a destroyed entry counts as declining).
    std::vector<bl::Handle<PopUpWindow>> _popUps;
    // Asked when the rotation yields nothing.
    bl::Handle<PopUpWindow> _extraPopUp;
    // The rotation counter of the last pop-up asked (1 … 2N + 1 after a gift choice).
    int _savedId = 0;

    // The gift track of the current menu scene, or nullptr.
    static GiftMenu* Instance() { return _instance.Get(); }
    // The player has dealt with a pop-up: stores the level, the rotation position and a new
    // random seed for the current gift track. Without one it does nothing.
    static void InteractWithPopUp();
    // The same; without a live gift track it logs a warning to `engine`'s log.
    static void InteractWithPopUp(bl::Engine& engine);

    // The gift choice: asks the rotation from the stored position on, then maybe the extra
    // pop-up.
    void OpenGiftBonus();

protected:
    void Awake() override;
    void Start() override;

private:
    bl::Routine ShowTrack();
    void StorePopUpDone();

    friend struct EconomyState;
    static inline bl::Handle<GiftMenu> _instance;
};
