/*
 * Shows an interstitial for a request through the ad manager, then follows it over two channels:
 * the manager's finish callback and the ad network's events. Both act on the one request held in
 * _request and either may close it first. Init must run before IsLoadAd can return true or a
 * network event is heard, while a show needs only a request and a current manager.
 */
#include "ads/publisher/TarnwellInterstitialAd.h"

#include "ads/AdAnalytics.h"
#include "ads/publisher/AdsManager.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"

namespace {
// The last four characters of a unit: enough to tell units apart in the log.
std::string MaskedUnit(const std::string& unit) {
    // A unit ending in "5678" is logged as "****5678"; one of four characters or fewer becomes
    // plain "****", since its tail would be the whole unit.
    return unit.size() <= 4 ? std::string("****") : "****" + unit.substr(unit.size() - 4);
}
}  // namespace

void TarnwellInterstitialAd::Init(RevenuePaidHandler onAdRevenuePaid,
                                  const MAXCustomSettings& settings) {
    _settings = settings;
    _hasSettings = true;
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    auto& events = network.Interstitial;
    events.RevenuePaid.AddListener(*this, std::move(onAdRevenuePaid));
    events.Loaded.AddListener(*this, [this](const std::string&, const bl::AdNetworkInfo&) {
        if (!_onAdLoad.Empty()) {
            _onAdLoad.Run();
        }
    });
    events.LoadFailed.AddListener(
        *this, [this](const std::string& unit, const bl::AdNetworkError& error) {
            GetLog().Info("Interstitial (" + MaskedUnit(unit) + ") load failed: " + error.Message);
            // Only a request still open hears it: a finished one was already answered.
            if (_request && !_request->Closed()) {
                _request->NotWaited();
            }
        });
    events.Displayed.AddListener(*this, [this](const std::string&, const bl::AdNetworkInfo&) {
        // Dropped once an ad displays, so that the load of the next ad does not run the same
        // callback again.
        _onAdLoad.Clear();
        if (_request) {
            _request->Display();
        }
    });
    events.DisplayFailed.AddListener(
        *this, [this](const std::string&, const bl::AdNetworkError&, const bl::AdNetworkInfo&) {
            if (_request) {
                // Nothing was shown: a rewarded request served by it earns nothing.
                _request->NotWaited();
                _request->Close();
            }
        });
    events.Hidden.AddListener(*this, [this](const std::string&, const bl::AdNetworkInfo&) {
        if (_request) {
            _request->Close();
        }
    });
    // Kept apart from the listener above because it needs no request: an interstitial shown
    // without one is counted too.
    events.Hidden.AddListener(*this, [](const std::string&, const bl::AdNetworkInfo&) {
        AdAnalytics::InterstitialViewed();
    });
}

bool TarnwellInterstitialAd::IsLoadAd() {
    return _hasSettings &&
           bl::AdNetwork::Get(GetEngine()).IsInterstitialReady(_settings.InterstitialID);
}

bool TarnwellInterstitialAd::TryCallInterstitial(const AdRequestPtr& request) {
    AdsManager* manager = AdsManager::Current();
    if (!request || !manager) {
        return false;
    }
    // Swapped in before the show call, so that a finish callback running inside that call already
    // finds this request; a refusal puts the earlier one back.
    AdRequestPtr previous = std::exchange(_request, request);
    auto finish = [self = bl::Handle<TarnwellInterstitialAd>(this)](bool success) {
        if (TarnwellInterstitialAd* ad = self.Get()) {
            ad->OnADSFinished(success);
        }
    };
    if (!manager->ShowInterWithSubstitution(&GetGameObject(), finish, request->PlacementName)) {
        _request = previous;
        return false;
    }
    request->Display();
    return true;
}

void TarnwellInterstitialAd::OnADSFinished(bool success) {
    AdRequestPtr request = _request;
    if (!request) {
        return;
    }
    if (!success) {
        // The manager could not show it: a rewarded request served by it earns nothing.
        request->NotWaited();
    }
    if (_analytic) {
        // The amount is zero because paid revenue is reported separately, through the RevenuePaid
        // handler.
        _analytic->VideoAdsWatch(AdType::interstitial, request->PlacementName, request->result,
                                 AdRevenue(0, "USD"));
    }
    request->Close();
}
