/*
 * Builds the result screen and fills it in when the stage ends. ShowWin and ShowLose differ only
 * in the words they pass to Show, which sets both texts and then opens the panel. The buttons do
 * not touch the panel: they go straight to the controller, which changes the scene.
 */
#include "scenes/EndStagePanel.h"

#include "platform/render/Animator.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

void EndStagePanel::ShowWin() {
    Show("WIN!", "Every base is yours.");
}

void EndStagePanel::ShowLose() {
    Show("DEFEAT", "Your blobs were overrun.");
}

bool EndStagePanel::Shown() const {
    return _panel && _panel->ActiveSelf();
}

// Calling it again while the panel is open just replaces the words, so the last result shown wins.
void EndStagePanel::Show(const char* title, const char* line) {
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
    using namespace bl::palette;
    auto& root = CreateUiObject(canvas, "EndStage");
    EnsureRect(root).Stretch();
    // A dimmed battlefield behind a card like the victory window's.
    auto& card = CreateShadedCard(root, {.ShadeName = "EndStagePanel",
                                         .CardName = "EndStageCard",
                                         .Size = {500, 520},
                                         .CornerRadius = 36});
    bl::GameObject& c = card.GetGameObject();
    bl::GameObject& panel = *c.Parent();
    // Created without words, as Show supplies them each time; the colour, however, is fixed here
    // and stays the same for a win and a defeat.
    auto& title =
        CreateText(c, {.Name = "EndStageTitle", .FontSize = 64, .Color = bl::palette::c_defeat});
    title.Bold = true;
    title.Outline = c_outline;
    // The first pair is a fraction of the card, counted from its bottom: on a height of 520, the
    // title's 0.84 lies near 437, the retry button's 0.44 near 229 and the menu button's 0.17 near
    // 88. Changing the card's height moves them all.
    title.GetRectTransform().Place({0.5f, 0.84f}, {460, 90});
    auto& line = CreateText(c, {.Name = "EndStageLine", .FontSize = 28, .Color = c_soft_text});
    line.GetRectTransform().Place({0.5f, 0.67f}, {460, 50});
    auto& retry = CreateButton(
        c, {.Name = "EndRetry", .Label = "RETRY", .LabelSize = 40, .CornerRadius = 30});
    EnsureRect(retry.GetGameObject()).Place({0.5f, 0.44f}, {360, 110});
    auto& menu = CreateButton(
        c,
        {.Name = "EndMenu", .Label = "MENU", .Color = c_blue, .LabelSize = 32, .CornerRadius = 26});
    EnsureRect(menu.GetGameObject()).Place({0.5f, 0.17f}, {300, 84});
    auto& screen = root.AddComponent<EndStagePanel>();
    screen._controller = controller;
    screen._panel = panel;
    screen._title = title;
    screen._line = line;
    // Both listeners are registered with the controller, the object their lambdas refer to.
    menu.PersistentOnClick.AddListener(controller, [&controller] { controller.LoadMenu(); });
    retry.PersistentOnClick.AddListener(controller, [&controller] { controller.RestartGame(); });
    // Hidden only after everything is built and wired; Show switches it on again.
    panel.SetActive(false);
    return screen;
}
