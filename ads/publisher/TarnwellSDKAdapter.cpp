/*
 * Builds the three ad objects at once but starts them only when the ad network is ready, whether
 * that is already so or is announced later. All three share one revenue handler, which turns each
 * paid impression into an analytics event. The loaded checks are passed on to the video objects.
 */
#include "ads/publisher/TarnwellSDKAdapter.h"

#include "ads/AdAnalytics.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

#include "ads/publisher/TarnwellBanner.h"
#include "ads/publisher/TarnwellInterstitialAd.h"
#include "ads/publisher/TarnwellRewardedAd.h"

void TarnwellSDKAdapter::Init() {
    bl::GameObject& object = GetGameObject();
    IAdAnalytic& sink = AdAnalytics::AttachPublisherSink(object);
    _interAd = &object.AddComponent<TarnwellInterstitialAd>();
    _rewardedAd = &object.AddComponent<TarnwellRewardedAd>();
    _bannerAd = &object.AddComponent<TarnwellBanner>();
    _interAd->SetAnalytic(&sink);
    _rewardedAd->SetAnalytic(&sink);
    _bannerAd->SetAnalytic(&sink);
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    _initListener = network.SdkInitialized.AddListener(*this, [this] { OnSdkInitialized(); });
    // The manager may have started the network before the façade: initialise now then.
    if (network.IsInitialized()) {
        OnSdkInitialized();
    }
}

void TarnwellSDKAdapter::OnSdkInitialized() {
    // Reached from the network's notification or directly from Init; a second arrival would add
    // all the ad objects' listeners again.
    if (_initialized) {
        return;
    }
    _initialized = true;
    auto revenue = [this](const std::string& unit, const bl::AdNetworkInfo& info) {
        OnAdRevenuePaidEvent(unit, info);
    };
    // The video objects copy _settings here, so it must be filled in beforehand; until this call
    // their IsLoadAd returns false.
    _rewardedAd->Init(revenue, _settings);
    _interAd->Init(revenue, _settings);
    _bannerAd->Init(revenue);
    bl::AdNetwork::Get(GetEngine()).SdkInitialized.RemoveListener(_initListener);
}

void TarnwellSDKAdapter::OnAdRevenuePaidEvent(const std::string& /*adUnitId*/,
                                              const bl::AdNetworkInfo& adInfo) {
    AdAnalytics::Impression(
        AdImpression{adInfo.AdUnitIdentifier, "USD", adInfo.NetworkName, adInfo.Revenue});
}

void TarnwellSDKAdapter::CallDebug() {
    bl::AdNetwork::Get(GetEngine()).ShowMediationDebugger();
}

bool TarnwellSDKAdapter::IsInterstitialLoaded() {
    // The pointer is null until Init has run, and the answer is then false.
    return _interAd && _interAd->IsLoadAd();
}

bool TarnwellSDKAdapter::IsRewardedLoaded() {
    return _rewardedAd && _rewardedAd->IsLoadAd();
}
