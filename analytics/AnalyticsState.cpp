/*
 * Has the analytics classes drop their static state, so nothing from one run carries over into the
 * next.
 */
#include "analytics/AnalyticsState.h"

#include "analytics/AdAnalyticsHooks.h"
#include "analytics/AnalyticEventDispatcher.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/TimeEventHelper.h"

void AnalyticsState::Reset() {
    AnalyticsManager::ResetStatics();
    TimeEventHelper::ResetStatics();
    AnalyticEventDispatcher::ResetStatics();
    ResetAdAnalyticsHooks();
}
