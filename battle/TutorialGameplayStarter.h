#pragma once

#include "platform/runtime/Component.h"

// The tutorial's start panel; a control in the stage hides it.
class TutorialGameplayStarter : public bl::Component {
public:
    void Close();
};
