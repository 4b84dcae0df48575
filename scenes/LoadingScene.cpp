/*
 * Builds the boot screen and the objects that carry the game from it to the menu.
 * BuildLoadingScene lays out the canvas first, then finds or makes the ad objects, attaches a
 * consent window where one is wanted, and last creates MoveToMenu with the analytics, the menu's
 * scene name and that window. The order matters: the consent window needs the canvas as its
 * parent, and the boot object needs the window. Ad and analytics objects are looked for before
 * they are made, so building the scene again keeps the ones already there.
 */
#include "scenes/LoadingScene.h"

#include <sstream>

#include "ads/AdSettings.h"
#include "ads/AdsWork.h"
#include "ads/direct/AppLovinStarter.h"
#include "ads/publisher/AdsManager.h"
#include "analytics/AnalyticsStartup.h"
#include "platform/audio/MusicLoader.h"
#include "platform/render/Camera.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/LoadSceenDisplayer.h"
#include "scenes/MenuScene.h"
#include "scenes/MenuSettings.h"
#include "scenes/MoveToMenu.h"
#include "scenes/NoticeBanner.h"
#include "scenes/Soundtrack.h"
#include "scenes/TermsAndATT.h"
#include "scenes/UITermsPanel.h"
#include "scenes/VersionToText.h"

namespace {

namespace ui = bl::ui;
using namespace bl::palette;

// The consent panel: a shade over the screen and a card with the texts and two buttons.
UITermsPanel& BuildTermsPanel(bl::GameObject& parent, const MenuSettings& settings) {
    // Set by the builder below, which has to have run by the time Instantiate returns, because the
    // pointer is dereferenced at the end.
    UITermsPanel* made = nullptr;
    // Built as one piece, so that the panel wakes with its buttons set and connects them.
    parent.GetEngine().Instantiate(
        [&](bl::GameObject& panel) {
            panel.Name = "TermsPanel";
            ui::EnsureRect(panel).Stretch();
            auto& shade = panel.AddComponent<ui::Image>();
            shade.Color = c_terms_shade;
            auto& card =
                ui::CreateImage(panel, {.Name = "TermsCard", .Color = c_paper, .CornerRadius = 36});
            ui::EnsureRect(card.GetGameObject()).Place({0.5f, 0.5f}, {480, 560});
            bl::GameObject& c = card.GetGameObject();
            auto& title =
                ui::CreateText(c, {.Name = "TermsTitle",
                                   .Text = settings.Text("consent_title", "Before you play"),
                                   .FontSize = 40});
            title.Bold = true;
            ui::EnsureRect(title.GetGameObject()).Place({0.5f, 1}, {440, 60}, {0, -40});
            // The body is split at line breaks into one text object per line. An empty body makes
            // none, and a blank line in the middle leaves an empty row.
            std::istringstream body(settings.Text("consent_body", "Please accept to continue."));
            std::string line;
            for (int i = 0; std::getline(body, line); ++i) {
                auto& text =
                    ui::CreateText(c, {.Name = "TermsLine" + std::to_string(i), .Text = line});
                ui::EnsureRect(text.GetGameObject())
                    .Place({0.5f, 1}, {440, 34}, {0, -130.0f - 36 * static_cast<float>(i)});
            }
            auto& privacy =
                ui::CreateButton(c, {.Name = "PrivacyButton",
                                     .Label = settings.Text("consent_privacy", "Privacy policy"),
                                     .Color = c_link_button,
                                     .LabelSize = 24,
                                     .LabelColor = c_link,
                                     .CornerRadius = 20});
            ui::EnsureRect(privacy.GetGameObject()).Place({0.5f, 0}, {300, 60}, {0, 150});
            auto& accept = ui::CreateButton(c, {.Name = "AcceptButton",
                                                .Label = settings.Text("consent_accept", "ACCEPT"),
                                                .LabelSize = 34,
                                                .CornerRadius = 28});
            ui::EnsureRect(accept.GetGameObject()).Place({0.5f, 0}, {320, 90}, {0, 40});
            made = &panel.AddComponent<UITermsPanel>();
            made->AcceptButton = &accept;
            made->PrivacyButton = &privacy;
            made->PrivacyLink = settings.PrivacyLink;
        },
        &parent);
    return *made;
}

}  // namespace

