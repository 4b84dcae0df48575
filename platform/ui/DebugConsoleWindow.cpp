/*
 * Turns keystrokes into console commands and shows the answers. Each frame's typed characters
 * gather in _input; Return hands the line to Submit, which has DebugConsole execute it and stores
 * the line and its answer in _history. Refresh alone copies this state into the two text graphics,
 * so a change to either shows only after it runs. The component sits on the canvas root and the
 * visuals in a child panel, so SetOpen can hide the panel while the root stays active to catch the
 * reopening key.
 */
#include "platform/ui/DebugConsoleWindow.h"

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
    // Outside developer mode a request to open ends as a close, which also gives up the keyboard.
    _open = open && DebugConsole::DeveloperMode;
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
    // Each command adds two entries, so 12 hold the last six exchanges; a seventh makes 14 and the
    // two oldest go.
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
    // Without this, a window destroyed while open would leave the typing hold on.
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
        // The cast matters where char is signed: bytes from 0x80 up would be negative there and be
        // dropped as control characters.
        if (c != '`' && static_cast<unsigned char>(c) >= 0x20) {
            _input += c;
        }
    }
    if (input.TypedKeyDown(Key::Backspace) && !_input.empty()) {
        _input.pop_back();
    }
    if (input.TypedKeyDown(Key::Return) && !_input.empty()) {
        // The input is emptied first, so the Refresh inside Submit already shows a bare prompt.
        std::string line = std::exchange(_input, {});
        Submit(line);
    }
    Refresh();
}

namespace {

// Breaks `line` at spaces into lines of at most `width` characters (a longer word stays whole
// and the text shrinks to fit), keeping at most `most` lines.
std::string Wrap(const std::string& line, std::size_t width, std::size_t most) {
    std::vector<std::string> lines{""};
    std::size_t at = 0;
    while (at < line.size()) {
        std::size_t end = line.find(' ', at);
        std::string word = line.substr(at, end == std::string::npos ? std::string::npos : end - at);
        at = end == std::string::npos ? line.size() : end + 1;
        std::string& last = lines.back();
        // The 1 is the joining space: at width 46, 40 characters take a word of 5 (46) but not of
        // 6 (47).
        if (!last.empty() && last.size() + 1 + word.size() > width) {
            lines.push_back(word);
        } else {
            last += (last.empty() ? "" : " ") + word;
        }
    }
    if (lines.size() > most) {
        // `most` must be at least 1, since back() needs a line; the dots may run past `width`.
        lines.resize(most);
        lines.back() += " ...";
    }
    std::string out;
    for (const auto& l : lines) {
        out += (out.empty() ? "" : "\n") + l;
    }
    return out;
}

}  // namespace

// Submit pushes the answer last, so back() is the latest answer, not the command.
void DebugConsoleWindow::Refresh() {
    if (auto* text = _inputText.Get()) {
        text->String = "> " + _input;
    }
    if (auto* text = _historyText.Get()) {
        // The answer ("help" lists every command) wraps inside the panel instead of running off
        // its right edge.
        text->String = Wrap(_history.empty() ? "help lists the commands" : _history.back(),
                            c_answer_width, c_answer_lines);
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
    history.BestFit = true;
    history.GetRectTransform().Place({0.5f, 0.64f}, {520, 112});
    auto& input = ui::CreateText(
        panel.GetGameObject(),
        {.Name = "ConsoleInput", .Text = "> ", .FontSize = 22, .Color = palette::c_white});
    input.Alignment = TextAlign::Left;
    input.GetRectTransform().Place({0.5f, 0.18f}, {520, 40});
    input.BestFit = true;
    auto& window = root.AddComponent<DebugConsoleWindow>();
    window._inputText = input;
    window._historyText = history;
    // Matches the initial _open of false.
    panel.GetGameObject().SetActive(false);
    return window;
}

}  // namespace bl
