#pragma once
// The loading scene's components: the consent window (TermsAndATT with its panel UITermsPanel),
// the background scene load with its progress (FancyLoad, LoadSceenDisplayer) and the boot that
// waits for consent, the ad network, the ad façade and the day events (MoveToMenu).

#include <functional>
#include <memory>
#include <string>

#include "ads/publisher/ITermsAndATT.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "scenes/MenuScene.h"

namespace bl {
struct AsyncOperation;
namespace ui {
class Button;
class Canvas;
class Slider;
class Text;
}  // namespace ui
}  // namespace bl

class AnalyticsStartup;

// The consent panel: accept, privacy (and optionally terms) buttons.
class UITermsPanel : public bl::Component {
public:
    bl::Event<> EventOnAcceptClick;
    bl::ui::Button* AcceptButton = nullptr;
    bl::ui::Button* PrivacyButton = nullptr;
    bl::ui::Button* TermsButton = nullptr;  // may be absent
    // An http or https address, or the path of the page shipped with the game.
    std::string PrivacyLink;

    void OnAcceptClick();
    void OnPrivacyClick();
    // Destroys the panel's object.
    void Hide();

protected:
    void Awake() override;
    void Start() override;
};

// The consent window on the ad manager's object: shows the panel on the first start, stores the
// acceptance and announces it.
class TermsAndATT : public bl::Component, public ITermsAndATT {
public:
    using PanelBuilder = std::function<UITermsPanel&(bl::GameObject& parent)>;

    static constexpr const char* TermsAcceptedKey = "UserAcceptTerms";
    bl::Event<> OnTermsAccepted;
    PanelBuilder PanelTemplate;
    bl::Handle<bl::ui::Canvas> PanelParentCanvas;  // empty: the first canvas found
    bl::Handle<UITermsPanel> PanelInstance;

    bl::Event<>& EventOnTermsAccepted() override { return OnTermsAccepted; }
    // Accepted before: announces it at once; otherwise shows the panel.
    void BeginPlay() override;
    void ShowTermsPanel();

private:
    void OnAccepted();
    int _acceptId = -1;
};

// The background load of a scene, kept for the whole process.
class FancyLoad {
public:
    static void LoadScene(bl::Engine& engine, const std::string& sceneName);
    // Progress scaled so that 1 means the scene has been read; 0 before any load.
    static float LoadProcent();
    static const std::string& SceneToLoad() { return _sceneToLoad; }
    static void Reset();

private:
    static std::string _sceneToLoad;
    static std::shared_ptr<bl::AsyncOperation> _asyncLoad;
};

// Shows FancyLoad's progress as "NN%" and on a bar after each frame.
class LoadSceenDisplayer : public bl::Component {
public:
    bl::Handle<bl::ui::Text> _procentText;
    bl::Handle<bl::ui::Slider> _loadSlider;

    // 0.5 gives "50%".
    static std::string FormatProcent(float value);

protected:
    void LateUpdate() override;
};

// The boot: loads `_scene` once the terms are accepted, the ad network has started, the ad
// façade exists and the day events have been reported. Only the terms are waited for without
// end (the player must answer them); the ads and the analytics get c_services_wait seconds of
// real time after that, and past it the game goes on without whatever is missing.
class MoveToMenu : public bl::Component {
public:
    static constexpr double c_services_wait = 5.0;

    AnalyticsStartup* _dayEvent = nullptr;
    std::string _scene = c_menu_scene;
    ITermsAndATT* _terms = nullptr;

    bool TermsAccepted() const { return _termsAccept; }
    bool MaxInit() const { return _maxInit; }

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
