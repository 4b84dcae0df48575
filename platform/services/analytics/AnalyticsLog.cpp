#include "platform/services/analytics/AnalyticsLog.h"

#include "platform/base/AtomicFile.h"
#include "platform/base/JsonText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace bl {

namespace {
nlohmann::ordered_json ToJson(const AnalyticsValue& value) {
    return std::visit([](const auto& v) { return nlohmann::ordered_json(v); }, value);
}
}  // namespace

std::string AnalyticsValueText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(int v) const { return std::to_string(v); }
        std::string operator()(bool v) const { return v ? "true" : "false"; }
        std::string operator()(double v) const { return nlohmann::json(v).dump(); }
        std::string operator()(const std::string& v) const { return v; }
    };
    return std::visit(Visitor{}, value);
}

std::string AnalyticsRecord::ToLine() const {
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    line["type"] = Type;
    line["name"] = Name;
    line["parameters"] = Parameters;
    line["time"] = Time;
    // Text that is not UTF-8 is written as U+FFFD instead of failing the whole line.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

AnalyticsRecord MakeAnalyticsRecord(std::string type, std::string name,
                                    const AnalyticsParameters& parameters, DateTime time) {
    AnalyticsRecord record{std::move(type), std::move(name), nlohmann::ordered_json::object(),
                           time.ToString()};
    for (const auto& [key, value] : parameters) {
        record.Parameters[key] = ToJson(value);
    }
    return record;
}

AnalyticsLogFile::AnalyticsLogFile(std::filesystem::path path) : _path(std::move(path)) {}

AnalyticsLogFile::~AnalyticsLogFile() {
    if (_fd >= 0) {
        ::close(_fd);
    }
}

bool AnalyticsLogFile::Open(std::string& error) {
    // Without a data folder the log would land in whatever the working directory is.
    if (_path.parent_path().empty()) {
        error = "no data folder for " + _path.string();
        return false;
    }
    // No O_CREAT of folders: a data folder that is gone stays gone. Not blocking: a pipe in
    // place of the log would hold the game until something reads it.
    _fd = ::open(_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0644);
    if (_fd < 0) {
        error = "cannot open " + _path.string() + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    if (::fstat(_fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(_fd);
        _fd = -1;
        error = "cannot write " + _path.string() + ": not a regular file";
        return false;
    }
    ::fcntl(_fd, F_SETFL, O_APPEND);
    // A line torn by an earlier crash would swallow the next record: the next append ends it
    // first so that it stays a damaged line of its own.
    _mayBeTorn = true;
    return true;
}

bool AnalyticsLogFile::EndsInsideALine() const {
    const off_t size = ::lseek(_fd, 0, SEEK_END);
    if (size <= 0) {
        return false;
    }
    char last = '\n';
    const int reader = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader >= 0) {
        if (::pread(reader, &last, 1, size - 1) != 1) {
            last = '\n';
        }
        ::close(reader);
    }
    return last != '\n';
}

bool AnalyticsLogFile::WriteAll(std::string_view bytes, std::string& error) {
    while (!bytes.empty()) {
        ssize_t written = ::write(_fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = "cannot write " + _path.string() + ": " + std::strerror(errno);
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool AnalyticsLogFile::Append(const AnalyticsRecord& record, std::string& error) {
    // A process that holds its writes leaves no trace: its events are dropped, not failed.
    if (WritesHeld()) {
        return true;
    }
    if (_fd < 0 && !Open(error)) {
        return false;
    }
    std::string line;
    if (_mayBeTorn && EndsInsideALine()) {
        line += '\n';
    }
    line += record.ToLine();
    line += '\n';
    // A write cut short (a full disk) leaves part of the line behind; the retry starts on a
    // line of its own instead of joining that part.
    _mayBeTorn = !WriteAll(line, error);
    if (!_mayBeTorn) {
        _failureReported = false;
    }
    return !_mayBeTorn;
}

bool AnalyticsLogFile::TakeFailureReport() {
    const bool first = !_failureReported;
    _failureReported = true;
    return first;
}

AnalyticsLogRead ReadAnalyticsLog(const std::filesystem::path& path) {
    AnalyticsLogRead read;
    // Only a regular file of bounded size: a pipe or a device in its place would never end.
    FileRead file = ReadFile(path, c_max_analytics_log_bytes);
    if (file.Missing) {
        read.Missing = true;
        return read;
    }
    if (!file.Contents) {
        read.Error = "cannot read " + path.string() + ": " + file.Error;
        return read;
    }
    const std::string text = std::move(*file.Contents);
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        bool whole = end != std::string::npos;
        std::string_view line(text.data() + start, (whole ? end : text.size()) - start);
        start = whole ? end + 1 : text.size();
        if (line.empty()) {
            continue;
        }
        // A last line without its line break was cut short while being written.
        auto json = whole ? ParseOrderedJson(line).Value
                          : nlohmann::ordered_json(nlohmann::ordered_json::value_t::discarded);
        // A line of another shape (a number for the type, say) is damaged like a torn one.
        if (json.is_discarded() || !json.is_object() || !json.contains("name") ||
            !json["name"].is_string() || !json.contains("parameters") ||
            !json["parameters"].is_object() ||
            (json.contains("type") && !json["type"].is_string())) {
            ++read.Skipped;
            continue;
        }
        AnalyticsRecord record;
        record.Type = json.value("type", "event");
        record.Name = json["name"].get<std::string>();
        record.Parameters = json["parameters"];
        if (json.contains("time") && json["time"].is_string()) {
            record.Time = json["time"].get<std::string>();
        }
        read.Records.push_back(std::move(record));
    }
    return read;
}

}  // namespace bl
