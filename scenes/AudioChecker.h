#pragma once

#include "platform/runtime/Component.h"

// Silences the sound source on its own object when the player switched music off.
class AudioChecker : public bl::Component {
protected:
    void Start() override;
};
