#pragma once
// The in-game debug console: the game registers commands with a name, a description and a
// handler that takes nothing, one 32-bit integer or one boolean; the console parses a typed
// line ("money 500", "UseAds false") and runs the matching handler.
//
// DebugConsole is one per process (Instance()); a name registered again replaces the earlier
// command, so a component that registers on every scene start does not pile up duplicates.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace bl {

class DebugConsole {
public:
    using Handler =
        std::variant<std::function<void()>, std::function<void(int)>, std::function<void(bool)>>;
    struct Command {
        std::string Name;
        std::string Description;
        Handler Run;
    };
    // What running a line did: Ok false with the reason when nothing ran.
    struct Result {
        bool Ok = false;
        std::string Message;
    };

    // Set by the application's developer flag: without it the console's window never opens and
    // the menus offer no developer buttons.
    static inline bool DeveloperMode = false;

    // The process's console.
    static DebugConsole& Instance();
    // Forgets every command (tests, between engines).
    static void Reset() { Instance()._commands.clear(); }

    void RegisterCommand(std::string name, std::string description, Handler handler);
    bool Has(std::string_view name) const;
    // Commands in registration order.
    std::vector<const Command*> Commands() const;
    // Parses and runs one line: the command name, then its argument. Integers are decimal
    // 32-bit values; booleans are true/false, on/off or 1/0. An unknown name, a missing, extra
    // or malformed argument, or a value outside 32 bits answers an error and runs nothing.
    // A handler refuses its argument by throwing std::invalid_argument with the reason, which
    // becomes the answer. "help" lists the commands.
    Result Execute(std::string_view line);

private:
    std::vector<Command> _commands;
};

}  // namespace bl
