/*
 * Waits once after the start, then calls the banner switch of the façade if one is live by then.
 */
#include "ads/EnableBannerAd.h"

#include "ads/AdsWork.h"

void EnableBannerAd::Start() {
    StartCoroutine(Enable());
}

bl::Routine EnableBannerAd::Enable() {
    co_await bl::WaitForSeconds{c_delay_seconds};
    if (AdsWork* manager = AdsWork::Manager()) {
        manager->SetBannerStatus(true);
    }
}
