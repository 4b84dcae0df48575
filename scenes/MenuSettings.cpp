/*
 * Reads the menu's JSON file into a MenuSettings value and opens the privacy link it holds. Load
 * decides once whether the link is a web address or a shipped page and stores the page as an
 * absolute path, so OpenPrivacyPage only needs the same IsOpenableUrl test to tell the two apart.
 * The caller gets a MenuSettings object even when the file fails, with defaults in place of
 * whatever was not read.
 */
#include "scenes/MenuSettings.h"

#include <optional>

#include "platform/base/Log.h"
#include "platform/services/Device.h"
#include "platform/store/DataFile.h"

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
    // The test goes part by part, so "a/../b.html" is refused while a name such as "a..b.html"
    // passes.
    for (const auto& part : relative) {
        if (part == "..") {
            return std::nullopt;
        }
    }
    // Both file calls report through ec instead of throwing, so a page that cannot be reached
    // counts as not shipped.
    std::error_code ec;
    std::filesystem::path page = std::filesystem::absolute(folder / relative, ec);
    if (ec || !std::filesystem::is_regular_file(page, ec)) {
        return std::nullopt;
    }
    return page.lexically_normal();
}

}  // namespace

MenuSettings MenuSettings::Load(const std::filesystem::path& file, bl::Log& log) {
    MenuSettings settings;
    auto f = bl::DataFile::Read(file, "menu.schema.json", log, file.string());
    if (f.GetStatus() == bl::DataFile::Status::Unreadable) {
        log.Warning(file.string() + ": missing; the menu uses its default texts and no links");
        return settings;
    }
    if (!f.Checked()) {
        log.Error(file.string() + ": " + f.Error());
        return settings;
    }
    if (const auto* v = f.At("/privacy_link")) {
        const std::string link = v->get<std::string>();
        if (bl::Device::IsOpenableUrl(link)) {
            settings.PrivacyLink = link;
        } else if (auto page = ShippedPage(file.parent_path(), link)) {
            // The page is looked up beside the settings file: with data/menu.json, "privacy.html"
            // means privacy.html in data, kept as an absolute path.
            settings.PrivacyLink = page->string();
        } else {
            f.Bad("privacy_link", "must be an http or https address or a file name in " +
                                      file.parent_path().string());
        }
    }
    if (const auto* texts = f.At("/texts")) {
        for (const auto& [key, value] : texts->items()) {
            settings.Texts[key] = value.get<std::string>();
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
