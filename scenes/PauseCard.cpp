/*
 * Puts three choices over a paused battle: go on, restart the stage, or leave for the menu.
 * Visibility has one source, the speed's pause event: the resume button only clears the pause, and
 * the listener on that event hides the panel. The two leaving buttons first end the stage on the
 * speed object and then hand over to the controller, which changes the scene.
 */
#include "scenes/PauseCard.h"

#include "battle/BattleRecorder.h"
#include "battle/GameSpeed.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/EndStageController.h"

// The click handlers keep references to `speed` and `controller`, so both must live as long as the
// buttons can be pressed.
void BuildPauseCard(bl::GameObject& canvas, GameSpeed& speed, EndStageController& controller) {
    using namespace bl::ui;
    using namespace bl::palette;
    auto& card = CreateShadedCard(canvas, {.ShadeName = "PausePanel",
                                           .CardName = "PauseCard",
                                           .Size = {460, 540},
                                           .Shade = bl::palette::c_pause_shade,
                                           .CornerRadius = 36});
    bl::GameObject& c = card.GetGameObject();
    // CreateShadedCard returns the card, and its parent is the shade. Switching the parent hides
    // the dimming and the buttons together.
    bl::GameObject& panel = *c.Parent();
    auto& title =
        CreateText(c, {.Name = "PauseTitle", .Text = "PAUSED", .FontSize = 60, .Color = c_gold});
    title.Bold = true;
    title.Outline = c_outline;
    title.GetRectTransform().Place({0.5f, 0.86f}, {420, 90});
    auto& resume = CreateButton(
        c, {.Name = "PauseResume", .Label = "RESUME", .LabelSize = 40, .CornerRadius = 30});
    EnsureRect(resume.GetGameObject()).Place({0.5f, 0.64f}, {340, 104});
    auto& retry = CreateButton(c, {.Name = "PauseRetry",
                                   .Label = "RETRY",
                                   .Color = c_orange,
                                   .LabelSize = 32,
                                   .CornerRadius = 26});
    EnsureRect(retry.GetGameObject()).Place({0.5f, 0.4f}, {300, 84});
    auto& menu = CreateButton(c, {.Name = "PauseMenu",
                                  .Label = "MENU",
                                  .Color = c_blue,
                                  .LabelSize = 32,
                                  .CornerRadius = 26});
    EnsureRect(menu.GetGameObject()).Place({0.5f, 0.17f}, {300, 84});

    // Does not touch the panel: the OnPauseChange listener below does that, so a resume from
    // elsewhere closes the card too.
    resume.PersistentOnClick.AddListener(speed, [&speed] { speed.SetPaused(false); });
    // Leaving from the card leaves at normal speed: the fade and the next scene must not wait
    // on a stopped clock.
    // A replay being watched starts again from its start, still a replay.
    retry.PersistentOnClick.AddListener(controller, [&speed, &controller] {
        speed.EndOfStage();
        // Comes before RestartGame, so that the replay is already asked for when the stage starts
        // over.
        BattleRecorder::WatchAgain();
        controller.RestartGame();
    });
    menu.PersistentOnClick.AddListener(controller, [&speed, &controller] {
        speed.EndOfStage();
        controller.LoadMenu();
    });
    bl::GameObject* shown = &panel;
    speed.OnPauseChange.AddListener(speed, [shown](bool paused) { shown->SetActive(paused); });
    // Hidden only after everything is built and connected; the next pause event with true shows
    // it.
    panel.SetActive(false);
}
