/*
 * Passes show and hide requests to the current ad manager and the revenue handler to the network's
 * banner events; _isOpen records the last request, so it changes even when there is no manager to
 * act on it.
 */
#include "ads/publisher/TarnwellBanner.h"

#include "ads/publisher/AdsManager.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"

void TarnwellBanner::Init(RevenuePaidHandler onAdRevenuePaid) {
    bl::AdNetwork::Get(GetEngine())
        .Banner.RevenuePaid.AddListener(*this, std::move(onAdRevenuePaid));
}

void TarnwellBanner::ShowBanner() {
    _isOpen = true;
    if (AdsManager* manager = AdsManager::Current()) {
        manager->ToggleBanner(true, bl::BannerPosition::BottomCenter);
    }
}

void TarnwellBanner::HideBanner() {
    _isOpen = false;
    if (AdsManager* manager = AdsManager::Current()) {
        manager->ToggleBanner(false, bl::BannerPosition::BottomCenter);
    }
}
