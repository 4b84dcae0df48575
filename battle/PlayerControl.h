#pragma once
// What the battle scene wires into the player's drag control, whichever of the two a stage
// uses (battle.json "Control"): the pick reach, the miss sound, a cancel for the pause, and
// the component's switch for the pause and the replay.

#include "battle/Pointing.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class AudioSource;
}  // namespace bl

class PlayerControl : public bl::Component {
public:
    int _playerFraction = 0;
    PickReach Reach;
    // A soft sound for a drag let go over nothing (may be empty).
    bl::Handle<bl::AudioSource> _missSound;

    // Lets go of the drag under way without sending (the battle paused mid-drag).
    virtual void Cancel() = 0;
};
