#include "scenes/MoveToMenu.h"

#include "ads/AdsWork.h"
#include "ads/publisher/AdsManager.h"
#include "analytics/AnalyticsStartup.h"
#include "model/Keys.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "scenes/FancyLoad.h"

void MoveToMenu::Awake() {
    if (_terms) {
        _terms->EventOnTermsAccepted().AddListener(*this, [this] { _termsAccept = true; });
        // A later visit: the ads started (and announced the acceptance) long ago.
        if ((AdsManager::Current() || AdsWork::Manager()) &&
            Keys::UserAcceptTerms.Read(GetEngine()) != 0) {
            _termsAccept = true;
        }
    } else {
        // No consent window (no ad objects): nothing to wait for.
        GetLog().Warning("No consent window: the boot does not wait for the terms");
        _termsAccept = true;
    }
    StartCoroutine(LoadMenu());
    // The day events are reported by the analytics start-up once the dependency check is done.
    bl::AdNetwork& network = bl::AdNetwork::Get(GetEngine());
    if (network.IsInitialized()) {
        _maxInit = true;
    } else {
        _sdkListener = network.SdkInitialized.AddListener(*this, [this] { OnSdkInitialzed(); });
    }
}

void MoveToMenu::OnDestroy() {
    if (_sdkListener >= 0) {
        bl::AdNetwork::Get(GetEngine()).SdkInitialized.RemoveListener(_sdkListener);
        _sdkListener = -1;
    }
}

void MoveToMenu::OnSdkInitialzed() {
    _maxInit = true;
    if (_sdkListener >= 0) {
        bl::AdNetwork::Get(GetEngine()).SdkInitialized.RemoveListener(_sdkListener);
        _sdkListener = -1;
    }
}

std::string MoveToMenu::MissingServices() const {
    std::string missing;
    auto add = [&](bool ready, const char* what) {
        if (!ready) {
            missing += (missing.empty() ? "" : ", ") + std::string(what);
        }
    };
    add(_maxInit, "the ad network");
    add(AdsWork::Manager() != nullptr, "the ad façade");
    add(_dayEvent && _dayEvent->DayReportDone(), "the analytics day events");
    return missing;
}

bl::Routine MoveToMenu::LoadMenu() {
    co_await bl::WaitUntil{[this] { return _termsAccept; }};
    // An ad network that refuses to start (no settings, no key) must not hold the player on
    // the loading screen for ever: it gets a short while, then the game goes on without it.
    const double deadline = GetTime().RealtimeSinceStartup() + c_services_wait;
    co_await bl::WaitUntil{[this, deadline] {
        return MissingServices().empty() || GetTime().RealtimeSinceStartup() >= deadline;
    }};
    if (const std::string missing = MissingServices(); !missing.empty()) {
        GetLog().Warning("Boot: " + missing + " did not start within " +
                         std::to_string(static_cast<int>(c_services_wait)) +
                         " s; the game goes on without them");
    }
    FancyLoad::LoadScene(GetEngine(), _scene);
}
