/*
 * Shows how a stage ended and takes the player out of it. The panel writes its title and line and
 * opens; its buttons call the controller, which triggers the fader and loads a scene. The way to
 * the menu passes through ActionAfterAd, which depends on the static counter
 * TimeSinceLastAds::Sec, while a retry skips it. The controller has to be built first, since the
 * panel's builder wires its buttons to it.
 */
#include "scenes/EndOfStage.h"

#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"
#include "scenes/Palette.h"

#include "ads/AdRequest.h"
#include "ads/AdsWork.h"
#include "ads/TimeSinceLastAds.h"
#include "platform/render/Animator.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void EndStageController::LoadMenu() {
    Fade();
    bl::Engine& engine = GetEngine();
    // The step may run later, from the ad's close callback, so it captures the engine and not this
    // controller.
    ActionAfterAd([&engine] { engine.Scenes().LoadScene(c_menu_scene); });
}

void EndStageController::RestartGame() {
    Fade();
    GetEngine().Scenes().LoadScene(c_gameplay_scene);
}

void EndStageController::ActionAfterAd(std::function<void()> step) {
    // The limit itself already asks for an ad: with a gap of 40, a Sec of 39 runs the step at once
    // and 40 goes on to the request.
    if (TimeSinceLastAds::Sec < c_interstitial_gap) {
        step();
        return;
    }
    AdsWork* ads = AdsWork::Manager();
    if (!ads) {
        GetLog().Warning("No ad manager: leaving the stage without the interstitial");
        step();
        return;
    }
    auto request = MakeAdRequest(c_placement);
    // The callback takes over the step, because this function may have returned long before the ad
    // closes. On this path the step runs from OnClose and nowhere else.
    request->OnClose += [step = std::move(step)] {
        step();
        TimeSinceLastAds::Sec = 0;
    };
    ads->CallInterstitial(request);
}

void EndStageController::Fade() {
    if (auto* fader = _fader.Get()) {
        fader->SetTrigger("Fade");
    }
}

EndStageController& BuildEndStageController(bl::GameObject& canvas) {
    auto& image = bl::ui::CreateImage(canvas, "Fader", bl::Color{0, 0, 0, 0});
    image.GetRectTransform().Stretch();
    // The image covers the whole canvas even while it is clear; as a raycast target it could take
    // clicks meant for the controls beneath it.
    image.RaycastTarget = false;
    auto& fader = image.GetGameObject().AddComponent<bl::Animator>();
    fader.OnTrigger.AddListener(fader, [&image](const std::string& trigger) {
        if (trigger == "Fade") {
            image.Color = bl::Color{0, 0, 0, 1};
        }
    });
    auto& controller = canvas.AddComponent<EndStageController>();
    controller._fader = fader;
    return controller;
}

void EndStagePanel::ShowWin() {
    Show("WIN!", "Every base is yours.");
}

void EndStagePanel::ShowLose() {
    Show("DEFEAT", "Your blobs were overrun.");
}

bool EndStagePanel::Shown() const {
    // A panel handle that no longer resolves counts as not shown.
    return _panel && _panel->ActiveSelf();
}

void EndStagePanel::Show(const char* title, const char* line) {
    // Each handle is resolved on its own, so a missing text does not keep the panel from opening.
    if (auto* text = _title.Get()) {
        text->String = title;
    }
    if (auto* text = _line.Get()) {
        text->String = line;
    }
    if (auto* panel = _panel.Get()) {
        panel->SetActive(true);
    }
}

EndStagePanel& BuildEndStagePanel(bl::GameObject& canvas, EndStageController& controller) {
    using namespace bl::ui;
    using namespace palette;
    auto& root = CreateUiObject(canvas, "EndStage");
    EnsureRect(root).Stretch();
    // A dimmed battlefield behind a card like the victory window's.
    auto& card = CreateShadedCard(root, "EndStagePanel", bl::Color{0, 0, 0, 0.55f}, "EndStageCard",
                                  c_dark_card, {500, 520}, 36);
    bl::GameObject& c = card.GetGameObject();
    // The object switched on and off is the card's parent, so the shade, the card, its texts and
    // its buttons appear and vanish together.
    bl::GameObject& panel = *c.Parent();
    auto& title = CreateText(c, "EndStageTitle", "", 64, {1.0f, 0.45f, 0.42f, 1});
    title.Bold = true;
    title.Outline = c_outline;
    title.GetRectTransform().Place({0.5f, 0.84f}, {460, 90});
    auto& line = CreateText(c, "EndStageLine", "", 28, c_soft_text);
    line.GetRectTransform().Place({0.5f, 0.67f}, {460, 50});
    auto& retry = CreateButton(c, "EndRetry", c_green, "RETRY", 40, c_white, 30);
    EnsureRect(retry.GetGameObject()).Place({0.5f, 0.44f}, {360, 110});
    auto& menu = CreateButton(c, "EndMenu", c_blue, "MENU", 32, c_white, 26);
    EnsureRect(menu.GetGameObject()).Place({0.5f, 0.17f}, {300, 84});
    // The component goes on the root, which is left active, while only the panel beneath it is
    // hidden.
    auto& screen = root.AddComponent<EndStagePanel>();
    screen._controller = controller;
    screen._panel = panel;
    screen._title = title;
    screen._line = line;
    menu.PersistentOnClick.AddListener(controller, [&controller] { controller.LoadMenu(); });
    retry.PersistentOnClick.AddListener(controller, [&controller] { controller.RestartGame(); });
    panel.SetActive(false);
    return screen;
}
