#include "scenes/MenuSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/services/Device.h"
#include "platform/services/JsonText.h"
#include "platform/services/Log.h"

std::string MenuSettings::Text(const std::string& key, const std::string& fallback) const {
    auto it = Texts.find(key);
    return it == Texts.end() ? fallback : it->second;
}

MenuSettings MenuSettings::Load(const std::filesystem::path& file, bl::Log& log) {
    using nlohmann::json;
    MenuSettings settings;
    const bl::JsonParse parsed = bl::ReadJsonFile(file.string());
    if (!parsed && !std::filesystem::exists(file)) {
        log.Warning(file.string() + ": missing; the menu uses its default texts and no links");
        return settings;
    }
    if (!parsed) {
        log.Error(file.string() + ": " + parsed.Error);
        return settings;
    }
    const json& root = parsed.Value;
    if (!root.is_object()) {
        log.Error(file.string() + ": not a JSON object");
        return settings;
    }
    auto link = [&](const char* field, std::string& out) {
        auto it = root.find(field);
        if (it == root.end()) {
            return;
        }
        if (!it->is_string() || !bl::Device::IsOpenableUrl(it->get<std::string>())) {
            log.Error(file.string() + ": " + field + ": not an http or https address");
            return;
        }
        out = it->get<std::string>();
    };
    link("privacy_link", settings.PrivacyLink);
    link("store_page", settings.StorePage);
    if (auto it = root.find("texts"); it != root.end() && it->is_object()) {
        for (const auto& [key, value] : it->items()) {
            if (value.is_string()) {
                settings.Texts[key] = value.get<std::string>();
            } else {
                log.Error(file.string() + ": texts." + key + ": not a string");
            }
        }
    }
    return settings;
}
