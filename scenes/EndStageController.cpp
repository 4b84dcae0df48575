/*
 * Leaves a finished stage behind a black fader. LoadMenu hands its scene change to ActionAfterAd,
 * which runs it either at once or when an interstitial closes; RestartGame loads directly. The
 * builder puts the fader on its own image under the canvas and the controller on the canvas
 * itself.
 */
#include "scenes/EndStageController.h"

#include "ads/AdRequest.h"
#include "ads/AdsWork.h"
#include "ads/TimeSinceLastAds.h"
#include "platform/render/Animator.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/GameplayScene.h"
#include "scenes/MenuScene.h"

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
        // The gap is counted from the closing of the ad, not from its request.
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
    auto& image = bl::ui::CreateImage(canvas, {.Name = "Fader", .Color = bl::palette::c_clear});
    image.GetRectTransform().Stretch();
    image.RaycastTarget = false;
    auto& fader = image.GetGameObject().AddComponent<bl::Animator>();
    // The trigger is answered by this listener, which makes the image opaque in a single step;
    // other trigger names are ignored.
    fader.OnTrigger.AddListener(fader, [&image](const std::string& trigger) {
        if (trigger == "Fade") {
            image.Color = bl::palette::c_black;
        }
    });
    auto& controller = canvas.AddComponent<EndStageController>();
    controller._fader = fader;
    return controller;
}
