/*
 * Reads the analytics settings file through DataFile, which is given a schema to check it against,
 * and copies its values over the defaults of AnalyticsSettings. An unreadable or unchecked file
 * ends the load early with a warning and the defaults untouched.
 */
#include "platform/services/analytics/AnalyticsSettings.h"

#include "platform/store/DataFile.h"

namespace bl {

AnalyticsSettings LoadAnalyticsSettings(const std::filesystem::path& contentDir, Log& log) {
    AnalyticsSettings settings;
    auto path = contentDir / AnalyticsSettings::c_file_name;
    auto f = DataFile::Read(path, "analytics.schema.json", log, path.string());
    if (f.GetStatus() == DataFile::Status::Unreadable) {
        log.Warning(path.string() + ": missing; the analytics services run without keys");
        return settings;
    }
    // Tested before the first Take, so a rejected file contributes no value: the buffer limit
    // stays 50 and the keys stay empty.
    if (!f.Checked()) {
        log.Warning(path.string() + ": " + f.Error() + "; the analytics services run without keys");
        return settings;
    }
    auto& metrica = settings.AppMetrica;
    // Each path names a section and a field of the JSON; the target already holds its default.
    f.Take("/appmetrica/api_key", metrica.ApiKey);
    f.Take("/appmetrica/max_buffered_events", metrica.MaxBufferedEvents);
    f.Take("/appmetrica/send_ad_revenue", metrica.SendAdRevenue);
    f.Take("/appmetrica/send_latency_events", metrica.SendLatencyEvents);
    f.Take("/appmetrica/log_events_on_device", metrica.LogEventsOnDevice);
    f.Take("/firebase/app_id", settings.Firebase.AppId);
    f.Take("/firebase/api_key", settings.Firebase.ApiKey);
    f.Take("/firebase/project_id", settings.Firebase.ProjectId);
    f.Take("/appsflyer/dev_key", settings.AppsFlyer.DevKey);
    f.Take("/appsflyer/app_id_ios", settings.AppsFlyer.AppIdIos);
    f.Take("/appsflyer/is_debug", settings.AppsFlyer.IsDebug);
    f.Take("/manager/start_on_creation", settings.Manager.StartOnCreation);
    f.Take("/manager/subscribe_on_start", settings.Manager.SubscribeOnStart);
    return settings;
}

}  // namespace bl
