#pragma once
// The local analytics logs: each service client appends one JSON line per event to its own file
// in the data folder ({"type", "name", "parameters" in order, "time"}). A line is written with a
// single write of the whole line, so a killed process leaves only whole lines; a torn last line
// left by an earlier crash (a full disk, a power cut) is closed off before the next append and
// skipped when the log is read.

#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/base/DateTime.h"

namespace bl {

// A parameter value as the analytics services receive it.
using AnalyticsValue = std::variant<int, bool, double, std::string>;
// Parameters in the order they are reported (keys are unique; the caller keeps them so).
using AnalyticsParameters = std::vector<std::pair<std::string, AnalyticsValue>>;

// The value as text: integers in decimal, booleans as true/false, numbers in shortest form.
std::string AnalyticsValueText(const AnalyticsValue& value);

// One line of a log.
struct AnalyticsRecord {
    std::string Type;  // "event", "ad_revenue", "start", …
    std::string Name;
    nlohmann::ordered_json Parameters = nlohmann::ordered_json::object();
    std::string Time;  // local date-time, "MM/dd/yyyy HH:mm:ss"

    // The line as written, without its line break.
    std::string ToLine() const;
};

// Builds a record from parameters in order.
AnalyticsRecord MakeAnalyticsRecord(std::string type, std::string name,
                                    const AnalyticsParameters& parameters, DateTime time);

// An append-only log file; opened on first append. Main thread only.
class AnalyticsLogFile {
public:
    explicit AnalyticsLogFile(std::filesystem::path path);
    ~AnalyticsLogFile();
    AnalyticsLogFile(const AnalyticsLogFile&) = delete;
    AnalyticsLogFile& operator=(const AnalyticsLogFile&) = delete;

    // Appends one whole line; false (with `error` set) when the file cannot be written.
    bool Append(const AnalyticsRecord& record, std::string& error);
    // True for the first failed append since the last one that worked (or the start): a full
    // or read-only disk is logged once, and the retries that follow stay quiet.
    bool TakeFailureReport();
    const std::filesystem::path& Path() const { return _path; }

private:
    bool Open(std::string& error);
    bool WriteAll(std::string_view bytes, std::string& error);
    // The file's last byte is not a line break (a line was cut short).
    bool EndsInsideALine() const;

    std::filesystem::path _path;
    int _fd = -1;
    bool _mayBeTorn = false;
    bool _failureReported =
        false;  // the file may end inside a line: checked before the next append
};

// What reading a log found.
struct AnalyticsLogRead {
    std::vector<AnalyticsRecord> Records;
    int Skipped = 0;  // lines that were not whole records (torn by a crash, or damaged)
    bool Missing = false;
    std::string Error;  // why the file could not be read; empty otherwise
};

// The largest log the reader takes in (a season of play writes a few megabytes).
inline constexpr std::size_t c_max_analytics_log_bytes = 256u << 20;

// Reads every whole record of a log in order; a file that is not a regular file or is larger
// than c_max_analytics_log_bytes is refused with Error set.
AnalyticsLogRead ReadAnalyticsLog(const std::filesystem::path& path);

}  // namespace bl
