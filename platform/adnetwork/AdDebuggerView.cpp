/*
 * Builds a window of text lines from the network's state when DebuggerOpened is raised, and
 * destroys it on DebuggerClosed. The lines are read once in Build, so later changes show only
 * after closing and opening again. The network owns the open or closed state; this view follows
 * its events, and its Close button goes through the network too.
 */
#include "platform/adnetwork/AdDebuggerView.h"

#include <cmath>
#include <string>
#include <vector>

#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace bl {

namespace {

constexpr int c_debugger_order = 1100;

const char* StatusName(AdNetwork::UnitStatus status) {
    switch (status) {
        case AdNetwork::UnitStatus::Ready:
            return "ready";
        case AdNetwork::UnitStatus::Loading:
            return "loading";
        case AdNetwork::UnitStatus::Idle:
            break;
    }
    // Idle leaves the switch by break and lands here, as would a value outside the enum, so the
    // function always returns text.
    return "idle";
}

}  // namespace

void AdDebuggerView::Awake() {
    _network = GetGameObject().GetComponent<AdNetwork>();
    if (!_network) {
        return;
    }
    _network->DebuggerOpened.AddListener(*this, [this] { Build(); });
    _network->DebuggerClosed.AddListener(*this, [this] { Remove(); });
}

// The window is a separate object kept across scene loads, so it would stay on screen if this
// component went away without removing it.
void AdDebuggerView::OnDestroy() {
    Remove();
}

void AdDebuggerView::Remove() {
    if (GameObject* debugger = _debugger.Get()) {
        GetEngine().Destroy(*debugger);
    }
    _debugger.Reset();
}

void AdDebuggerView::Build() {
    // One window at a time: a second open event while the handle is live changes nothing.
    if (_debugger) {
        return;
    }
    const AdNetwork& network = *_network;
    Engine& engine = GetEngine();
    ui::Canvas& canvas = ui::CreateCanvas(engine, "AdMediationDebugger", c_debugger_order);
    engine.DontDestroyOnLoad(canvas.GetGameObject());
    _debugger = Handle<GameObject>(canvas.GetGameObject());
    auto& panel = ui::CreateImage(
        canvas.GetGameObject(),
        {.Name = "DebuggerPanel", .Color = palette::c_ad_debugger_sheet, .CornerRadius = 20});
    ui::EnsureRect(panel.GetGameObject()).Place({0.5f, 0.5f}, {500, 700});
    // The heading must stay first, since the loop below gives index 0 the large bold style. The
    // fill rate is rounded, not cut: 0.29 · 100 is slightly under 29 as a double, and a plain cast
    // would show 28%.
    std::vector<std::string> lines{
        "Mediation debugger",
        std::string("SDK: ") + (network.IsInitialized() ? "initialised" : "not initialised"),
        std::string("Consent: ") + (network.HasUserConsent() ? "given" : "not given"),
        "Fill rate: " +
            std::to_string(static_cast<int>(std::lround(network.Settings().FillRate * 100))) + "%",
    };
    std::string keywords = "Keywords:";
    for (const auto& k : network.TargetingKeywords()) {
        keywords += " " + k;
    }
    lines.push_back(keywords);
    for (const AdNetwork::UnitReport& unit : network.Units()) {
        lines.push_back(std::string(ToString(unit.Format)) + " " + MaskedAdUnit(unit.Unit) + ": " +
                        StatusName(unit.Status));
    }
    for (const auto& name : network.Settings().Networks) {
        lines.push_back("Network: " + name);
    }
    float y = -50;
    // At most 14 lines are drawn, 44 apart from −50 down to −50 − 13 · 44 = −622, inside the
    // 700-high panel. Five are fixed, which leaves nine for units and then networks; lines after
    // that are left out.
    for (std::size_t i = 0; i < lines.size() && i < 14; ++i) {
        auto& text =
            ui::CreateText(panel.GetGameObject(), {.Name = "DebuggerLine" + std::to_string(i),
                                                   .Text = lines[i],
                                                   .FontSize = i == 0 ? 32.0f : 24.0f,
                                                   .Color = palette::c_ad_debugger_text});
        text.Bold = i == 0;
        ui::EnsureRect(text.GetGameObject()).Place({0.5f, 1}, {460, 40}, {0, y});
        y -= 44;
    }
    auto& close = ui::CreateButton(panel.GetGameObject(), {.Name = "AdDebuggerClose",
                                                           .Label = "Close",
                                                           .Color = palette::c_ad_debugger_close,
                                                           .LabelSize = 28});
    ui::EnsureRect(close.GetGameObject()).Place({0.5f, 0}, {200, 70}, {0, 30});
    // The button asks the network to close instead of calling Remove. The network clears its open
    // flag and raises DebuggerClosed, which runs Remove; removing the window directly would leave
    // the flag set, and ShowMediationDebugger would then return early.
    close.OnClick.AddListener(*this, [this] { _network->CloseMediationDebugger(); });
}

}  // namespace bl
