#include "scenes/MenuSettings.h"

#include "platform/services/Device.h"
#include "platform/services/Log.h"
#include "platform/store/DataFile.h"

std::string MenuSettings::Text(const std::string& key, const std::string& fallback) const {
    auto it = Texts.find(key);
    return it == Texts.end() ? fallback : it->second;
}

MenuSettings MenuSettings::Load(const std::filesystem::path& file, bl::Log& log) {
    MenuSettings settings;
    auto f = bl::DataFile::Read(file, "menu.schema.json", log, file.string());
    if (f.GetStatus() == bl::DataFile::Status::Unreadable) {
        log.Warning(file.string() + ": missing; the menu uses its default texts and no links");
        return settings;
    }
    if (!f.Checked()) {
        log.Error(file.string() + ": not a JSON object");
        return settings;
    }
    // The schema sees the scheme and the host; the device's rule also refuses spaces and
    // control characters anywhere. A refused link stays empty and is never opened.
    auto link = [&](const char* field, std::string& out) {
        const auto* v = f.At(std::string("/") + field);
        if (!v) {
            return;
        }
        if (!bl::Device::IsOpenableUrl(v->get<std::string>())) {
            f.Bad(field, "must be an http or https address");
            return;
        }
        out = v->get<std::string>();
    };
    link("privacy_link", settings.PrivacyLink);
    link("store_page", settings.StorePage);
    if (const auto* texts = f.At("/texts")) {
        for (const auto& [key, value] : texts->items()) {
            settings.Texts[key] = value.get<std::string>();
        }
    }
    return settings;
}
