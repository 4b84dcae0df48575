#pragma once

#include <functional>

#include "ads/publisher/ITermsAndATT.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Handle.h"
#include "scenes/UITermsPanel.h"

namespace bl {
namespace ui {
class Canvas;
}  // namespace ui
}  // namespace bl

// The consent window on the ad manager's object: shows the panel on the first start, stores the
// acceptance and announces it.
class TermsAndATT : public bl::Component, public ITermsAndATT {
public:
    using PanelBuilder = std::function<UITermsPanel&(bl::GameObject& parent)>;

    static constexpr const char* TermsAcceptedKey = "UserAcceptTerms";
    bl::Event<> OnTermsAccepted;
    PanelBuilder PanelTemplate;
    bl::Handle<bl::ui::Canvas> PanelParentCanvas;  // empty: the first canvas found
    bl::Handle<UITermsPanel> PanelInstance;

    bl::Event<>& EventOnTermsAccepted() override { return OnTermsAccepted; }
    // Accepted before: announces it at once; otherwise shows the panel.
    void BeginPlay() override;
    void ShowTermsPanel();

private:
    void OnAccepted();
    int _acceptId = -1;
};
