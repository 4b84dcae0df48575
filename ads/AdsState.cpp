#include "ads/AdsState.h"

#include "ads/AdAnalytics.h"
#include "ads/AdTiming.h"
#include "ads/AdsWork.h"
#include "ads/tarnwell/AdsManager.h"

void AdsState::Reset() {
    AdsWork::ResetManager();
    AdsManager::ResetInstance();
    AdsManager::Announce = nullptr;
    TimeSinceLastAds::Reset();
    AdAnalytics::Reset();
}
