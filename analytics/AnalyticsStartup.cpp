/*
 * Builds the analytics objects at launch, then holds back the day events until Firebase's
 * dependency check is over. Install creates the objects, Start begins the check, and the
 * LoadDayEvent coroutine waits for its result.
 */
#include "analytics/AnalyticsStartup.h"

#include "analytics/AdAnalyticsHooks.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/TimeEventHelper.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/analytics/AnalyticsClients.h"

AnalyticsStartup& AnalyticsStartup::Install(bl::Engine& engine) {
    InstallAdAnalyticsHooks(engine);
    // An existing manager is kept; a second one would only destroy itself in Awake.
    if (!AnalyticsManager::Exist()) {
        AnalyticsManager::Create(engine);
    }
    bl::GameObject& tally = engine.CreateObject("TimeEventHelper");
    engine.DontDestroyOnLoad(tally);
    tally.AddComponent<TimeEventHelper>();
    bl::GameObject& object = engine.CreateObject("AnalyticsStartup");
    engine.DontDestroyOnLoad(object);
    auto& startup = object.AddComponent<AnalyticsStartup>();
    // The helper sits on the same object as the start-up component. While this pointer is null,
    // DayReportDone stays false.
    startup._dayEvent = &object.AddComponent<DayEventHelper>();
    return startup;
}

void AnalyticsStartup::Start() {
    auto& clients = bl::AnalyticsClients::Of(GetEngine());
    clients.Firebase().CheckAndFixDependenciesAsync(clients.Settings().Firebase);
    StartCoroutine(LoadDayEvent());
}

bl::Routine AnalyticsStartup::LoadDayEvent() {
    auto& firebase = bl::AnalyticsClients::Of(GetEngine()).Firebase();
    co_await bl::WaitUntil{[&firebase] { return firebase.DependencyCheckDone(); }};
    bl::DependencyStatus status = firebase.CheckStatus();
    if (status != bl::DependencyStatus::Available) {
        GetLog().Error("Could not resolve all Firebase dependencies: " +
                       std::string(bl::DependencyStatusName(status)));
    } else {
        GetLog().Info(std::string(bl::FirebaseAnalytics::c_default_app_name));
    }
    // Set whatever the outcome: a failed check is only logged, and the day events are still
    // reported, so code waiting for DayReportDone is not held up by it.
    _firebaseInit = true;
    if (_dayEvent) {
        _dayEvent->LogTime();
    }
}
