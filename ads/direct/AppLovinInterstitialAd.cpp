/*
 * Connects an interstitial unit's notifications to the request being served. ListenToUnit covers
 * loading and display, while the handlers here end the request when the ad is hidden or fails to
 * display. Hiding also asks for the next ad, so one is on its way for the next request.
 */
#include "ads/direct/AppLovinInterstitialAd.h"

#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"

void AppLovinInterstitialAd::InitializeInterstitialAds(std::string adUnitId) {
    // No extra display step is passed; the base still runs the request's own Display.
    ListenToUnit(std::move(adUnitId), nullptr);
    auto& events = Events();
    events.DisplayFailed.AddListener(
        *this,
        [this](const std::string& unit, const bl::AdNetworkError&, const bl::AdNetworkInfo&) {
            if (!IsMine(unit) || !_request)
                return;
            if (_analytic) {
                _analytic->VideoAdsStarted(AdType::interstitial, _request->PlacementName,
                                           AdResult::start);
            }
            // Nothing was shown: a rewarded request served by this interstitial earns nothing.
            _request->NotWaited();
            _request->Close();
        });
    events.Hidden.AddListener(
        *this, [this](const std::string& unit, const bl::AdNetworkInfo& info) {
            if (!IsMine(unit))
                return;
            // The local copy keeps pointing at the finished request even if a callback run by
            // Close puts another in `_request`, so the report names the right placement.
            if (AdRequestPtr request = _request) {
                request->Close();
                if (_analytic) {
                    _analytic->VideoAdsWatch(AdType::interstitial, request->PlacementName,
                                             AdResult::watched,
                                             AdRevenue::FromAmount(info.Revenue, "USD"));
                }
            }
            // Runs even when no request was served, which keeps the unit loading.
            Load();
        });
    // The first load comes after all listeners are attached, so its fill or failure cannot be
    // missed.
    Load();
}

bool AppLovinInterstitialAd::IsLoadAd() {
    return Network().IsInterstitialReady(_adUnitId);
}

bool AppLovinInterstitialAd::TryCallInterstitial(const AdRequestPtr& request) {
    return TryShow(request);
}
