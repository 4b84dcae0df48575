/*
 * Builds the boot screen and hands its waiting work to MoveToMenu. The texts are read first,
 * because the labels and the consent panel take their words from them. The canvas comes next,
 * since the consent window needs it as a parent for its panel. The ad objects, the consent window
 * and the analytics are then looked up, and made only where none is found, so building the scene
 * again reuses those still there. MoveToMenu is created last, because it is given the consent and
 * analytics objects found on the way.
 */
#include "scenes/LoadingScene.h"

#include <sstream>

#include "ads/AdSettings.h"
#include "ads/AdsWork.h"
#include "ads/direct/AppLovinStarter.h"
#include "ads/publisher/AdsManager.h"
#include "analytics/AnalyticsStartup.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/BootComponents.h"
#include "scenes/MenuScene.h"
#include "scenes/MenuSettings.h"
#include "scenes/NoticeBanner.h"
#include "scenes/Palette.h"

namespace {

namespace ui = bl::ui;
using namespace palette;

// The consent panel: a shade over the screen and a card with the texts and two buttons.
UITermsPanel& BuildTermsPanel(bl::GameObject& parent, const MenuSettings& settings) {
    // Set inside the builder below and dereferenced at the end, so this relies on Instantiate
    // running the builder before it returns.
    UITermsPanel* made = nullptr;
    // Built as one piece, so that the panel wakes with its buttons set and connects them.
    parent.GetEngine().Instantiate(
        [&](bl::GameObject& panel) {
            panel.Name = "TermsPanel";
            ui::EnsureRect(panel).Stretch();
            auto& shade = panel.AddComponent<ui::Image>();
            shade.Color = {0.05f, 0.07f, 0.15f, 0.7f};
            auto& card = ui::CreateImage(panel, "TermsCard", {1, 0.98f, 0.94f, 1}, 36);
            ui::EnsureRect(card.GetGameObject()).Place({0.5f, 0.5f}, {480, 560});
            bl::GameObject& c = card.GetGameObject();
            auto& title = ui::CreateText(
                c, "TermsTitle", settings.Text("consent_title", "Before you play"), 40, c_ink);
            title.Bold = true;
            ui::EnsureRect(title.GetGameObject()).Place({0.5f, 1}, {440, 60}, {0, -40});
            // One text object per line of the configured body, as the lines are placed by hand. An
            // empty body makes none, while a blank line in the middle still makes one and so keeps
            // its gap.
            std::istringstream body(settings.Text("consent_body", "Please accept to continue."));
            std::string line;
            for (int i = 0; std::getline(body, line); ++i) {
                auto& text = ui::CreateText(c, "TermsLine" + std::to_string(i), line, 24, c_ink);
                // Lines step down by 36 from -130: the third line, i = 2, sits at -202. The card
                // does not grow with the text, so a long body runs down towards the buttons at its
                // foot.
                ui::EnsureRect(text.GetGameObject())
                    .Place({0.5f, 1}, {440, 34}, {0, -130.0f - 36 * static_cast<float>(i)});
            }
            auto& privacy = ui::CreateButton(c, "PrivacyButton", {0.88f, 0.9f, 0.96f, 1},
                                             settings.Text("consent_privacy", "Privacy policy"), 24,
                                             {0.2f, 0.35f, 0.75f, 1}, 20);
            ui::EnsureRect(privacy.GetGameObject()).Place({0.5f, 0}, {300, 60}, {0, 150});
            auto& accept = ui::CreateButton(c, "AcceptButton", c_green,
                                            settings.Text("consent_accept", "ACCEPT"), 34,
                                            bl::Color::White(), 28);
            ui::EnsureRect(accept.GetGameObject()).Place({0.5f, 0}, {320, 90}, {0, 40});
            // The component goes on after both buttons exist, because it keeps pointers to them.
            made = &panel.AddComponent<UITermsPanel>();
            made->AcceptButton = &accept;
            made->PrivacyButton = &privacy;
            made->PrivacyLink = settings.PrivacyLink;
        },
        &parent);
    return *made;
}

}  // namespace

