/*
 * Collects event and ad revenue records in memory and appends them to the log file in order, when
 * the buffer reaches its limit, on request, or at destruction.
 */
#include "platform/services/analytics/AppMetrica.h"

#include <algorithm>

namespace bl {

// A limit below 1 becomes 1, so each event is written at once; cast unchecked, -1 would turn into
// a huge size.
AppMetrica::AppMetrica(const std::filesystem::path& dataDir, Clock clock, Log& log, int maxBuffered)
    : _file(dataDir / c_file_name),
      _clock(std::move(clock)),
      _log(log),
      _maxBuffered(static_cast<std::size_t>(std::max(1, maxBuffered))) {}

AppMetrica::~AppMetrica() {
    SendEventsBuffer();
}

void AppMetrica::ReportEvent(std::string_view name, const AnalyticsParameters& parameters) {
    Buffer(MakeAnalyticsRecord("event", std::string(name), parameters, _clock()));
}

void AppMetrica::ReportAdRevenue(double amount, std::string_view currency) {
    Buffer(MakeAnalyticsRecord("ad_revenue", "ad_revenue",
                               {{"amount", amount}, {"currency", std::string(currency)}},
                               _clock()));
}

void AppMetrica::Buffer(AnalyticsRecord record) {
    _buffer.push_back(std::move(record));
    // After a failed send the buffer can exceed the limit, so each further event tries again.
    if (_buffer.size() >= _maxBuffered) {
        SendEventsBuffer();
    }
}

void AppMetrica::SendEventsBuffer() {
    std::size_t sent = 0;
    std::string error;
    for (; sent < _buffer.size(); ++sent) {
        if (!_file.Append(_buffer[sent], error)) {
            break;
        }
    }
    // Kept for the next send, as the service keeps what it could not deliver.
    if (sent < _buffer.size() && _file.TakeFailureReport()) {
        _log.Error("AppMetrica: " + error + "; the events are kept and sent again later");
    }
    // Only the written front goes: if the third of five fails, sent is 2 and three remain.
    _buffer.erase(_buffer.begin(), _buffer.begin() + static_cast<std::ptrdiff_t>(sent));
}

}  // namespace bl
