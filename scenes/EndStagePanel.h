#pragma once

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "scenes/EndStageController.h"

namespace bl {
class GameObject;
namespace ui {
class Text;
}
}  // namespace bl

// The end-of-stage screen: a title and the two ways out, hidden until the stage ends. The
// scene connects ShowWin to GameManager::OnWinEvent (or the win window's done event) and
// ShowLose to OnLoseEvent. Buttons: "EndMenu" calls LoadMenu, "EndRetry" RestartGame.
class EndStagePanel : public bl::Component {
public:
    bl::Handle<EndStageController> _controller;
    bl::Handle<bl::GameObject> _panel;
    bl::Handle<bl::ui::Text> _title;
    bl::Handle<bl::ui::Text> _line;

    void ShowWin();
    void ShowLose();
    bool Shown() const;

private:
    void Show(const char* title, const char* line);
};

// Builds the end-of-stage screen under `canvas` for `controller` ("WIN!" / "DEFEAT", with the
// buttons "EndMenu" labelled MENU and "EndRetry" labelled RETRY).
EndStagePanel& BuildEndStagePanel(bl::GameObject& canvas, EndStageController& controller);
