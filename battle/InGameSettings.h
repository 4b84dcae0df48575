#pragma once

#include "platform/runtime/Component.h"

// Silences the stage music when the player switched music off in the menu.
class InGameSettings : public bl::Component {
protected:
    void Start() override;
};
