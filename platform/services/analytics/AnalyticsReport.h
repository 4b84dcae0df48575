#pragma once
// The analytics logs of a data folder as a table, so a developer can see what a session
// reported: one row per service and event name, in order of first appearance, with the count
// and the parameters of the last one. Lines that were not whole records are counted at the end.

#include <filesystem>
#include <string>

namespace bl {

std::string AnalyticsReportTable(const std::filesystem::path& dataDir);

}  // namespace bl
