/*
 * Holds int, float and string values in a map and mirrors them to a JSON file through StoreFile.
 * The constructor fills the map from the entries StoreFile hands to its callback. Later changes
 * mark the store dirty, and a save encodes the whole map, one {type: value} object per key. The
 * mark is cleared only by a successful write, so the destructor tries once more after a failed
 * one.
 */
#include "platform/store/PlayerPrefs.h"

#include "platform/base/JsonText.h"

namespace bl {

PlayerPrefs::PlayerPrefs(const std::filesystem::path& dataDir, Log& log)
    : _file(dataDir / c_file_name, log) {
    std::map<std::string, Value, std::less<>> loaded;
    // The returned text is the reason an entry is dropped, and "" accepts it. A bad entry
    // therefore costs only itself: 2147483648 under "int" is refused while its neighbours still
    // load.
    const StoreLoad outcome = _file.Load([&](const std::string& key, const std::string& type,
                                             const nlohmann::json& value) -> std::string {
        if (type == "int") {
            if (const auto v = DecodeInt(value)) {
                loaded[key] = *v;
                return "";
            }
            return "not a 32-bit integer";
        }
        if (type == "float") {
            if (const auto v = DecodeFloat(value)) {
                loaded[key] = *v;
                return "";
            }
            return "not a float";
        }
        if (type == "string") {
            if (value.is_string()) {
                loaded[key] = value.get<std::string>();
                return "";
            }
            return "not a string";
        }
        return "unknown type " + JsonSnippet(nlohmann::json(type));
    });
    _values = std::move(loaded);
    // The damaged original is kept aside: what could be read is written back at once, so the
    // next start finds it even if nothing changes before the game ends.
    if (outcome == StoreLoad::Partial || outcome == StoreLoad::Restored) {
        Save();
    }
}

PlayerPrefs::~PlayerPrefs() {
    if (_dirty) {
        // An exception leaving a destructor would end the program, so it stops here.
        try {
            Save();
        } catch (const std::exception&) {
            // Out of memory while leaving: the last saved file stays as it was.
        }
    }
}

template <class T>
T PlayerPrefs::Get(std::string_view key, T fallback) const {
    const auto it = _values.find(key);
    if (it == _values.end()) {
        return fallback;
    }
    // No conversion between types: after SetInt("a", 3), GetFloat("a", 1.5f) finds an int, get_if
    // gives null and the result is 1.5.
    const T* value = std::get_if<T>(&it->second);
    return value != nullptr ? *value : fallback;
}

int PlayerPrefs::GetInt(std::string_view key, int fallback) const {
    return Get<int>(key, fallback);
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    _values.insert_or_assign(std::string(key), value);
    _dirty = true;
}

float PlayerPrefs::GetFloat(std::string_view key, float fallback) const {
    return Get<float>(key, fallback);
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    _values.insert_or_assign(std::string(key), value);
    _dirty = true;
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view fallback) const {
    return Get<std::string>(key, std::string(fallback));
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    _values.insert_or_assign(std::string(key), std::string(value));
    _dirty = true;
}

bool PlayerPrefs::HasKey(std::string_view key) const {
    return _values.find(key) != _values.end();
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (const auto it = _values.find(key); it != _values.end()) {
        _values.erase(it);
        _dirty = true;
    }
}

void PlayerPrefs::DeleteAll() {
    _values.clear();
    // Removes the previous save at once and keeps the next write from preserving the current file
    // as one. That file still holds the old values until then, hence the dirty mark.
    _file.DropPrevious();
    _dirty = true;
}

bool PlayerPrefs::Save() {
    // Starts as an object so that an empty store is written as {}; a null here would be refused on
    // loading.
    nlohmann::json keys = nlohmann::json::object();
    for (const auto& [key, value] : _values) {
        if (const int* i = std::get_if<int>(&value)) {
            keys[key] = {{"int", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            keys[key] = {{"float", EncodeFloat(*f)}};
        } else {
            keys[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    const bool ok = _file.Write(keys);
    if (ok) {
        _dirty = false;
    }
    return ok;
}

}  // namespace bl
