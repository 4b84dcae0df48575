#pragma once
// The menu's and the loading screen's settings, read from data/menu.json: the privacy policy
// and the texts. The privacy policy is a page shipped in the content folder (a plain file name
// there, such as "privacy.html") or an http or https address; anything else is reported and
// left empty (nothing is opened). A missing or bad field keeps its default. (The store page is
// the rate-us window's setting, data/rateus.json.)

#include <filesystem>
#include <map>
#include <string>

namespace bl {
class Device;
class Log;
}  // namespace bl

struct MenuSettings {
    // An http(s) address, or the absolute path of the page in the content folder.
    std::string PrivacyLink;
    std::map<std::string, std::string> Texts;

    // The text under `key`, or `fallback` when the file has none.
    std::string Text(const std::string& key, const std::string& fallback) const;
    static MenuSettings Load(const std::filesystem::path& file, bl::Log& log);
};

// Opens the privacy policy `link` (a PrivacyLink): an address in the browser, the shipped page
// as a local file. An empty link opens nothing.
void OpenPrivacyPage(bl::Device& device, const std::string& link);
