/*
 * Takes the player from the loading scene to the next one. TermsAndATT announces an earlier
 * acceptance or builds the panel and announces the click on it. MoveToMenu listens for that, gives
 * the services a limited time, then hands the scene's name to FancyLoad. FancyLoad keeps the
 * running load in static members, where LoadSceenDisplayer reads the progress without knowing who
 * started it. MoveToMenu subscribes in Awake because an announcement made earlier would not reach
 * it.
 */
#include "scenes/BootComponents.h"

#include <cmath>

#include "ads/AdsWork.h"
#include "ads/publisher/AdsManager.h"
#include "analytics/AnalyticsStartup.h"
#include "model/Keys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/AdNetwork.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/MenuSettings.h"

std::string FancyLoad::_sceneToLoad;
std::shared_ptr<bl::AsyncOperation> FancyLoad::_asyncLoad;

void UITermsPanel::Awake() {
    if (AcceptButton) {
        AcceptButton->OnClick.AddListener(*this, [this] { OnAcceptClick(); });
    }
    if (PrivacyButton) {
        PrivacyButton->OnClick.AddListener(*this, [this] { OnPrivacyClick(); });
    }
    if (TermsButton) {
        // Opens the same page as the privacy button, since the panel holds a single link.
        TermsButton->OnClick.AddListener(*this, [this] { OnPrivacyClick(); });
    }
}

void UITermsPanel::Start() {
    // Later siblings are drawn over earlier ones, so the panel covers whatever shares its parent.
    GetGameObject().SetAsLastSibling();
}

void UITermsPanel::OnAcceptClick() {
    // Raised before Hide, so that TermsAndATT can still reach the panel to unsubscribe.
    EventOnAcceptClick.Invoke();
    Hide();
}

void UITermsPanel::OnPrivacyClick() {
    OpenPrivacyPage(GetEngine().Services().Device(), PrivacyLink);
}

void UITermsPanel::Hide() {
    GetEngine().Destroy(GetGameObject());
}

void TermsAndATT::BeginPlay() {
    if (Keys::UserAcceptTerms.Read(GetEngine()) != 0) {
        OnTermsAccepted.Invoke();
    } else {
        ShowTermsPanel();
    }
}

void TermsAndATT::ShowTermsPanel() {
    bl::ui::Canvas* parent = PanelParentCanvas.Get();
    if (!parent) {
        parent = GetEngine().FindObjectOfType<bl::ui::Canvas>();
    }
    // Calling an empty std::function throws, so a missing builder is reported here together with a
    // missing canvas.
    if (!parent || !PanelTemplate) {
        GetLog().Error("Adwright: Unable to find proper canvas for Terms panel!");
        return;
    }
    UITermsPanel& panel = PanelTemplate(parent->GetGameObject());
    // Held as a handle because the panel destroys its own object when accepted.
    PanelInstance = bl::Handle<UITermsPanel>(&panel);
    _acceptId = panel.EventOnAcceptClick.AddListener(*this, [this] { OnAccepted(); });
}

void TermsAndATT::OnAccepted() {
    // The key and the consent are set before the announcement, so listeners already find both in
    // place.
    Keys::UserAcceptTerms.Write(GetEngine(), 1);
    bl::AdNetwork::Get(GetEngine()).SetHasUserConsent(true);
    // This runs from inside EventOnAcceptClick.Invoke, so the event has to cope with a listener
    // that removes itself while being called.
    if (UITermsPanel* panel = PanelInstance.Get(); panel && _acceptId >= 0) {
        panel->EventOnAcceptClick.RemoveListener(_acceptId);
    }
    _acceptId = -1;
    OnTermsAccepted.Invoke();
}

void FancyLoad::LoadScene(bl::Engine& engine, const std::string& sceneName) {
    _sceneToLoad = sceneName;
    _asyncLoad = engine.Scenes().LoadSceneAsync(sceneName);
    // A null operation means the scene could not be loaded; LoadProcent then stays at 0.
    if (_asyncLoad) {
        _asyncLoad->AllowSceneActivation = true;
    } else {
        engine.Log().Error("Unknown scene to load: " + sceneName);
    }
}

float FancyLoad::LoadProcent() {
    // A Progress of 0.45 gives 0.5, shown as "50%".
    return _asyncLoad ? _asyncLoad->Progress / 0.9f : 0.0f;
}

void FancyLoad::Reset() {
    _sceneToLoad.clear();
    _asyncLoad.reset();
}

std::string LoadSceenDisplayer::FormatProcent(float value) {
    // Rounds to the nearest whole percent, so 0.996 already reads "100%".
    return std::to_string(static_cast<long>(std::lround(value * 100))) + "%";
}

void LoadSceenDisplayer::LateUpdate() {
    float value = FancyLoad::LoadProcent();
    if (auto* text = _procentText.Get()) {
        text->String = FormatProcent(value);
    }
    if (auto* slider = _loadSlider.Get()) {
        // The bar only shows progress, so its change listeners are left alone.
        slider->SetValueWithoutNotify(value);
    }
}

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
    // The network may have started before this scene, and waiting for its event would then last
    // until the deadline.
    if (network.IsInitialized()) {
        _maxInit = true;
    } else {
        _sdkListener = network.SdkInitialized.AddListener(*this, [this] { OnSdkInitialzed(); });
    }
}

void MoveToMenu::OnDestroy() {
    // An id of -1 means nothing is registered. The listener is therefore removed once, either here
    // or in OnSdkInitialzed, whichever comes first.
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

// Asks for the current state on each call and joins the names with commas: "the ad network, the ad
// façade".
std::string MoveToMenu::MissingServices() const {
    std::string missing;
    auto add = [&](bool ready, const char* what) {
        if (!ready) {
            missing += (missing.empty() ? "" : ", ") + std::string(what);
        }
    };
    add(_maxInit, "the ad network");
    add(AdsWork::Manager() != nullptr, "the ad façade");
    // A missing _dayEvent counts as not ready, so a boot without it waits out the full time.
    add(_dayEvent && _dayEvent->DayReportDone(), "the analytics day events");
    return missing;
}

bl::Routine MoveToMenu::LoadMenu() {
    // The deadline is set only after this wait, so a minute spent reading the terms takes nothing
    // from the five seconds.
    co_await bl::WaitUntil{[this] { return _termsAccept; }};
    // An ad network that refuses to start (no settings, no key) must not hold the player on
    // the loading screen for ever: it gets a short while, then the game goes on without it.
    const double deadline = GetTime().RealtimeSinceStartup() + c_services_wait;
    // Ends as soon as everything is ready, or at the deadline. Real time keeps the limit
    // independent of the game's time scale.
    co_await bl::WaitUntil{[this, deadline] {
        return MissingServices().empty() || GetTime().RealtimeSinceStartup() >= deadline;
    }};
    // Asked again because the wait may have ended either way; only a service still missing now is
    // logged.
    if (const std::string missing = MissingServices(); !missing.empty()) {
        GetLog().Warning("Boot: " + missing + " did not start within " +
                         std::to_string(static_cast<int>(c_services_wait)) +
                         " s; the game goes on without them");
    }
    // Reached with or without the services, so a failed one delays the scene but does not stop it.
    FancyLoad::LoadScene(GetEngine(), _scene);
}
