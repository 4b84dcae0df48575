/*
 * Clears statics left by an earlier world; analytics hooks have to be installed again afterwards.
 */
#include "ads/AdsState.h"

#include "ads/AdAnalytics.h"
#include "ads/AdsWork.h"
#include "ads/TimeSinceLastAds.h"
#include "ads/publisher/AdsManager.h"

void AdsState::Reset() {
    AdsWork::ResetManager();
    AdsManager::ResetInstance();
    AdsManager::Announce = nullptr;
    TimeSinceLastAds::Reset();
    AdAnalytics::Reset();
}
