#include "platform/services/analytics/AnalyticsSettings.h"

#include <fstream>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/services/JsonText.h"

namespace bl {

namespace {
class Reader {
public:
    Reader(std::string file, Log& log) : _file(std::move(file)), _log(log) {}

    const nlohmann::json* Section(const nlohmann::json& root, const char* name) {
        auto it = root.find(name);
        if (it == root.end()) {
            return nullptr;
        }
        if (!it->is_object()) {
            Bad(name, "an object");
            return nullptr;
        }
        return &*it;
    }
    void Text(const nlohmann::json* section, const char* sectionName, const char* field,
              std::string& out) {
        if (!section || !section->contains(field)) {
            return;
        }
        const auto& v = (*section)[field];
        if (v.is_string()) {
            out = v.get<std::string>();
        } else {
            Bad(std::string(sectionName) + "." + field, "text");
        }
    }
    void Flag(const nlohmann::json* section, const char* sectionName, const char* field,
              bool& out) {
        if (!section || !section->contains(field)) {
            return;
        }
        const auto& v = (*section)[field];
        if (v.is_boolean()) {
            out = v.get<bool>();
        } else {
            Bad(std::string(sectionName) + "." + field, "true or false");
        }
    }
    void Count(const nlohmann::json* section, const char* sectionName, const char* field,
               int& out) {
        if (!section || !section->contains(field)) {
            return;
        }
        const auto& v = (*section)[field];
        if (v.is_number_integer() && v.get<long long>() >= 1 &&
            v.get<long long>() <= std::numeric_limits<int>::max()) {
            out = static_cast<int>(v.get<long long>());
        } else {
            Bad(std::string(sectionName) + "." + field, "a whole number of 1 or more");
        }
    }
    void Bad(const std::string& field, const char* want) {
        _log.Warning(_file + ": " + field + " must be " + want + "; using the default");
    }

private:
    std::string _file;
    Log& _log;
};
}  // namespace

AnalyticsSettings LoadAnalyticsSettings(const std::filesystem::path& contentDir, Log& log) {
    AnalyticsSettings settings;
    auto path = contentDir / AnalyticsSettings::c_file_name;
    const JsonParse parsed = ReadJsonFile(path.string());
    if (!parsed && !std::filesystem::exists(path)) {
        log.Warning(path.string() + ": missing; the analytics services run without keys");
        return settings;
    }
    if (!parsed) {
        log.Warning(path.string() + ": " + parsed.Error +
                    "; the analytics services run without keys");
        return settings;
    }
    const nlohmann::json& root = parsed.Value;
    if (!root.is_object()) {
        log.Warning(path.string() + ": not a JSON object; the analytics services run without keys");
        return settings;
    }
    Reader r(path.string(), log);
    auto* metrica = r.Section(root, "appmetrica");
    r.Text(metrica, "appmetrica", "api_key", settings.AppMetrica.ApiKey);
    r.Count(metrica, "appmetrica", "max_buffered_events", settings.AppMetrica.MaxBufferedEvents);
    r.Flag(metrica, "appmetrica", "send_ad_revenue", settings.AppMetrica.SendAdRevenue);
    r.Flag(metrica, "appmetrica", "send_latency_events", settings.AppMetrica.SendLatencyEvents);
    r.Flag(metrica, "appmetrica", "log_events_on_device", settings.AppMetrica.LogEventsOnDevice);
    auto* firebase = r.Section(root, "firebase");
    r.Text(firebase, "firebase", "app_id", settings.Firebase.AppId);
    r.Text(firebase, "firebase", "api_key", settings.Firebase.ApiKey);
    r.Text(firebase, "firebase", "project_id", settings.Firebase.ProjectId);
    auto* flyer = r.Section(root, "appsflyer");
    r.Text(flyer, "appsflyer", "dev_key", settings.AppsFlyer.DevKey);
    r.Text(flyer, "appsflyer", "app_id_ios", settings.AppsFlyer.AppIdIos);
    r.Flag(flyer, "appsflyer", "is_debug", settings.AppsFlyer.IsDebug);
    auto* manager = r.Section(root, "manager");
    r.Flag(manager, "manager", "start_on_creation", settings.Manager.StartOnCreation);
    r.Flag(manager, "manager", "subscribe_on_start", settings.Manager.SubscribeOnStart);
    return settings;
}

}  // namespace bl
