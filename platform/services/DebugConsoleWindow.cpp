/*
 * Shows a strip with a typed line and the latest answer, and feeds that line to the debug console.
 * Update gathers the typed characters, Return hands them to Submit, and Refresh copies the state
 * into the two text objects. CreateDebugConsoleWindow builds those objects and must link them to
 * the component before Refresh has anything to write to.
 */
#include "platform/services/DebugConsoleWindow.h"

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace bl {

void DebugConsoleWindow::SetOpen(bool open) {
    // Closing works at any time, while opening without DeveloperMode leaves the window closed.
    _open = open && DeveloperMode;
    GetInput().SetTyping(_open);
    for (auto& child : GetGameObject().Children()) {
        child->SetActive(_open);
    }
    Refresh();
}

DebugConsole::Result DebugConsoleWindow::Submit(const std::string& line) {
    auto result = DebugConsole::Instance().Execute(line);
    _history.push_back("> " + line);
    _history.push_back(result.Message);
    // Each submission adds two lines, the echo and its answer, so the oldest lines go first once
    // the limit is passed.
    while (_history.size() > c_history_lines) {
        _history.erase(_history.begin());
    }
    if (!result.Ok) {
        GetLog().Warning("Console: " + result.Message);
    }
    Refresh();
    return result;
}

void DebugConsoleWindow::OnDestroy() {
    // Typing mode lives in the shared input, so a window destroyed while open has to release it.
    if (_open) {
        GetInput().SetTyping(false);
    }
}

void DebugConsoleWindow::Update() {
    auto& input = GetInput();
    if (input.TypedKeyDown(Key::BackQuote)) {
        SetOpen(!_open);
        return;
    }
    if (!_open) {
        return;
    }
    for (char c : input.TextEntered()) {
        // The cast keeps bytes from 0x80 up, which a signed char would hold as negative numbers
        // and the comparison would drop with the control characters.
        if (c != '`' && static_cast<unsigned char>(c) >= 0x20) {
            _input += c;
        }
    }
    if (input.TypedKeyDown(Key::Backspace) && !_input.empty()) {
        _input.pop_back();
    }
    if (input.TypedKeyDown(Key::Return) && !_input.empty()) {
        // Empties the input before the command runs, so the Refresh inside Submit already shows a
        // bare prompt.
        std::string line = std::exchange(_input, {});
        Submit(line);
    }
    Refresh();
}

void DebugConsoleWindow::Refresh() {
    if (auto* text = _inputText.Get()) {
        text->String = "> " + _input;
    }
    if (auto* text = _historyText.Get()) {
        // Submit pushes the answer after the echo, so the last entry is the answer.
        text->String = _history.empty() ? "help lists the commands" : _history.back();
    }
}

DebugConsoleWindow& CreateDebugConsoleWindow(Engine& engine) {
    auto& canvas = ui::CreateCanvas(engine, "DebugConsole", 1000);
    auto& root = canvas.GetGameObject();
    engine.DontDestroyOnLoad(root);
    auto& panel =
        ui::CreateImage(root, {.Name = "ConsolePanel", .Color = palette::c_console_strip});
    panel.GetRectTransform().Place({0.5f, 1}, {540, 200}, {0, -100});
    auto& history = ui::CreateText(
        panel.GetGameObject(),
        {.Name = "ConsoleHistory", .Text = "", .FontSize = 20, .Color = palette::c_console_answer});
    history.Alignment = TextAlign::Left;
    history.GetRectTransform().Place({0.5f, 0.7f}, {520, 40});
    auto& input = ui::CreateText(
        panel.GetGameObject(),
        {.Name = "ConsoleInput", .Text = "> ", .FontSize = 22, .Color = palette::c_white});
    input.Alignment = TextAlign::Left;
    input.GetRectTransform().Place({0.5f, 0.25f}, {520, 40});
    auto& window = root.AddComponent<DebugConsoleWindow>();
    window._inputText = input;
    window._historyText = history;
    panel.GetGameObject().SetActive(false);
    return window;
}

}  // namespace bl
