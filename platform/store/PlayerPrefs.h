#pragma once
// The preferences store: small settings and counters by string key (coins, level, toggles),
// kept in memory and persisted as "prefs.json" in the data folder. A key holds one type at a
// time; reading it as another type gives the caller's default. Not thread-safe: main thread.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/Log.h"
#include "platform/store/StoreFile.h"

namespace bl {

class PlayerPrefs {
public:
    static constexpr std::string_view c_file_name = "prefs.json";

    // Loads `dataDir`/prefs.json; an unreadable file is kept aside and reported (see StoreFile).
    PlayerPrefs(const std::filesystem::path& dataDir, Log& log);
    // Saves when anything changed since the last save.
    ~PlayerPrefs();
    PlayerPrefs(const PlayerPrefs&) = delete;
    PlayerPrefs& operator=(const PlayerPrefs&) = delete;

    // The int under `key`, or `fallback` when absent or of another type.
    int GetInt(std::string_view key, int fallback = 0) const;
    // Stores an int under `key`, replacing any value of any type.
    void SetInt(std::string_view key, int value);
    // The float under `key`, or `fallback` when absent or of another type.
    float GetFloat(std::string_view key, float fallback = 0.0f) const;
    // Stores a float under `key`, replacing any value of any type.
    void SetFloat(std::string_view key, float value);
    // The string under `key`, or `fallback` when absent or of another type.
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    // Stores a string under `key`; bytes that are not UTF-8 are saved as U+FFFD.
    void SetString(std::string_view key, std::string_view value);
    // Whether `key` holds a value of any type.
    bool HasKey(std::string_view key) const;
    // Removes `key` (nothing happens when absent).
    void DeleteKey(std::string_view key);
    // Removes every key, and the previous save on disk (wiped progress never comes back).
    void DeleteAll();
    // Writes every key to the file now; false (and an error in the log) when it failed.
    bool Save();
    // Whether something changed since the last save.
    bool HasUnsavedChanges() const { return _dirty; }
    // The file the store lives in.
    const std::filesystem::path& Path() const { return _file.Path(); }
    // Messages for the player about the file (could not be read, cannot be saved), each once.
    std::vector<std::string> TakeNotices() { return _file.TakeNotices(); }
    // See StoreFile::SetWriteGuard.
    void SetWriteGuard(std::function<bool()> mayWrite) { _file.SetWriteGuard(std::move(mayWrite)); }

private:
    using Value = std::variant<int, float, std::string>;
    template <class T>
    T Get(std::string_view key, T fallback) const;

    StoreFile _file;
    std::map<std::string, Value, std::less<>> _values;
    bool _dirty = false;
};

}  // namespace bl
