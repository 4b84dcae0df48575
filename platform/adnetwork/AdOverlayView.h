#pragma once
// AdOverlayView: the full-screen "video" of the ad network's showing ad: a dark screen with
// blobs bouncing in a frame, the network's name, a countdown, a progress bar and a close button
// (which closes the ad). Built when an ad comes on screen, refreshed after every network update,
// removed when the ad leaves the screen. Lives on the network's object (AdNetwork::Get).

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {

class AdNetwork;

class AdOverlayView : public Component {
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Build();
    void Refresh();
    void Remove();

    AdNetwork* _network = nullptr;
    Handle<GameObject> _overlay;
};

}  // namespace bl