void BuildLoadingScene(bl::Engine& engine, const LoadingOptions& options) {
    // Problems with the stores are told on screen in every scene.
    NoticeBanner::Ensure(engine);
    auto& services = engine.Services();
    // Loaded before any label is made: the second argument of each Text call below is the wording
    // passed along with the key.
    MenuSettings settings = MenuSettings::Load(services.ContentDir() / "menu.json", engine.Log());

    bl::GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.Tag = "MainCamera";
    cameraObject.AddComponent<bl::Camera>().BackgroundColor = {0.16f, 0.55f, 0.78f, 1};

    auto& canvas = ui::CreateCanvas(engine, "LoadingCanvas", 10);
    ui::CreateEventSystem(engine);
    bl::GameObject& root = canvas.GetGameObject();
    auto& title =
        ui::CreateText(root, "Title", settings.Text("title", "BLOBLANDS"), 62, bl::Color::White());
    title.Bold = true;
    title.Outline = {0.07f, 0.2f, 0.4f, 1};
    ui::EnsureRect(title.GetGameObject()).Place({0.5f, 0.5f}, {500, 110}, {0, 180});
    auto& blob = ui::CreateImage(root, "LoadingBall", {0.98f, 0.8f, 0.25f, 1}, 70);
    ui::EnsureRect(blob.GetGameObject()).Place({0.5f, 0.5f}, {140, 140}, {0, 20});
    auto& loading = ui::CreateText(root, "LoadingLabel", settings.Text("loading", "Loading..."), 30,
                                   bl::Color::White());
    ui::EnsureRect(loading.GetGameObject()).Place({0.5f, 0}, {400, 50}, {0, 250});
    auto& bar = ui::CreateSlider(root, "LoadingBar", {1, 1, 1, 0.35f}, c_green, bl::Color::Clear());
    // The bar only displays progress; the player must not be able to drag it.
    bar.Interactable = false;
    ui::EnsureRect(bar.GetGameObject()).Place({0.5f, 0}, {420, 34}, {0, 190});
    // A starting text only: LoadSceenDisplayer overwrites it on its first LateUpdate.
    auto& percent = ui::CreateText(root, "LoadingPercent", "0%", 30, bl::Color::White());
    percent.Bold = true;
    ui::EnsureRect(percent.GetGameObject()).Place({0.5f, 0}, {200, 50}, {0, 130});
    auto& version = ui::CreateText(root, "Version", "v" + std::string(bl::Device::AppVersion()), 22,
                                   {1, 1, 1, 0.8f});
    ui::EnsureRect(version.GetGameObject()).Place({1, 0}, {120, 40}, {-20, 16});
    auto& shower = root.AddComponent<LoadSceenDisplayer>();
    // The displayer reaches both widgets through handles and tests them before each write, so it
    // can sit on the canvas root apart from them.
    shower._procentText = bl::Handle<ui::Text>(&percent);
    shower._loadSlider = bl::Handle<ui::Slider>(&bar);

    // The ad objects live for the whole process: made once, on the first boot.
    if (!AdsWork::Manager() && !engine.FindObjectOfType<AdsWork>()) {
        // Reached only when AdsWork has no manager and the engine holds no AdsWork object; either
        // one means that the ads were already made, and a second set must not join them.
        CreateAds(engine, AdsSettings::Load(services.ContentDir() / "ads.json", engine.Log()),
                  options.ScriptedAds);
    }
    // The consent window sits on the publisher's ad manager, or, with the direct adapter, on
    // the façade's object, whose starter waits for it before starting the network.
    ITermsAndATT* terms = nullptr;
    // Stays null when there is nothing to carry the consent window; MoveToMenu then gets a null
    // _terms.
    bl::GameObject* adsObject = nullptr;
    // The registered manager is preferred; the search over the engine's objects is the fallback
    // for one that exists but is not the current one.
    AdsManager* manager = AdsManager::Current();
    if (!manager) {
        manager = engine.FindObjectOfType<AdsManager>();
    }
    if (manager) {
        // A manager that does not open the consent window would leave the boot waiting for it.
        if (manager->bUseTermsAndATT) {
            adsObject = &manager->GetGameObject();
        }
    } else if (auto* starter = engine.FindObjectOfType<AppLovinStarter>()) {
        // Looked for only when there is no manager at all. A manager with bUseTermsAndATT off does
        // not fall through to the starter.
        adsObject = &starter->GetGameObject();
    }
    if (adsObject) {
        // An object that already carries a consent component keeps it, so building the scene again
        // does not stack a second window on the same object.
        terms = adsObject->GetComponent<ITermsAndATT>();
        if (!terms) {
            auto& window = adsObject->AddComponent<TermsAndATT>();
            window.PanelParentCanvas = bl::Handle<ui::Canvas>(&canvas);
            // The settings are captured by value: they are a local of this function, and the
            // template may be called after it has returned.
            window.PanelTemplate = [settings](bl::GameObject& parent) -> UITermsPanel& {
                return BuildTermsPanel(parent, settings);
            };
            terms = &window;
        }
    }
    AnalyticsStartup* analytics = engine.FindObjectOfType<AnalyticsStartup>();
    // Day events are installed once and then found again, so MoveToMenu gets the same object after
    // a second build.
    if (!analytics) {
        analytics = &AnalyticsStartup::Install(engine);
    }
    // The fields are filled inside the builder, so that the component wakes with its scene name,
    // analytics and consent already set.
    engine.Instantiate([&](bl::GameObject& boot) {
        boot.Name = "MoveToMenu";
        auto& move = boot.AddComponent<MoveToMenu>();
        move._dayEvent = analytics;
        move._scene = c_menu_scene;
        move._terms = terms;
    });
}

// The options are copied into the stored builder, so the caller's object need not outlive this
// call, and later loads of the scene use the same values.
void RegisterLoadingScene(bl::Engine& engine, LoadingOptions options) {
    engine.Scenes().Register(c_loading_scene,
                             [options](bl::Engine& e) { BuildLoadingScene(e, options); });
}
