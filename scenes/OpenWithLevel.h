#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

// Shows an object when the stored level index is `_levelToActive` (and leaves it otherwise).
class OpenWithLevel : public bl::Component {
public:
    bl::Handle<bl::GameObject> _objectToActivate;
    int _levelToActive = 0;

protected:
    void Start() override;
};
