#pragma once

#include <functional>
#include <string>

#include "ads/AdInterfaces.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Component.h"

// Delay before the next load after `attempt` consecutive failures: 2^min(6, attempt) seconds.
double AdRetryDelay(int attempt);

// What the rewarded and the interstitial ad objects share: one ad unit of one format, loaded
// again after every show, with growing delays after failed loads, and the request it serves.
class AppLovinFullScreenAd : public bl::Component {
public:
    int RetryAttempt() const { return _retryAttempt; }
    const std::string& UnitId() const { return _adUnitId; }
    // Asks the network for the unit's next ad.
    void Load();

protected:
    explicit AppLovinFullScreenAd(bl::AdType format) : _format(format) {}

    bl::AdNetwork& Network() const;
    // The notifications of this format.
    bl::AdNetworkEvents& Events() const;
    bool IsMine(const std::string& unit) const { return unit == _adUnitId; }
    // Takes the unit, listens to its loads (a fill resets the retries and runs OnAdLoad; a
    // failure loads again after AdRetryDelay) and to its display (the request's OnDisplay,
    // then `displayed`).
    void ListenToUnit(std::string unitId, std::function<void()> displayed);
    // Serves `request` with the loaded ad; false when another ad is showing or none is loaded.
    bool TryShow(const AdRequestPtr& request);

    std::string _adUnitId = "YOUR_AD_UNIT_ID";
    int _retryAttempt = 0;
    AdRequestPtr _request;
    IAdAnalytic* _analytic = nullptr;
    CallbackList _onAdLoad;

private:
    bl::AdType _format;
};
