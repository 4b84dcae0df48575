/*
 * Keeps typed values in a map and mirrors them to a JSON file through StoreFile. DecodeEntry and
 * EncodeEntry are the two directions of the file format, so a new value type needs a branch in
 * both. The Get and Set templates reach the map through Find and Store, and Save writes the whole
 * map and clears the dirty mark once the write succeeds.
 */
#include "platform/store/SaveFile.h"

#include "platform/base/JsonText.h"

namespace bl {

namespace {

// Decodes one entry of the file; an error text, or "" with `out` set.
std::string DecodeEntry(const std::string& type, const nlohmann::json& value, SaveValue& out) {
    // These type names are part of the file format and must match EncodeEntry; an entry whose name
    // is not listed here is dropped.
    if (type == "bool") {
        if (!value.is_boolean()) {
            return "not a boolean";
        }
        out = value.get<bool>();
    } else if (type == "int") {
        const auto v = DecodeInt(value);
        if (!v) {
            return "not a 32-bit integer";
        }
        out = *v;
    } else if (type == "float") {
        const auto v = DecodeFloat(value);
        if (!v) {
            return "not a float";
        }
        out = *v;
    } else if (type == "datetime") {
        // The string check comes first because get<std::string>() throws on any other JSON type.
        const auto v = value.is_string() ? DateTime::Parse(value.get<std::string>()) : std::nullopt;
        if (!v) {
            return "not a date-time \"MM/dd/yyyy HH:mm:ss\"";
        }
        out = *v;
    } else if (type == "ints") {
        if (!value.is_array()) {
            return "not a list of integers";
        }
        // One bad item refuses the whole list: [1, 2, 2147483648] is dropped, not shortened to [1,
        // 2].
        std::vector<int> list;
        list.reserve(value.size());
        for (const auto& item : value) {
            const auto v = DecodeInt(item);
            if (!v) {
                return "list item " + JsonSnippet(item) + " is not a 32-bit integer";
            }
            list.push_back(*v);
        }
        out = std::move(list);
    } else {
        return "unknown type " + JsonSnippet(nlohmann::json(type));
    }
    return "";
}

// Picks the overload for the type held. Without the bool one, true would convert to int, be saved
// as {"int": 1} and then read back as the wrong type, so Get<bool> would give its fallback.
nlohmann::json EncodeEntry(const SaveValue& value) {
    struct Encoder {
        nlohmann::json operator()(bool v) const { return {{"bool", v}}; }
        nlohmann::json operator()(int v) const { return {{"int", v}}; }
        nlohmann::json operator()(float v) const { return {{"float", EncodeFloat(v)}}; }
        nlohmann::json operator()(DateTime v) const { return {{"datetime", v.ToString()}}; }
        nlohmann::json operator()(const std::vector<int>& v) const {
            return {{"ints", nlohmann::json(v)}};
        }
    };
    return std::visit(Encoder{}, value);
}

}  // namespace

SaveFile::SaveFile(const std::filesystem::path& dataDir, Log& log)
    : _file(dataDir / c_file_name, log) {
    std::map<std::string, SaveValue, std::less<>> loaded;
    const StoreLoad outcome = _file.Load(
        [&](const std::string& key, const std::string& type, const nlohmann::json& value) {
            SaveValue decoded;
            std::string error = DecodeEntry(type, value, decoded);
            // On an error `decoded` may still be its default, the bool false, so it must not reach
            // the map.
            if (error.empty()) {
                loaded[key] = std::move(decoded);
            }
            return error;
        });
    _values = std::move(loaded);
    // The damaged original is kept aside: what could be read is written back at once, so the
    // next start finds it even if nothing changes before the game ends.
    if (outcome == StoreLoad::Partial || outcome == StoreLoad::Restored) {
        // If the damaged file could not be moved aside, StoreFile refuses this write and that file
        // stays untouched.
        Save();
    }
}

SaveFile::~SaveFile() {
    if (_dirty) {
        try {
            Save();
        } catch (const std::exception&) {
            // Out of memory while leaving: the last saved file stays as it was.
        }
    }
}

// The pointer leads into the map: it is valid until the key is deleted or the map cleared, and a
// later Store to the same key changes the value behind it.
const SaveValue* SaveFile::Find(std::string_view key) const {
    const auto it = _values.find(key);
    return it != _values.end() ? &it->second : nullptr;
}

void SaveFile::Store(std::string_view key, SaveValue value) {
    _values.insert_or_assign(std::string(key), std::move(value));
    _dirty = true;
}

bool SaveFile::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

void SaveFile::DeleteKey(std::string_view key) {
    if (const auto it = _values.find(key); it != _values.end()) {
        _values.erase(it);
        _dirty = true;
    }
}

// Memory is emptied even when the file cannot be deleted. On success nothing is left to save, so
// the destructor does not create an empty file.
bool SaveFile::DeleteAll() {
    _values.clear();
    const bool deleted = _file.Delete();
    // If the old file stayed, the empty store is written over it on the next save.
    _dirty = !deleted;
    return deleted;
}

bool SaveFile::Save() {
    nlohmann::json keys = nlohmann::json::object();
    for (const auto& [key, value] : _values) {
        keys[key] = EncodeEntry(value);
    }
    // Fails also while writes are held or the guard refuses; the changes then stay marked as
    // unsaved.
    const bool ok = _file.Write(keys);
    if (ok) {
        _dirty = false;
    }
    return ok;
}

}  // namespace bl
