#pragma once
// Carries the unlocks of the old save format (counts of hats and faces, a numbered run of
// flag ids in the preferences store) into the unlock lists, once per preferences store. The
// menu runs it before the catalogue builds its unlocked lists.

#include "platform/runtime/Component.h"

class ConertOldSaveSkinToNew : public bl::Component {
public:
    // Does nothing while "CONVERT_SKIN" exists; otherwise marks it, appends hats 0 … HatsCount−1,
    // faces 0 … FacesCount−1 and the old flag entries, and saves the lists. Old keys stay.
    void Convert();
};
