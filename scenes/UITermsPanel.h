#pragma once

#include <string>

#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"

namespace bl {
namespace ui {
class Button;
}  // namespace ui
}  // namespace bl

// The consent panel: accept, privacy (and optionally terms) buttons.
class UITermsPanel : public bl::Component {
public:
    bl::Event<> EventOnAcceptClick;
    bl::Handle<bl::ui::Button> AcceptButton;
    bl::Handle<bl::ui::Button> PrivacyButton;
    bl::Handle<bl::ui::Button> TermsButton;  // may be absent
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
