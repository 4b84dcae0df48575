#include "scenes/MenuSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/services/Device.h"
#include "platform/services/Log.h"

std::string MenuSettings::Text(const std::string& key, const std::string& fallback) const {
    auto it = Texts.find(key);
    return it == Texts.end() ? fallback : it->second;
}

namespace {

// `name` as a page of the content folder `folder`: a plain relative name (no "..", not
// absolute) of an existing regular file there.
std::optional<std::filesystem::path> ShippedPage(const std::filesystem::path& folder,
                                                 const std::string& name) {
    if (name.empty()) {
        return std::nullopt;
    }
    std::filesystem::path relative(name);
    if (relative.is_absolute() || relative.has_root_name()) {
        return std::nullopt;
    }
    for (const auto& part : relative) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    std::error_code ec;
    std::filesystem::path page = std::filesystem::absolute(folder / relative, ec);
    if (ec || !std::filesystem::is_regular_file(page, ec)) {
        return std::nullopt;
    }
    return page.lexically_normal();
}

}  // namespace

MenuSettings MenuSettings::Load(const std::filesystem::path& file, bl::Log& log) {
    using nlohmann::json;
    MenuSettings settings;
    std::ifstream in(file);
    if (!in) {
        log.Warning(file.string() + ": missing; the menu uses its default texts and no links");
        return settings;
    }
    json root = json::parse(in, nullptr, false);
    if (!root.is_object()) {
        log.Error(file.string() + ": not a JSON object");
        return settings;
    }
    if (auto it = root.find("privacy_link"); it != root.end()) {
        std::string link = it->is_string() ? it->get<std::string>() : std::string();
        if (bl::Device::IsOpenableUrl(link)) {
            settings.PrivacyLink = link;
        } else if (auto page = ShippedPage(file.parent_path(), link)) {
            settings.PrivacyLink = page->string();
        } else {
            log.Error(file.string() +
                      ": privacy_link: neither an http or https address nor a file name in " +
                      file.parent_path().string());
        }
    }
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

void OpenPrivacyPage(bl::Device& device, const std::string& link) {
    if (link.empty()) {
        return;
    }
    // An address opens as one (Device refuses anything but http and https); anything else is
    // the page shipped with the game.
    if (bl::Device::IsOpenableUrl(link)) {
        device.OpenURL(link);
    } else {
        device.OpenLocalPage(link);
    }
}
