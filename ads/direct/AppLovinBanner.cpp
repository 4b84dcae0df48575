/*
 * Creates one banner at the bottom centre of the screen and passes show and hide calls to the
 * network, remembering the last one in `_isOpen`.
 */
#include "ads/direct/AppLovinBanner.h"

#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"

void AppLovinBanner::InitializeBannerAds(std::string bannerId) {
    _bannerAdUnitId = std::move(bannerId);
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    network.Banner.Loaded.AddListener(
        *this, [this](const std::string& unit, const bl::AdNetworkInfo&) {
            // The event carries a unit id, so loads of other units are ignored.
            if (unit != _bannerAdUnitId)
                return;
            GetLog().Info("Banner ad loaded");
            if (_analytic) {
                // Reported with zero revenue on each load of the unit, not on ShowBanner.
                _analytic->VideoAdsWatch(AdType::banner, "banner", AdResult::watched,
                                         AdRevenue(0, "USD"));
            }
        });
    // The listener above is already in place, so a load raised during creation is heard too.
    network.CreateBanner(_bannerAdUnitId, bl::BannerPosition::BottomCenter, bl::Color::Black());
}

void AppLovinBanner::ShowBanner() {
    _isOpen = true;
    bl::AdNetwork::Get(GetEngine()).ShowBanner(_bannerAdUnitId);
}

void AppLovinBanner::HideBanner() {
    _isOpen = false;
    bl::AdNetwork::Get(GetEngine()).HideBanner(_bannerAdUnitId);
}
