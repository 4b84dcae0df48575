#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

// Calls ActiveWindow 5 s of game time after its own start (a developer aid).
class RateUsTest : public bl::Component {
public:
    static constexpr double c_delay_seconds = 5;

protected:
    void Start() override;

private:
    bl::Routine Wait();
};
