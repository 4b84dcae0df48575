#pragma once
// The loading scene's version line: when created, sets the text on its own object to "v" and
// the application's version ("v0.1.0").

#include "platform/runtime/Component.h"

class VersionToText : public bl::Component {
protected:
    void Awake() override;
};
