#pragma once
// AdBannerView: the ad network's banner, a strip at the bottom or the top of the screen. Built
// the first time the banner is shown, then switched on and off and moved as the network says.
// Lives on the network's object (AdNetwork::Get).

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {

class AdNetwork;

class AdBannerView : public Component {
protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Refresh();
    void Build();
    void Place();

    AdNetwork* _network = nullptr;
    Handle<GameObject> _banner;
};

}  // namespace bl
