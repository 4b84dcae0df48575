#pragma once
// The save file: the game's typed progress values by string key (unlock lists, install date,
// counters), kept in memory and persisted as "save.json" in the data folder. Set changes memory
// only; Save (or destruction after a change) writes the file. Not thread-safe: main thread.

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/base/DateTime.h"
#include "platform/base/Log.h"
#include "platform/store/StoreFile.h"

namespace bl {

// The value types a save-file key can hold.
using SaveValue = std::variant<bool, int, float, DateTime, std::vector<int>>;

template <class T>
concept SaveValueType = std::is_same_v<T, bool> || std::is_same_v<T, int> ||
    std::is_same_v<T, float> || std::is_same_v<T, DateTime> || std::is_same_v<T, std::vector<int>>;

class SaveFile {
public:
    static constexpr std::string_view c_file_name = "save.json";

    // Loads `dataDir`/save.json; an unreadable file is kept aside and reported (see StoreFile).
    SaveFile(const std::filesystem::path& dataDir, Log& log);
    // Saves when anything changed since the last save.
    ~SaveFile();
    SaveFile(const SaveFile&) = delete;
    SaveFile& operator=(const SaveFile&) = delete;

    // The value under `key`, or `fallback` when absent or of another type.
    template <SaveValueType T>
    T Get(std::string_view key, const T& fallback) const;
    // Stores `value` under `key`, replacing any value of any type.
    template <SaveValueType T>
    void Set(std::string_view key, T value);
    // Whether `key` holds a value of any type.
    bool HasKey(std::string_view key) const;
    // Removes `key` (nothing happens when absent).
    void DeleteKey(std::string_view key);
    // Removes every key and deletes the file; false (and an error logged) if it stayed.
    bool DeleteAll();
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
    const SaveValue* Find(std::string_view key) const;
    void Store(std::string_view key, SaveValue value);

    StoreFile _file;
    std::map<std::string, SaveValue, std::less<>> _values;
    bool _dirty = false;
};

template <SaveValueType T>
T SaveFile::Get(std::string_view key, const T& fallback) const {
    const SaveValue* value = Find(key);
    const T* typed = value != nullptr ? std::get_if<T>(value) : nullptr;
    return typed != nullptr ? *typed : fallback;
}

template <SaveValueType T>
void SaveFile::Set(std::string_view key, T value) {
    Store(key, SaveValue(std::in_place_type<T>, std::move(value)));
}

}  // namespace bl
