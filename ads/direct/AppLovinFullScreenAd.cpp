/*
 * Holds the load, retry and show cycle common to both full-screen formats, with `_format` choosing
 * the network calls and events. ListenToUnit stores the unit and subscribes, but the derived class
 * makes the first Load call. After that a failed load schedules the next one itself, while TryShow
 * records the request that later notifications act on.
 */
#include "ads/direct/AppLovinFullScreenAd.h"

#include <algorithm>
#include <cmath>

#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"

namespace {
constexpr int c_max_retry_power = 6;
}  // namespace

double AdRetryDelay(int attempt) {
    // ldexp(1, n) is 2^n: attempt 1 waits 2 s, attempt 3 waits 8 s, and attempt 6 or later stays
    // at 64 s. The clamp also turns a negative attempt into 1 s.
    return std::ldexp(1.0, std::clamp(attempt, 0, c_max_retry_power));
}

bl::AdNetwork& AppLovinFullScreenAd::Network() const {
    return bl::AdNetwork::Get(GetEngine());
}

bl::AdNetworkEvents& AppLovinFullScreenAd::Events() const {
    return _format == bl::AdType::rewarded ? Network().Rewarded : Network().Interstitial;
}

void AppLovinFullScreenAd::Load() {
    if (_format == bl::AdType::rewarded) {
        Network().LoadRewardedAd(_adUnitId);
    } else {
        Network().LoadInterstitial(_adUnitId);
    }
}

void AppLovinFullScreenAd::ListenToUnit(std::string unitId, std::function<void()> displayed) {
    _adUnitId = std::move(unitId);
    auto& events = Events();
    events.Loaded.AddListener(*this, [this](const std::string& unit, const bl::AdNetworkInfo&) {
        if (!IsMine(unit))
            return;
        // A fill ends the run of failures, so the next failure waits 2 s again.
        _retryAttempt = 0;
        if (!_onAdLoad.Empty()) {
            _onAdLoad.Run();
        }
    });
    events.LoadFailed.AddListener(
        *this, [this](const std::string& unit, const bl::AdNetworkError&) {
            if (!IsMine(unit))
                return;
            // The cap keeps the counter from overflowing; the delay has long stopped growing by
            // then.
            _retryAttempt = std::min(_retryAttempt + 1, 1 << 20);
            Invoke("Load", AdRetryDelay(_retryAttempt), [this] { Load(); });
        });
    events.Displayed.AddListener(*this, [this, displayed = std::move(displayed)](
                                            const std::string& unit, const bl::AdNetworkInfo&) {
        // Without a request there is nobody to notify, and `displayed` may rely on `_request`
        // being set.
        if (!IsMine(unit) || !_request)
            return;
        // Load callbacks registered before this display are dropped here, so later fills do not
        // run them.
        _onAdLoad.Clear();
        _request->Display();
        if (displayed) {
            displayed();
        }
    });
}

bool AppLovinFullScreenAd::TryShow(const AdRequestPtr& request) {
    bl::AdNetwork& network = Network();
    // An ad on screen keeps its own request; the newcomer is refused.
    if (!request || network.IsShowing()) {
        return false;
    }
    // Stored before the network is told to show, so that a notification raised inside that call
    // already finds its request.
    _request = request;
    bool rewarded = _format == bl::AdType::rewarded;
    if (!(rewarded ? network.IsRewardedAdReady(_adUnitId)
                   : network.IsInterstitialReady(_adUnitId))) {
        return false;
    }
    if (rewarded) {
        network.ShowRewardedAd(_adUnitId);
    } else {
        network.ShowInterstitial(_adUnitId);
    }
    return true;
}
