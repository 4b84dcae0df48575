#pragma once

#include "platform/runtime/Component.h"

// Starts the local ad network with the SDK key of the direct adapter on the same object (the
// component the direct adapter relies on), before the adapter is used. With a consent window
// on the same object it starts once the player accepted the terms, telling the network that
// consent was given; without one it starts without consent.
class AppLovinStarter : public bl::Component {
protected:
    void Start() override;

private:
    void StartNetwork(bool consent);
    bool _started = false;
};
