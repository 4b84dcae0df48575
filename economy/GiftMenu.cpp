/*
 * Colours the level marks when the menu starts and then, if a gift is due, looks for a pop-up
 * willing to open. The search leaves its counter in `_savedId`; nothing is stored until a pop-up
 * reports back through the static InteractWithPopUp, which finds the track through `_instance`,
 * set in Awake. A gift that was shown but not dealt with is therefore offered again at the next
 * start on the same level.
 */
#include "economy/GiftMenu.h"

#include <cstdint>
#include <string>

#include "economy/PopUpWindow.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "platform/base/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Image.h"

namespace {

// The track always shows level index mod 3 marks, whatever the gift interval.
constexpr int c_track_length = 3;
constexpr double c_gift_delay = 1.0;

}  // namespace

void GiftMenu::Awake() {
    _instance = bl::Handle<GiftMenu>(this);
}

void GiftMenu::Start() {
    StartCoroutine(ShowTrack());
}

bl::Routine GiftMenu::ShowTrack() {
    bl::Engine& engine = GetEngine();
    GetLog().Info("Gift Panel");
    const int level = Keys::Level.Read(engine);
    // A negative (corrupt) level reaches no mark.
    const int reached = level > 0 ? level % c_track_length : 0;
    if (static_cast<int>(_giftElements.size()) < reached) {
        GetLog().Error("Out of bounds, in gift elements array");
        co_return;
    }
    // Level 5 colours marks 0 and 1, while level 6 colours none, because the row starts over. A
    // mark that no longer exists is skipped.
    for (int i = 0; i < reached; ++i) {
        if (bl::ui::Image* mark = _giftElements[static_cast<std::size_t>(i)].Get()) {
            mark->Color = _openElementColor;
        }
    }
    // Checked before the remainder below, which would divide by zero. The marks are already
    // coloured by now.
    if (_countTOTake <= 0) {
        GetLog().Error("Gift track: the gift interval must be positive, got " +
                       std::to_string(_countTOTake) + "; no gift is offered");
        co_return;
    }
    // With an interval of 3 this holds at levels 3, 6, 9 and so on. Level 0 is also a multiple of
    // the interval, so the first test has to keep it out.
    if (level > 1 && level % _countTOTake == 0 && Keys::PrevLevelGiftMenu.Read(engine) != level) {
        co_await bl::WaitForSeconds{c_gift_delay};
        OpenGiftBonus();
        GetLog().Info("Try Open Gift Panel");
    }
}

void GiftMenu::OpenGiftBonus() {
    const int count = static_cast<int>(_popUps.size());
    // An empty rotation is handled apart, since the remainder below would divide by zero.
    if (count == 0) {
        GetLog().Warning("Gift track: no pop-ups in the rotation, asking the extra pop-up");
        _savedId = 0;
        if (PopUpWindow* extra = _extraPopUp.Get()) {
            extra->TryOpen();
        }
        return;
    }
    // The stored position is always 0 … N − 1; a corrupt one is brought back into the rotation
    // so the counter below cannot overflow.
    int i = Keys::PopUpLastId.Read(GetEngine()) % count;
    if (i < 0) {
        i += count;
    }
    const int last = 2 * count;
    // With three pop-ups and a stored position of 1, the counter runs 2, 3, 4 and on, asking
    // entries 2, 0, 1 in turn, and stops at 7 at the latest.
    for (;;) {
        ++i;
        _savedId = i;
        PopUpWindow* popUp = _popUps[static_cast<std::size_t>(i % count)].Get();
        if (popUp && popUp->TryOpen()) {
            break;
        }
        if (i > last) {
            break;
        }
    }
    if (_savedId > last) {
        if (PopUpWindow* extra = _extraPopUp.Get()) {
            extra->TryOpen();
        }
    }
}

void GiftMenu::StorePopUpDone() {
    bl::Engine& engine = GetEngine();
    Keys::PrevLevelGiftMenu.Write(engine, Keys::Level.Read(engine));
    const int count = static_cast<int>(_popUps.size());
    // The counter is brought back to an entry number: 7 with three pop-ups is stored as 1, so the
    // next search begins at entry 2.
    int position = count > 0 ? _savedId % count : 0;
    if (position < 0) {
        position += count;
    }
    Keys::PopUpLastId.Write(engine, position);
    RandomHelp::MakeNewSeed(engine);
}

void GiftMenu::InteractWithPopUp() {
    if (GiftMenu* track = _instance.Get()) {
        track->StorePopUpDone();
    }
}

void GiftMenu::InteractWithPopUp(bl::Engine& engine) {
    if (GiftMenu* track = _instance.Get()) {
        track->StorePopUpDone();
        return;
    }
    engine.Log().Warning("Gift track: a pop-up was dealt with, but no gift track is running");
}
