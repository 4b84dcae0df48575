#pragma once

#include "platform/runtime/Component.h"

// Asks the platform for 60 frames a second.
class FPSUnlock : public bl::Component {
public:
    static constexpr int c_frame_rate = 60;

protected:
    void Start() override;
};
