#pragma once
// The debug log: plain lines at three levels. Every line goes to the attached sinks (tests
// attach one to read what was reported); lines at the echo level and above are also printed to
// standard error as "info: …", "warning: …" or "error: …". Standard output is kept for results.
// No behaviour depends on the log.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bl {

enum class LogLevel { Info, Warning, Error };

// "info", "warning", "error".
const char* LogLevelName(LogLevel level);
// The level named by `name` (as LogLevelName writes it), or nothing.
std::optional<LogLevel> ParseLogLevel(std::string_view name);

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void Info(std::string_view text) { Write(LogLevel::Info, text); }
    void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    void Error(std::string_view text) { Write(LogLevel::Error, text); }
    void Write(LogLevel level, std::string_view text);

    // Returns an id for RemoveSink.
    int AddSink(Sink sink);
    void RemoveSink(int id);
    // Whether lines are also printed to standard error (on by default; tests turn it off).
    void SetEcho(bool echo) { _echo = echo; }
    // The least level that is printed to standard error: warnings unless raised.
    void SetEchoLevel(LogLevel level) { _echoLevel = level; }

private:
    struct Entry {
        int id;
        Sink sink;
    };
    std::vector<Entry> _sinks;
    int _nextId = 1;
    bool _echo = true;
    LogLevel _echoLevel = LogLevel::Warning;
};

// A sink that keeps every line, for tests.
class LogCapture {
public:
    explicit LogCapture(Log& log);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return _lines; }
    // Lines containing `text`.
    int Count(std::string_view text) const;
    int Count(LogLevel level) const;

private:
    Log& _log;
    int _id;
    std::vector<LogLine> _lines;
};

}  // namespace bl
