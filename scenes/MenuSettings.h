#pragma once
// The menu's and the loading screen's settings, read from data/menu.json: the privacy policy
// link, the store page and the texts. A link that is not an http or https address is reported
// and left empty (it is never opened); a missing or bad field keeps its default.

#include <filesystem>
#include <map>
#include <string>

namespace bl {
class Log;
}

struct MenuSettings {
    std::string PrivacyLink;
    std::string StorePage;
    std::map<std::string, std::string> Texts;

    // The text under `key`, or `fallback` when the file has none.
    std::string Text(const std::string& key, const std::string& fallback) const;
    static MenuSettings Load(const std::filesystem::path& file, bl::Log& log);
};
