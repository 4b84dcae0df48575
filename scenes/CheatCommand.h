#pragma once

#include "platform/runtime/Component.h"

// Registers the console's "money" command before its first frame (see scenes/DevConsole.h).
class CheatCommand : public bl::Component {
protected:
    void Start() override;
};
