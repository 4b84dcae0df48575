/*
 * Shows a rewarded video for a request and settles that request when the ad manager's finish
 * callback arrives: success calls Reward, failure calls NotWaited, and both end in Close.
 * TryCallRewarded leaves the request in _request, where OnADSFinished picks it up. The network
 * events heard here only count views and pass on revenue; they do not touch the request.
 */
#include "ads/publisher/TarnwellRewardedAd.h"

#include "ads/AdAnalytics.h"
#include "ads/AdsWork.h"
#include "ads/publisher/AdsManager.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

void TarnwellRewardedAd::Init(RevenuePaidHandler onAdRevenuePaid,
                              const MAXCustomSettings& settings) {
    _settings = settings;
    _hasSettings = true;
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    network.Rewarded.Hidden.AddListener(
        *this, [](const std::string&, const bl::AdNetworkInfo&) { AdAnalytics::RewardedViewed(); });
    network.Rewarded.RevenuePaid.AddListener(*this, std::move(onAdRevenuePaid));
}

bool TarnwellRewardedAd::IsLoadAd() {
    return _hasSettings && bl::AdNetwork::Get(GetEngine()).IsRewardedAdReady(_settings.RewardedID);
}

bool TarnwellRewardedAd::TryCallRewarded(const AdRequestPtr& request) {
    AdsManager* manager = AdsManager::Current();
    if (!request || !manager) {
        return false;
    }
    // The finish callback acts on _request, so a refused request must not replace the one a
    // video is still showing for.
    AdRequestPtr previous = std::exchange(_request, request);
    auto finish = [self = bl::Handle<TarnwellRewardedAd>(this)](bool success) {
        if (TarnwellRewardedAd* ad = self.Get()) {
            ad->OnADSFinished(success);
        }
    };
    AdsWork* facade = AdsWork::Manager();
    // Substitution is used only when a façade exists and allows it; otherwise the plain call is
    // made, and any code other than OK counts as not shown.
    bool shown = facade && facade->AllowCrossAd
                     ? manager->ShowRewardedWithSubstitution(&GetGameObject(), finish,
                                                             request->PlacementName)
                     : manager->ShowRewarded(&GetGameObject(), finish, request->PlacementName) ==
                           AdsManager::EResultCode::OK;
    if (!shown) {
        _request = previous;
        return false;
    }
    request->Display();
    return true;
}

void TarnwellRewardedAd::OnADSFinished(bool success) {
    GetLog().Info("Reward");
    // Held in a local, so that code run by Reward or Close may start another video and replace
    // _request without changing which request is finished here.
    AdRequestPtr request = _request;
    if (!request) {
        return;
    }
    AdResult result = success ? AdResult::watched : AdResult::canceled;
    if (success) {
        request->Reward();
    } else {
        request->NotWaited();
    }
    // Set before Close, so that whatever runs on closing can read the final result.
    request->result = result;
    if (_analytic) {
        _analytic->VideoAdsWatch(AdType::rewarded, request->PlacementName, result,
                                 AdRevenue(0, "USD"));
    }
    request->Close();
}