// Runs from the callback registered below. Each text is asked for together with a fallback, so the
// screen stays readable when menu.json lacks a key.
void BuildLoadingScene(bl::Engine& engine, const LoadingOptions& options) {
    // Problems with the stores are told on screen in every scene.
    NoticeBanner::Ensure(engine);
    auto& services = engine.Services();
    MenuSettings settings = MenuSettings::Load(services.ContentDir() / "menu.json", engine.Log());
    // The menu's music renders on a worker while the game loads, so it is there when the menu is.
    bl::MusicLoader::Prefetch(engine,
                              Soundtrack::Load(services.ContentDir() / "music", engine.Log()).Menu);

    bl::GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.Tag = "MainCamera";
    cameraObject.AddComponent<bl::Camera>().BackgroundColor = c_sea;

    auto& canvas = ui::CreateCanvas(engine, "LoadingCanvas", 10);
    ui::CreateEventSystem(engine);
    bl::GameObject& root = canvas.GetGameObject();
    auto& title = ui::CreateText(root, {.Name = "Title",
                                        .Text = settings.Text("title", "BLOBLANDS"),
                                        .FontSize = 62,
                                        .Color = c_white});
    title.Bold = true;
    title.Outline = c_title_outline;
    ui::EnsureRect(title.GetGameObject()).Place({0.5f, 0.5f}, {500, 110}, {0, 180});
    auto& blob =
        ui::CreateImage(root, {.Name = "LoadingBall", .Color = c_loading_ball, .CornerRadius = 70});
    ui::EnsureRect(blob.GetGameObject()).Place({0.5f, 0.5f}, {140, 140}, {0, 20});
    auto& loading = ui::CreateText(root, {.Name = "LoadingLabel",
                                          .Text = settings.Text("loading", "Loading..."),
                                          .FontSize = 30,
                                          .Color = c_white});
    ui::EnsureRect(loading.GetGameObject()).Place({0.5f, 0}, {400, 50}, {0, 250});
    auto& bar =
        ui::CreateSlider(root, {.Name = "LoadingBar", .Track = c_loading_track, .Handle = c_clear});
    // The bar only reports progress: it takes no input, and its handle is drawn clear.
    bar.Interactable = false;
    ui::EnsureRect(bar.GetGameObject()).Place({0.5f, 0}, {420, 34}, {0, 190});
    auto& percent = ui::CreateText(
        root, {.Name = "LoadingPercent", .Text = "0%", .FontSize = 30, .Color = c_white});
    percent.Bold = true;
    ui::EnsureRect(percent.GetGameObject()).Place({0.5f, 0}, {200, 50}, {0, 130});
    auto& version =
        ui::CreateText(root, {.Name = "Version", .FontSize = 22, .Color = c_faint_text});
    ui::EnsureRect(version.GetGameObject()).Place({1, 0}, {120, 40}, {-20, 16});
    version.GetGameObject().AddComponent<VersionToText>();
    // Added once the percentage and the bar exist. It starts from the "0%" given above and
    // overwrites it in LateUpdate.
    auto& shower = root.AddComponent<LoadSceenDisplayer>();
    shower._procentText = bl::Handle<ui::Text>(&percent);
    shower._loadSlider = bl::Handle<ui::Slider>(&bar);

    // The ad objects live for the whole process: made once, on the first boot.
    if (!AdsWork::Manager() && !engine.FindObjectOfType<AdsWork>()) {
        // Runs only when there is neither a current manager nor an AdsWork object in the engine,
        // so coming back to this scene does not make a second set.
        CreateAds(engine, AdsSettings::Load(services.ContentDir() / "ads.json", engine.Log()),
                  options.ScriptedAds);
    }
    // The consent window sits on the publisher's ad manager, or, with the direct adapter, on
    // the façade's object, whose starter waits for it before starting the network.
    ITermsAndATT* terms = nullptr;
    // Stays null when no consent window is wanted; then none is made, and the boot object is left
    // without terms.
    bl::GameObject* adsObject = nullptr;
    AdsManager* manager = AdsManager::Current();
    if (!manager) {
        // When no manager is registered as the current one, the engine's objects are searched
        // before the code concludes that there is none.
        manager = engine.FindObjectOfType<AdsManager>();
    }
    // The direct starter is looked for only when there is no manager at all. A manager with
    // bUseTermsAndATT off ends the choice here, with no consent window.
    if (manager) {
        // A manager that does not open the consent window would leave the boot waiting for it.
        if (manager->bUseTermsAndATT) {
            adsObject = &manager->GetGameObject();
        }
    } else if (auto* starter = engine.FindObjectOfType<AppLovinStarter>()) {
        adsObject = &starter->GetGameObject();
    }
    if (adsObject) {
        // A consent component already on the object is reused, so a later boot does not add a
        // second one.
        terms = adsObject->GetComponent<ITermsAndATT>();
        if (!terms) {
            auto& window = adsObject->AddComponent<TermsAndATT>();
            window.PanelParentCanvas = bl::Handle<ui::Canvas>(&canvas);
            // The settings are captured by copy, since the window may call this template after the
            // function has returned and its local is gone.
            window.PanelTemplate = [settings](bl::GameObject& parent) -> UITermsPanel& {
                return BuildTermsPanel(parent, settings);
            };
            terms = &window;
        }
    }
    // Reused when it exists, for the same reason as the ad objects: one instance serves later
    // visits to this scene too.
    AnalyticsStartup* analytics = engine.FindObjectOfType<AnalyticsStartup>();
    if (!analytics) {
        analytics = &AnalyticsStartup::Install(engine);
    }
    // Built in one piece like the consent panel, so that MoveToMenu has its fields set before it
    // wakes.
    engine.Instantiate([&](bl::GameObject& boot) {
        boot.Name = "MoveToMenu";
        auto& move = boot.AddComponent<MoveToMenu>();
        move._dayEvent = analytics;
        move._scene = c_menu_scene;
        if (terms) {
            // The handle joins the interface pointer to the life of the object that carries the
            // component. The dereference holds because terms is only ever set when adsObject is
            // not null.
            move._terms = bl::Handle<ITermsAndATT>(terms, adsObject->Life());
        }
    });
}

void RegisterLoadingScene(bl::Engine& engine, LoadingOptions options) {
    // The options are copied into the callback, which is called after this function has returned.
    engine.Scenes().Register(c_loading_scene,
                             [options](bl::Engine& e) { BuildLoadingScene(e, options); });
}
