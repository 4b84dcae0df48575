/*
 * Counts an interstitial view, storing the new count before the events go out.
 */
#include "analytics/IntersitialEvent.h"

#include "analytics/DayEventHelper.h"

void IntersitialEvent::ReportEvent() {
    SetCount(Increment(Count()));
    int n = _count;
    SendEvent("Interstitial_Video", n);
    if (n % 2 == 0 && n <= 10 && DayEventHelper::IsInstallDate(GetEngine())) {
        SendEvent(NumberedEventName("IT", n, "d0"), n);
    }
    // Count 10 on the install day sends both "IT10d0" and "IT10".
    if (n % 5 == 0 && n <= 50) {
        SendEvent(NumberedEventName("IT", n), n);
    }
}
