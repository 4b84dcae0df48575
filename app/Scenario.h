#pragma once
// Scenarios: plain-text scripts of timed input for the headless runner and end-to-end tests
// (docs/scenario.md). One command a line; '#' starts a comment; words are separated by
// spaces, and a word in double quotes may hold spaces.
//
//   frames 30
//   drag 120 300 400 620 12
//   clock +86400
//
// Verbs are registered by the application (and by later subsystems: ad outcomes, buttons),
// each with its number of arguments, so a scenario is checked whole before it runs.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScenarioError {
    std::string message;  // "<file>:<line>: <problem>"
};

struct ScenarioCommand {
    int line = 0;
    std::string verb;
    std::vector<std::string> args;

    // Argument i as a number; throws ScenarioError naming the line when it is not one.
    double Number(std::size_t i) const;
    // The same, refused unless it lies in min … max (a count of frames or a screen position
    // built from it must stay in range).
    double Number(std::size_t i, double min, double max) const;
    int Integer(std::size_t i) const;
    // The error "line N: verb: problem" for a command that cannot be carried out.
    ScenarioError Error(const std::string& problem) const;
};

struct Scenario {
    std::string source;
    std::vector<ScenarioCommand> commands;

    // Splits a scenario text into commands; an unterminated quote is an error.
    static std::optional<Scenario> Parse(const std::string& text, const std::string& source,
                                         std::string& error);
    static std::optional<Scenario> Load(const std::string& path, std::string& error);
};

class ScenarioRunner {
public:
    using Handler = std::function<void(const ScenarioCommand&)>;

    // A verb with its least and most number of arguments.
    void Register(const std::string& verb, int minArgs, int maxArgs, Handler handler);
    // Every verb known and every count in range; the first problem otherwise.
    bool Check(const Scenario& scenario, std::string& error) const;
    // Runs the commands in order; stops at the first failing command with its message.
    bool Run(const Scenario& scenario, std::string& error);

private:
    struct Verb {
        int minArgs, maxArgs;
        Handler handler;
    };
    std::map<std::string, Verb> _verbs;
};

}  // namespace app
