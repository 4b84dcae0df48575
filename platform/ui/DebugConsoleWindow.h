#pragma once
// DebugConsoleWindow: the debug console's window. In developer mode the backquote key opens and
// closes it, typed text collects in its input line and Return runs it (DebugConsole). While it
// is open it holds the keyboard (Input::SetTyping): the game's own keys do nothing.

#include <string>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/services/DebugConsole.h"

namespace bl {

namespace ui {
class Text;
}

class DebugConsoleWindow : public Component {
public:
    // Lines kept in the window's history.
    static constexpr std::size_t c_history_lines = 12;
    // The last answer is shown wrapped into lines of about this many characters, at most this
    // many lines.
    static constexpr std::size_t c_answer_width = 46;
    static constexpr std::size_t c_answer_lines = 4;

    bool IsOpen() const { return _open; }
    void SetOpen(bool open);
    // Runs `line` as if typed and sent, and adds it with its answer to the history.
    DebugConsole::Result Submit(const std::string& line);
    const std::string& InputLine() const { return _input; }
    const std::vector<std::string>& History() const { return _history; }

    // The window's texts, set by its builder (may be empty).
    Handle<ui::Text> _inputText;
    Handle<ui::Text> _historyText;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void Refresh();

    bool _open = false;
    std::string _input;
    std::vector<std::string> _history;
};

// Builds the console window (inactive panel with a history and an input line) on a canvas of
// its own, kept across scene loads; answers its component.
DebugConsoleWindow& CreateDebugConsoleWindow(Engine& engine);

}  // namespace bl
