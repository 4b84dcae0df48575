/*
 * Reads scenario scripts and runs them through handlers registered by verb. Parse splits the text
 * into commands that remember their line number, and Load does the same from a file. Run first has
 * Check compare the whole scenario with the registered verbs, then calls the handlers in order.
 * Handlers read their arguments through Number and Integer, which throw ScenarioError; Run turns
 * that into an error text and a false result. Verbs must therefore be registered before Check or
 * Run.
 */
#include "app/Scenario.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/base/AtomicFile.h"

namespace app {

ScenarioError ScenarioCommand::Error(const std::string& problem) const {
    return {"line " + std::to_string(line) + ": " + verb + ": " + problem};
}

// The index counts from 0, the message from 1.
double ScenarioCommand::Number(std::size_t i) const {
    if (i >= args.size()) {
        throw Error("missing argument " + std::to_string(i + 1));
    }
    const std::string& text = args[i];
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars accepts "inf" and "nan", hence the finite test. It refuses a leading plus sign,
    // so "+5" is no number here.
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        throw Error("'" + text + "' is not a number");
    }
    return value;
}

double ScenarioCommand::Number(std::size_t i, double min, double max) const {
    const double value = Number(i);
    if (value < min || value > max) {
        std::ostringstream range;
        range << "'" << args[i] << "' is not a number from " << min << " to " << max;
        throw Error(range.str());
    }
    return value;
}

int ScenarioCommand::Integer(std::size_t i) const {
    double v = Number(i);
    // The range is tested before the cast, since converting a double that does not fit an int is
    // undefined. "3.0" and "1e3" pass as 3 and 1000.
    if (v != std::floor(v) || v < -1e9 || v > 1e9) {
        throw Error("'" + args[i] + "' is not a whole number");
    }
    return static_cast<int>(v);
}

std::optional<Scenario> Scenario::Parse(const std::string& text, const std::string& source,
                                        std::string& error) {
    Scenario scenario{source, {}};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::vector<std::string> words;
        std::string word;
        bool quoted = false, inWord = false;
        // Quotes group characters but do not end a word: say "a b"c gives the words say and a bc.
        for (char ch : line) {
            if (quoted) {
                if (ch == '"') {
                    quoted = false;
                } else {
                    word.push_back(ch);
                }
            } else if (ch == '#') {
                // Outside quotes a # ends the line even in the middle of a word: "ab#c" leaves
                // "ab", which is added after the loop.
                break;
            } else if (ch == '"') {
                // Marking the word as begun here lets "" count as an empty argument.
                quoted = inWord = true;
            } else if (ch == ' ' || ch == '\t' || ch == '\r') {
                // Treating the carriage return as a space lets files with Windows line ends parse
                // alike.
                if (inWord) {
                    words.push_back(std::move(word));
                    word.clear();
                    inWord = false;
                }
            } else {
                word.push_back(ch);
                inWord = true;
            }
        }
        if (quoted) {
            error = source + ":" + std::to_string(number) + ": unterminated quote";
            return std::nullopt;
        }
        if (inWord) {
            words.push_back(std::move(word));
        }
        // Blank and comment lines give no command but were counted, so reported numbers match the
        // file.
        if (words.empty()) {
            continue;
        }
        ScenarioCommand command{number, words.front(), {words.begin() + 1, words.end()}};
        scenario.commands.push_back(std::move(command));
    }
    return scenario;
}

std::optional<Scenario> Scenario::Load(const std::string& path, std::string& error) {
    // A regular file of bounded size, as every other input: a pipe or /dev/zero in its place
    // must neither block the run nor grow it without end.
    const bl::FileRead read = bl::ReadFile(path);
    if (!read.Contents) {
        error = path + ": cannot be read (" + (read.Missing ? "no such file" : read.Error) + ")";
        return std::nullopt;
    }
    return Parse(*read.Contents, path, error);
}

void ScenarioRunner::Register(const std::string& verb, int minArgs, int maxArgs, Handler handler) {
    // Registering a verb again replaces its earlier entry.
    _verbs[verb] = {minArgs, maxArgs, std::move(handler)};
}

bool ScenarioRunner::Check(const Scenario& scenario, std::string& error) const {
    for (const auto& c : scenario.commands) {
        auto it = _verbs.find(c.verb);
        if (it == _verbs.end()) {
            error = scenario.source + ":" + std::to_string(c.line) + ": unknown command '" +
                    c.verb + "'";
            return false;
        }
        auto n = static_cast<int>(c.args.size());
        if (n < it->second.minArgs || n > it->second.maxArgs) {
            error = scenario.source + ":" + std::to_string(c.line) + ": " + c.verb + " takes " +
                    (it->second.minArgs == it->second.maxArgs
                         ? std::to_string(it->second.minArgs)
                         : std::to_string(it->second.minArgs) + " to " +
                               std::to_string(it->second.maxArgs)) +
                    " arguments, not " + std::to_string(n);
            return false;
        }
    }
    return true;
}

bool ScenarioRunner::Run(const Scenario& scenario, std::string& error) {
    // A mistake in the last line is found before the first command has any effect; it also
    // guarantees that the lookup below finds each verb.
    if (!Check(scenario, error)) {
        return false;
    }
    for (const auto& c : scenario.commands) {
        try {
            _verbs.at(c.verb).handler(c);
        } catch (const ScenarioError& e) {
            error = scenario.source + ":" + e.message;
            return false;
        }
    }
    return true;
}

}  // namespace app
