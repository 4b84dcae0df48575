#include "scenes/PauseCard.h"

#include "battle/GameSpeed.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/EndOfStage.h"
#include "scenes/Palette.h"

void BuildPauseCard(bl::GameObject& canvas, GameSpeed& speed, EndStageController& controller) {
    using namespace bl::ui;
    using namespace palette;
    auto& card = CreateShadedCard(canvas, "PausePanel", bl::Color{0, 0, 0, 0.5f}, "PauseCard",
                                  c_dark_card, {460, 540}, 36);
    bl::GameObject& c = card.GetGameObject();
    bl::GameObject& panel = *c.Parent();
    auto& title = CreateText(c, "PauseTitle", "PAUSED", 60, c_gold);
    title.Bold = true;
    title.Outline = c_outline;
    title.GetRectTransform().Place({0.5f, 0.86f}, {420, 90});
    auto& resume = CreateButton(c, "PauseResume", c_green, "RESUME", 40, c_white, 30);
    EnsureRect(resume.GetGameObject()).Place({0.5f, 0.64f}, {340, 104});
    auto& retry = CreateButton(c, "PauseRetry", c_orange, "RETRY", 32, c_white, 26);
    EnsureRect(retry.GetGameObject()).Place({0.5f, 0.4f}, {300, 84});
    auto& menu = CreateButton(c, "PauseMenu", c_blue, "MENU", 32, c_white, 26);
    EnsureRect(menu.GetGameObject()).Place({0.5f, 0.17f}, {300, 84});

    resume.PersistentOnClick.AddListener(speed, [&speed] { speed.SetPaused(false); });
    // Leaving from the card leaves at normal speed: the fade and the next scene must not wait
    // on a stopped clock.
    retry.PersistentOnClick.AddListener(controller, [&speed, &controller] {
        speed.EndOfStage();
        controller.RestartGame();
    });
    menu.PersistentOnClick.AddListener(controller, [&speed, &controller] {
        speed.EndOfStage();
        controller.LoadMenu();
    });
    bl::GameObject* shown = &panel;
    speed.OnPauseChange.AddListener(speed, [shown](bool paused) { shown->SetActive(paused); });
    panel.SetActive(false);
}
