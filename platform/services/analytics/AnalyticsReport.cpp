/*
 * Builds a text table from the three analytics logs of a data folder. Each log is read in turn and
 * its records are folded into rows keyed by service and event, while read errors and skipped lines
 * are gathered separately in notes. Column widths are measured once all rows exist, then the
 * header, rows and notes are printed.
 */
#include "platform/services/analytics/AnalyticsReport.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "platform/services/analytics/AnalyticsLog.h"
#include "platform/services/analytics/AppMetrica.h"
#include "platform/services/analytics/AppsFlyer.h"
#include "platform/services/analytics/FirebaseAnalytics.h"

namespace bl {

namespace {
struct Row {
    std::string Service, Event;
    int Count = 0;
    std::string Last;
};
}  // namespace

std::string AnalyticsReportTable(const std::filesystem::path& dataDir) {
    const std::pair<std::string_view, std::string_view> logs[] = {
        {"AppMetrica", AppMetrica::c_file_name},
        {"Firebase", FirebaseAnalytics::c_file_name},
        {"AppsFlyer", AppsFlyer::c_file_name},
    };
    std::vector<Row> rows;
    std::ostringstream notes;
    for (auto [name, file] : logs) {
        // A plain variable: the lambda below captures it (Clang 14 cannot capture a binding).
        const auto service = name;
        AnalyticsLogRead read = ReadAnalyticsLog(dataDir / file);
        // A log that does not exist sets Missing alone, so it adds neither a row nor a note.
        if (!read.Error.empty()) {
            notes << service << ": " << read.Error << "\n";
        }
        if (read.Skipped > 0) {
            notes << service << ": " << read.Skipped << " damaged line(s) skipped\n";
        }
        for (const auto& record : read.Records) {
            // Plain events go by name; others carry their type, so an ad revenue record shows as
            // ad_revenue:ad_revenue.
            std::string event =
                record.Type == "event" ? record.Name : record.Type + ":" + record.Name;
            auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) {
                return r.Service == service && r.Event == event;
            });
            if (it == rows.end()) {
                rows.push_back({std::string(service), event, 0, {}});
                // push_back may move the rows and invalidate the iterator, so it is taken again;
                // the new row starts at 0 and is counted below.
                it = rows.end() - 1;
            }
            ++it->Count;
            it->Last = record.Parameters.dump(-1, ' ', false,
                                              nlohmann::ordered_json::error_handler_t::replace);
        }
    }
    // The starting widths are the lengths of the headings service, event and count; a smaller
    // width would make the unsigned padding below wrap round.
    std::size_t serviceWidth = 7, eventWidth = 5, countWidth = 5;
    for (const Row& r : rows) {
        serviceWidth = std::max(serviceWidth, r.Service.size());
        eventWidth = std::max(eventWidth, r.Event.size());
        countWidth = std::max(countWidth, std::to_string(r.Count).size());
    }
    std::ostringstream out;
    auto line = [&](const std::string& s, const std::string& e, const std::string& c,
                    const std::string& p) {
        // Counts are right-aligned: with a width of 5, 12 gets three spaces in front.
        out << s << std::string(serviceWidth - s.size() + 2, ' ') << e
            << std::string(eventWidth - e.size() + 2, ' ')
            << std::string(countWidth - c.size(), ' ') << c << "  " << p << "\n";
    };
    line("service", "event", "count", "last parameters");
    for (const Row& r : rows) {
        line(r.Service, r.Event, std::to_string(r.Count), r.Last);
    }
    if (rows.empty()) {
        out << "(no analytics lines in " << dataDir.string() << ")\n";
    }
    out << notes.str();
    return out.str();
}

}  // namespace bl
