#pragma once

#include <string>

#include "ads/publisher/ITermsAndATT.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "scenes/MenuScene.h"

class AnalyticsStartup;

// The boot: loads `_scene` once the terms are accepted, the ad network has started, the ad
// façade exists and the day events have been reported. Only the terms are waited for without
// end (the player must answer them); the ads and the analytics get c_services_wait seconds of
// real time after that, and past it the game goes on without whatever is missing.
class MoveToMenu : public bl::Component {
public:
    static constexpr double c_services_wait = 5.0;

    bl::Handle<AnalyticsStartup> _dayEvent;
    std::string _scene = c_menu_scene;
    bl::Handle<ITermsAndATT> _terms;

protected:
    // Subscribes at once: a returning player's acceptance is announced as the ad manager starts.
    void Awake() override;
    void OnDestroy() override;

private:
    bl::Routine LoadMenu();
    // What is still missing besides the terms ("the ad network, the ad façade"); empty: all.
    std::string MissingServices() const;
    void OnSdkInitialzed();

    bool _termsAccept = false;
    bool _maxInit = false;
    int _sdkListener = -1;
};
