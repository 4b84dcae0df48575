/*
 * Lets startup continue once consent is given: a stored acceptance is announced at once, otherwise
 * a panel is built and its accept click leads to the same announcement.
 */
#include "scenes/TermsAndATT.h"

#include "model/Keys.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/SceneManager.h"
#include "platform/ui/Canvas.h"

void TermsAndATT::BeginPlay() {
    if (Keys::UserAcceptTerms.Read(GetEngine()) != 0) {
        OnTermsAccepted.Invoke();
    } else {
        ShowTermsPanel();
    }
}

void TermsAndATT::ShowTermsPanel() {
    bl::ui::Canvas* parent = PanelParentCanvas.Get();
    if (!parent) {
        parent = GetEngine().FindObjectOfType<bl::ui::Canvas>();
    }
    if (!parent || !PanelTemplate) {
        GetLog().Error("Adwright: Unable to find proper canvas for Terms panel!");
        return;
    }
    UITermsPanel& panel = PanelTemplate(parent->GetGameObject());
    PanelInstance = bl::Handle<UITermsPanel>(&panel);
    // The id is kept so that OnAccepted can detach this listener; −1 means none is attached.
    _acceptId = panel.EventOnAcceptClick.AddListener(*this, [this] { OnAccepted(); });
}

void TermsAndATT::OnAccepted() {
    Keys::UserAcceptTerms.Write(GetEngine(), 1);
    bl::AdNetwork::Get(GetEngine()).SetHasUserConsent(true);
    if (UITermsPanel* panel = PanelInstance.Get(); panel && _acceptId >= 0) {
        panel->EventOnAcceptClick.RemoveListener(_acceptId);
    }
    _acceptId = -1;
    // Announced last, so listeners run with the acceptance already written and the ad consent
    // already set.
    OnTermsAccepted.Invoke();
}
