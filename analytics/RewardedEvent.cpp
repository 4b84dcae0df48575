/*
 * Counts a rewarded view, storing the new count before the events that carry it.
 */
#include "analytics/RewardedEvent.h"

#include <string>

#include "analytics/DayEventHelper.h"
#include "platform/runtime/Engine.h"

void RewardedEvent::ReportEvent() {
    SetCount(Increment(Count()));
    int n = _count;
    GetEngine().Log().Info("RewardedEvent: " + std::to_string(n));
    SendEvent("Rewarded_Video", n);
    // Counts 3 and 22 stop here; 4 goes on to "RV4", plus "RV4d0" on the install day.
    if (n % 2 != 0 || n > 20) {
        return;
    }
    SendEvent(NumberedEventName("RV", n), n);
    if (DayEventHelper::IsInstallDate(GetEngine())) {
        SendEvent(NumberedEventName("RV", n, "d0"), n);
    }
}
