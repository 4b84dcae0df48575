#pragma once
// The three analytics service clients of a run (AppMetrica, Firebase Analytics, AppsFlyer) and
// their settings, on a hidden object kept across scene loads. Of(engine) makes them on first
// use, for the engine's data and content folders; they close with the engine (the end of the
// run), which writes AppMetrica's buffer and waits for a running dependency check.

#include <memory>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/services/analytics/AnalyticsSettings.h"
#include "platform/services/analytics/AppMetrica.h"
#include "platform/services/analytics/AppsFlyer.h"
#include "platform/services/analytics/FirebaseAnalytics.h"

namespace bl {

class AnalyticsClients : public Component {
public:
    // The clients of `engine`, made on first use (the stores must be open).
    static AnalyticsClients& Of(Engine& engine);

    const AnalyticsSettings& Settings() const { return _settings; }
    bl::AppMetrica& AppMetrica() { return *_appMetrica; }
    bl::FirebaseAnalytics& Firebase() { return *_firebase; }
    bl::AppsFlyer& AppsFlyer() { return *_appsFlyer; }

protected:
    void OnDestroy() override;

private:
    void Open();

    friend struct PlatformState;
    static inline Handle<AnalyticsClients> s_live;
    AnalyticsSettings _settings;
    std::unique_ptr<bl::AppMetrica> _appMetrica;
    std::unique_ptr<bl::FirebaseAnalytics> _firebase;
    std::unique_ptr<bl::AppsFlyer> _appsFlyer;
};

}  // namespace bl
