#pragma once
// AnalyticsStartup: the analytics steps of a start of the game. Makes the publisher's analytics
// manager (with its AppMetrica and AppsFlyer components) and the play-time tally, starts
// Firebase's dependency check, and once the check has finished (polled every frame) reports the
// day events through its DayEventHelper. The loading scene's boot waits for DayReportDone; until
// it exists the application adds this object itself (Install).

#include "analytics/DayEventHelper.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

class AnalyticsStartup : public bl::Component {
public:
    // Makes the start-up object, the manager and the tally, all kept across scene loads.
    static AnalyticsStartup& Install(bl::Engine& engine);

    // The dependency check has finished, successfully or not.
    bool FirebaseInit() const { return _firebaseInit; }
    // The day events have been reported.
    bool DayReportDone() const { return _dayEvent && _dayEvent->DayReportDone; }

protected:
    void Start() override;

private:
    bl::Routine LoadDayEvent();

    bl::Handle<DayEventHelper> _dayEvent;
    bool _firebaseInit = false;
};
