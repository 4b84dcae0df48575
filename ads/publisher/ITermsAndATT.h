#pragma once

#include "platform/runtime/Event.h"

// The consent window the manager waits for (the boot sequence provides it on the same object).
class ITermsAndATT {
public:
    virtual ~ITermsAndATT() = default;
    virtual bl::Event<>& EventOnTermsAccepted() = 0;
    // Shows the window when needed; fires the event once the terms are accepted.
    virtual void BeginPlay() = 0;
};
