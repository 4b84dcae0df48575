/*
 * Turns a typed line into a call of one registered handler. Execute trims the line, splits it at
 * the first blank and finds the command by name; the type of function its handler holds then
 * decides how the argument is parsed. A bad argument returns an error before the handler is
 * called, and Guarded turns a handler's own refusal into the same kind of Result.
 */
#include "platform/services/DebugConsole.h"

#include <charconv>
#include <limits>
#include <stdexcept>

namespace bl {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
        s.remove_prefix(1);
    }
    while (!s.empty() &&
           (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

// Decimal, optional sign; false for anything else or a value outside 32 bits.
bool ParseInt(std::string_view text, int& out) {
    std::string_view digits = text;
    // std::from_chars accepts a minus sign but not a plus, so the plus is removed first.
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    long long value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Parsing stops at the first character that does not fit, so "12a" succeeds with 12; comparing
    // `end` with the end of the text is what rejects it.
    if (error != std::errc() || end != digits.data() + digits.size() || digits.empty()) {
        return false;
    }
    // Reading into a long long lets 2147483648 parse and then be refused here instead of being cut
    // to 32 bits.
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return false;
    }
    out = static_cast<int>(value);
    return true;
}

// Matches these spellings exactly, so "TRUE" is refused; `out` is left untouched on failure.
bool ParseBool(std::string_view text, bool& out) {
    if (text == "true" || text == "True" || text == "on" || text == "1") {
        out = true;
        return true;
    }
    if (text == "false" || text == "False" || text == "off" || text == "0") {
        out = false;
        return true;
    }
    return false;
}

// Runs a handler; a handler refuses its argument by throwing std::invalid_argument.
template <class Call>
DebugConsole::Result Guarded(Call call, std::string done) {
    // Only std::invalid_argument counts as a refusal; another exception passes through to the
    // caller of Execute.
    try {
        call();
    } catch (const std::invalid_argument& refused) {
        return {false, refused.what()};
    }
    return {true, std::move(done)};
}

}  // namespace

DebugConsole& DebugConsole::Instance() {
    static DebugConsole console;
    return console;
}

void DebugConsole::RegisterCommand(std::string name, std::string description, Handler handler) {
    // Replacing in place keeps the command's position in the help list and the names unique.
    for (auto& command : _commands) {
        if (command.Name == name) {
            command.Description = std::move(description);
            command.Run = std::move(handler);
            return;
        }
    }
    _commands.push_back({std::move(name), std::move(description), std::move(handler)});
}

bool DebugConsole::Has(std::string_view name) const {
    for (auto& command : _commands) {
        if (command.Name == name) {
            return true;
        }
    }
    return false;
}

// The pointers lead into the command list itself, so use them before the next registration or
// Reset, which can invalidate them.
std::vector<const DebugConsole::Command*> DebugConsole::Commands() const {
    std::vector<const Command*> out;
    for (auto& command : _commands) {
        out.push_back(&command);
    }
    return out;
}

DebugConsole::Result DebugConsole::Execute(std::string_view line) {
    line = Trim(line);
    auto space = line.find_first_of(" \t");
    std::string_view name = line.substr(0, space);
    // Without a blank there is no argument, and substr would throw at npos. "money  500 " splits
    // into "money" and "500".
    std::string_view argument = space == std::string_view::npos ? "" : Trim(line.substr(space));
    if (name.empty()) {
        return {false, "type a command, or help"};
    }
    // Tested before the list is searched, so a command registered as "help" cannot be run from a
    // line.
    if (name == "help") {
        std::string list;
        for (auto& command : _commands) {
            list += (list.empty() ? "" : "; ") + command.Name + ": " + command.Description;
        }
        return {true, list.empty() ? "no commands" : list};
    }
    const Command* found = nullptr;
    for (auto& command : _commands) {
        if (command.Name == name) {
            found = &command;
        }
    }
    if (!found) {
        return {false, "unknown command \"" + std::string(name) + "\""};
    }
    // The handler is copied: it may register commands and so move the list.
    Handler run = found->Run;
    std::string title(name);
    if (auto* none = std::get_if<std::function<void()>>(&run)) {
        if (!argument.empty()) {
            return {false, title + " takes no argument"};
        }
        return Guarded([&] { (*none)(); }, title);
    }
    if (auto* integer = std::get_if<std::function<void(int)>>(&run)) {
        int value = 0;
        if (!ParseInt(argument, value)) {
            return {false, title + " needs one whole number between -2147483648 and 2147483647"};
        }
        // The answer shows the parsed value, not the typed text: "money +007" answers "money 7".
        return Guarded([&] { (*integer)(value); }, title + " " + std::to_string(value));
    }
    bool value = false;
    if (!ParseBool(argument, value)) {
        return {false, title + " needs true or false"};
    }
    // The other two handler types have returned by now, so the boolean one is what remains.
    auto& flag = std::get<std::function<void(bool)>>(run);
    return Guarded([&] { flag(value); }, title + (value ? " true" : " false"));
}

}  // namespace bl
