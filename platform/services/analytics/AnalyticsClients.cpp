/*
 * Finds or builds the component that owns an engine's three analytics clients. Of tries the
 * remembered handle, then a search of the engine's objects, and only then creates an object that
 * outlives scene loads; Open loads the settings and builds the clients before the component is
 * returned.
 */
#include "platform/services/analytics/AnalyticsClients.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"

namespace bl {

AnalyticsClients& AnalyticsClients::Of(Engine& engine) {
    // s_live is shared by all engines in the process, so a live component counts only if it
    // belongs to this one.
    if (AnalyticsClients* live = s_live.Get(); live && &live->GetEngine() == &engine) {
        return *live;
    }
    if (auto* found = engine.FindObjectOfType<AnalyticsClients>(true)) {
        s_live = found;
        return *found;
    }
    GameObject& object = engine.CreateObject("AnalyticsClients");
    engine.DontDestroyOnLoad(object);
    auto& clients = object.AddComponent<AnalyticsClients>();
    // The accessors and OnDestroy dereference the client pointers, which are null until this call.
    clients.Open();
    s_live = &clients;
    return clients;
}

void AnalyticsClients::Open() {
    Engine& engine = GetEngine();
    Services& services = engine.Services();
    _settings = LoadAnalyticsSettings(services.ContentDir(), engine.Log());
    Device& device = services.Device();
    auto clock = [&device] { return device.Now(); };
    _appMetrica = std::make_unique<bl::AppMetrica>(services.DataDir(), clock, engine.Log(),
                                                   _settings.AppMetrica.MaxBufferedEvents);
    _firebase = std::make_unique<bl::FirebaseAnalytics>(services.DataDir(), clock, engine.Log());
    _appsFlyer = std::make_unique<bl::AppsFlyer>(services.DataDir(), clock, engine.Log());
}

void AnalyticsClients::OnDestroy() {
    // The end of the run: what is still buffered goes out now (the clients themselves go with
    // the component, which waits for a running dependency check).
    _appMetrica->SendEventsBuffer();
}

}  // namespace bl
