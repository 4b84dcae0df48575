#pragma once
// The local AppMetrica client: events with parameters and ad revenue, held in a buffer and
// written to "appmetrica.jsonl" in the data folder when the buffer is sent (SendEventsBuffer),
// when it is full, and when the client closes (the end of the run).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"
#include "platform/services/analytics/AnalyticsLog.h"

namespace bl {

class AppMetrica {
public:
    static constexpr std::string_view c_file_name = "appmetrica.jsonl";
    using Clock = std::function<DateTime()>;

    AppMetrica(const std::filesystem::path& dataDir, Clock clock, Log& log, int maxBuffered);
    // Writes what is still buffered.
    ~AppMetrica();
    AppMetrica(const AppMetrica&) = delete;
    AppMetrica& operator=(const AppMetrica&) = delete;

    // Buffers an event, stamped with the current local time.
    void ReportEvent(std::string_view name, const AnalyticsParameters& parameters);
    // Buffers an ad revenue of `amount` in `currency`.
    void ReportAdRevenue(double amount, std::string_view currency);
    // Writes the buffered events now, in the order they were reported.
    void SendEventsBuffer();
    std::size_t BufferedCount() const { return _buffer.size(); }
    const std::filesystem::path& Path() const { return _file.Path(); }

private:
    void Buffer(AnalyticsRecord record);

    AnalyticsLogFile _file;
    Clock _clock;
    Log& _log;
    std::size_t _maxBuffered;
    std::vector<AnalyticsRecord> _buffer;
};

}  // namespace bl
