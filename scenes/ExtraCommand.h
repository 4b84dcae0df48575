#pragma once

#include "platform/runtime/Component.h"

// Registers the console's "Level", "UseAds" and "ShowDebugAd" commands before its first frame
// (see scenes/DevConsole.h).
class ExtraCommand : public bl::Component {
protected:
    void Start() override;
};
