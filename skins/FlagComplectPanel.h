#pragma once
// The flag offer of the gift rotation: it offers locked flags, so it declines whenever every
// flag is unlocked (always, after the menu's start).

#include "economy/PopUpWindow.h"

class FlagComplectPanel : public PopUpWindow {
public:
    // Opens only while some flag is locked.
    bool TryOpen() override;
};
