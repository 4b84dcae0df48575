/*
 * Turns button clicks into an accept event or an opened page. Awake connects whichever buttons are
 * set, and Start moves the panel behind its siblings in child order.
 */
#include "scenes/UITermsPanel.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "scenes/MenuSettings.h"

void UITermsPanel::Awake() {
    if (AcceptButton) {
        AcceptButton->OnClick.AddListener(*this, [this] { OnAcceptClick(); });
    }
    if (PrivacyButton) {
        PrivacyButton->OnClick.AddListener(*this, [this] { OnPrivacyClick(); });
    }
    if (TermsButton) {
        TermsButton->OnClick.AddListener(*this, [this] { OnPrivacyClick(); });
    }
}

void UITermsPanel::Start() {
    GetGameObject().SetAsLastSibling();
}

void UITermsPanel::OnAcceptClick() {
    // Listeners run before the panel's object is destroyed, so they can still reach the panel to
    // unsubscribe.
    EventOnAcceptClick.Invoke();
    Hide();
}

void UITermsPanel::OnPrivacyClick() {
    OpenPrivacyPage(GetEngine().Services().Device(), PrivacyLink);
}

void UITermsPanel::Hide() {
    GetEngine().Destroy(GetGameObject());
}
