/*
 * Keeps the consent panel in step with the stored answer: Start and Accept both end in ShowPanel,
 * which reads the key again.
 */
#include "scenes/GDRPMenu.h"

#include "model/Keys.h"

bool GDRPMenu::IsAcceptedGDRP() const {
    return Keys::Gdrp.Read(GetEngine()) == 1;
}

// Only stores the answer; the panel follows at the next ShowPanel.
void GDRPMenu::SetAcceptedGDRP(bool accepted) {
    Keys::Gdrp.Write(GetEngine(), accepted ? 1 : 0);
}

void GDRPMenu::Start() {
    ShowPanel();
}

void GDRPMenu::Accept() {
    SetAcceptedGDRP(true);
    ShowPanel();
}

void GDRPMenu::ShowPanel() {
    if (auto* panel = _panel.Get()) {
        panel->SetActive(!IsAcceptedGDRP());
    }
}
