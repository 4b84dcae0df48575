#pragma once
// AdDebuggerView: the ad network's mediation debugger, a window listing whether the network is
// started, the player's consent, the fill rate, the targeting keywords, each unit's state (its
// id masked) and the networks, as they were when it opened; its Close button closes it. Lives
// on the network's object (AdNetwork::Get).

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {

class AdNetwork;

class AdDebuggerView : public Component {
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Build();
    void Remove();

    AdNetwork* _network = nullptr;
    Handle<GameObject> _debugger;
};

}  // namespace bl
