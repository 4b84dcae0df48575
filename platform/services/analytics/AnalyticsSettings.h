#pragma once
// The settings of the analytics services, read from analytics.json in the content folder: the
// service keys (never in code, never written to a log) and the switches of the publisher's
// analytics components. A missing or bad file is reported with the file and the field, and the
// defaults below are used.

#include <filesystem>
#include <string>

#include "platform/base/Log.h"

namespace bl {

struct AnalyticsSettings {
    static constexpr const char* c_file_name = "analytics.json";

    struct AppMetricaSettings {
        std::string ApiKey;
        // Events held in memory before the client writes them by itself.
        int MaxBufferedEvents = 50;
        bool SendAdRevenue = true;
        bool SendLatencyEvents = true;
        bool LogEventsOnDevice = false;
    } AppMetrica;

    struct FirebaseSettings {
        std::string AppId;
        std::string ApiKey;
        std::string ProjectId;
    } Firebase;

    struct AppsFlyerSettings {
        std::string DevKey;
        std::string AppIdIos;
        bool IsDebug = false;
    } AppsFlyer;

    struct ManagerSettings {
        bool StartOnCreation = true;
        bool SubscribeOnStart = true;
    } Manager;
};

// Reads `contentDir`/analytics.json; a missing or unparsable file is a warning, a bad field
// an error naming it.
AnalyticsSettings LoadAnalyticsSettings(const std::filesystem::path& contentDir, Log& log);

}  // namespace bl
