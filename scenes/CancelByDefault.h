#pragma once

#include "platform/runtime/Component.h"

// Closes the confirmation it sits on at Escape or Return: the keyboard's answer is the safe one.
class CancelByDefault : public bl::Component {
protected:
    void Update() override;
};
