/*
 * Hands each line to standard error, if echo is on and the level is high enough, and then to the
 * sinks in the order they were added. A capture registers a sink that points at itself and removes
 * it by id on destruction, so the log has to outlive the capture.
 */
#include "platform/base/Log.h"

#include <algorithm>
#include <cstdio>

namespace bl {

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value that is none of the enumerators.
    return "error";
}

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
    for (LogLevel level : {LogLevel::Info, LogLevel::Warning, LogLevel::Error}) {
        if (name == LogLevelName(level)) {
            return level;
        }
    }
    return std::nullopt;
}

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    // Levels compare in their declared order. The echo level does not hold lines back from the
    // sinks.
    if (_echo && level >= _echoLevel) {
        std::fprintf(stderr, "%s: %s\n", LogLevelName(level), line.text.c_str());
    }
    // A sink may remove itself while being called: walk a copy.
    auto sinks = _sinks;
    // A sink removed during the walk still gets this line.
    for (auto& entry : sinks) {
        entry.sink(line);
    }
}

int Log::AddSink(Sink sink) {
    _sinks.push_back({_nextId, std::move(sink)});
    return _nextId++;
}

void Log::RemoveSink(int id) {
    std::erase_if(_sinks, [id](const Entry& e) { return e.id == id; });
}

LogCapture::LogCapture(Log& log)
    : _log(log), _id(log.AddSink([this](const LogLine& line) { _lines.push_back(line); })) {}

LogCapture::~LogCapture() {
    _log.RemoveSink(_id);
}

int LogCapture::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

int LogCapture::Count(LogLevel level) const {
    return static_cast<int>(std::count_if(_lines.begin(), _lines.end(),
                                          [&](const LogLine& l) { return l.level == level; }));
}

}  // namespace bl
