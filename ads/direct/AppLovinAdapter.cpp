/*
 * Builds the three ad objects on its own game object, hands them one shared analytics sink and
 * gives each its unit id once the network is initialised. Load queries and the debugger call are
 * passed on to the ad objects or the network.
 */
#include "ads/direct/AppLovinAdapter.h"

#include "ads/AdAnalytics.h"
#include "ads/direct/AppLovinBanner.h"
#include "ads/direct/AppLovinInterstitialAd.h"
#include "ads/direct/AppLovinRewardAd.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/input/Input.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void AppLovinAdapter::Init() {
    bl::GameObject& object = GetGameObject();
    IAdAnalytic& sink = AdAnalytics::AttachDirectSink(object);
    _interstitialAd = &object.AddComponent<AppLovinInterstitialAd>();
    _rewardAd = &object.AddComponent<AppLovinRewardAd>();
    _bannerAd = &object.AddComponent<AppLovinBanner>();
    _interstitialAd->SetAnalytic(&sink);
    _rewardAd->SetAnalytic(&sink);
    _bannerAd->SetAnalytic(&sink);
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    // The ad objects must exist by now, because OnInitialized uses their pointers unchecked.
    network.SdkInitialized.AddListener(*this, [this] { OnInitialized(); });
    if (network.IsInitialized()) {
        OnInitialized();
    }
}

void AppLovinAdapter::OnInitialized() {
    _interstitialAd->InitializeInterstitialAds(c_ad_interstitial_id);
    _rewardAd->InitializeRewardedAds(c_ad_reward_id);
    _bannerAd->InitializeBannerAds(c_ad_banner_id);
}

void AppLovinAdapter::CallDebug() {
    bl::AdNetwork::Get(GetEngine()).ShowMediationDebugger();
}

bool AppLovinAdapter::IsInterstitialLoaded() {
    // Before Init has run there is no ad object, and the answer is simply false; IsRewardedLoaded
    // works the same way.
    return _interstitialAd && _interstitialAd->IsLoadAd();
}

bool AppLovinAdapter::IsRewardedLoaded() {
    return _rewardAd && _rewardAd->IsLoadAd();
}

void AppLovinAdapter::Update() {
    if (GetInput().GetKeyDown(bl::Key::F2)) {
        CallDebug();
    }
}
