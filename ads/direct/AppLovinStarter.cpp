#include "ads/direct/AppLovinStarter.h"

#include "ads/direct/AppLovinAdapter.h"
#include "ads/publisher/ITermsAndATT.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void AppLovinStarter::Start() {
    auto* adapter = GetGameObject().GetComponent<AppLovinAdapter>();
    if (!adapter) {
        GetLog().Error("AppLovinStarter: no AppLovinAdapter on " + GetGameObject().Name);
        return;
    }
    // The network hears the consent the player gave in the consent window: it starts once the
    // terms are accepted (at once for a player who accepted before).
    if (auto* terms = GetGameObject().GetComponent<ITermsAndATT>()) {
        terms->EventOnTermsAccepted().AddListener(*this, [this] { StartNetwork(true); });
        terms->BeginPlay();
        return;
    }
    GetLog().Warning("AppLovinStarter: no consent window: the ads start without consent");
    StartNetwork(false);
}

void AppLovinStarter::StartNetwork(bool consent) {
    auto* adapter = GetGameObject().GetComponent<AppLovinAdapter>();
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    if (!adapter || _started) {
        return;
    }
    _started = true;
    network.SetHasUserConsent(consent);
    network.SetSdkKey(adapter->c_sdk_key);
    network.InitializeSdk();
}
