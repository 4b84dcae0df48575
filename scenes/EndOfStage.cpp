#include "scenes/EndOfStage.h"

#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"

#include "ads/AdRequest.h"
#include "ads/AdTiming.h"
#include "ads/AdsWork.h"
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
    ActionAfterAd([&engine] { engine.Scenes().LoadScene(c_menu_scene); });
}

void EndStageController::RestartGame() {
    Fade();
    GetEngine().Scenes().LoadScene(c_gameplay_scene);
}

void EndStageController::ActionAfterAd(std::function<void()> step) {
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
    Show("WIN!");
}

void EndStagePanel::ShowLose() {
    Show("DEFEAT");
}

bool EndStagePanel::Shown() const {
    return _panel && _panel->ActiveSelf();
}

void EndStagePanel::Show(const char* title) {
    if (auto* text = _title.Get()) {
        text->String = title;
    }
    if (auto* panel = _panel.Get()) {
        panel->SetActive(true);
    }
}

EndStagePanel& BuildEndStagePanel(bl::GameObject& canvas, EndStageController& controller) {
    const bl::Color white{1, 1, 1, 1};
    auto& root = bl::ui::CreateUiObject(canvas, "EndStage");
    bl::ui::EnsureRect(root).Stretch();
    auto& panel = bl::ui::CreateImage(root, "EndStagePanel", bl::Color{0.1f, 0.12f, 0.2f, 0.85f});
    panel.GetRectTransform().Stretch();
    auto& title = bl::ui::CreateText(panel.GetGameObject(), "EndStageTitle", "", 64, white);
    title.Bold = true;
    title.GetRectTransform().Place({0.5f, 0.62f}, {480, 100});
    auto& menu = bl::ui::CreateButton(panel.GetGameObject(), "EndMenu",
                                      bl::Color{0.25f, 0.55f, 0.95f, 1}, "MENU", 34, white);
    bl::ui::EnsureRect(menu.GetGameObject()).Place({0.5f, 0.42f}, {300, 90});
    auto& retry = bl::ui::CreateButton(panel.GetGameObject(), "EndRetry",
                                       bl::Color{0.35f, 0.75f, 0.35f, 1}, "RETRY", 34, white);
    bl::ui::EnsureRect(retry.GetGameObject()).Place({0.5f, 0.3f}, {300, 90});
    auto& screen = root.AddComponent<EndStagePanel>();
    screen._controller = controller;
    screen._panel = panel.GetGameObject();
    screen._title = title;
    menu.PersistentOnClick.AddListener(controller, [&controller] { controller.LoadMenu(); });
    retry.PersistentOnClick.AddListener(controller, [&controller] { controller.RestartGame(); });
    panel.GetGameObject().SetActive(false);
    return screen;
}
