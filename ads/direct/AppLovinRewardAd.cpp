/*
 * Turns a rewarded unit's notifications into the outcome of one request. Clicks and rewards are
 * recorded on the request while the video runs, and Hidden then settles the result, reports it and
 * closes the request. A display failure closes the request without paying the reward.
 */
#include "ads/direct/AppLovinRewardAd.h"

#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"

void AppLovinRewardAd::InitializeRewardedAds(std::string unitId) {
    ListenToUnit(std::move(unitId), [this] {
        if (_analytic) {
            // `_request` needs no check here, since ListenToUnit runs this step only while one is
            // set.
            _analytic->VideoAdsStarted(AdType::rewarded, _request->PlacementName, AdResult::start);
        }
    });
    auto& events = Events();
    events.Clicked.AddListener(*this, [this](const std::string& unit, const bl::AdNetworkInfo&) {
        if (IsMine(unit) && _request) {
            // The mark stays on the request until Hidden reads it, where it outranks both watched
            // and canceled.
            _request->result = AdResult::clicked;
        }
    });
    events.ReceivedReward.AddListener(*this,
                                      [this](const std::string& unit, const bl::AdNetworkInfo&) {
                                          if (IsMine(unit) && _request) {
                                              _request->Reward();
                                          }
                                      });
    events.Hidden.AddListener(*this, [this](const std::string& unit,
                                            const bl::AdNetworkInfo& info) {
        if (!IsMine(unit))
            return;
        // The next ad is requested first, so this happens with or without a request and before any
        // requester callback runs.
        Load();
        if (!_request)
            return;
        // Callbacks below may start another show and replace `_request`; the copy keeps the
        // remaining steps on this one.
        AdRequestPtr request = _request;
        if (!request->Rewarded() && request->result != AdResult::clicked) {
            request->result = AdResult::canceled;
        }
        // Reward without a click reports watched, neither of them reports canceled, and a click
        // reports clicked whether or not the reward came.
        AdResult r = request->result == AdResult::clicked || request->result == AdResult::canceled
                         ? request->result
                         : AdResult::watched;
        if (_analytic) {
            _analytic->VideoAdsWatch(AdType::rewarded, request->PlacementName, r,
                                     AdRevenue::FromAmount(info.Revenue, "USD"));
        }
        // Goes by the reward and not by the reported result, so a video clicked but not rewarded
        // still runs NotWaited, ahead of Close.
        if (!request->Rewarded()) {
            request->NotWaited();
        }
        request->Close();
    });
    events.DisplayFailed.AddListener(
        *this,
        [this](const std::string& unit, const bl::AdNetworkError&, const bl::AdNetworkInfo&) {
            if (!IsMine(unit))
                return;
            Load();
            if (_request) {
                _request->Close();
            }
        });
    Load();
}

bool AppLovinRewardAd::IsLoadAd() {
    return Network().IsRewardedAdReady(UnitId());
}

bool AppLovinRewardAd::TryCallRewarded(const AdRequestPtr& request) {
    // Guards only the log line: the placement name needs a request, and one arriving during
    // another ad is not logged. TryShow makes both checks again for the actual decision.
    if (request && !Network().IsShowing()) {
        GetLog().Info(request->PlacementName);
    }
    return TryShow(request);
}
