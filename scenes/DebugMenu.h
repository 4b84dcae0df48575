#pragma once

#include "platform/runtime/Component.h"

// A debug button's target: shows the mediation debugger.
class DebugMenu : public bl::Component {
public:
    void OpenDebug();
};
