#pragma once
// The file behind a key-value store: a JSON document of typed entries,
//   {"version": 1, "keys": {"Money": {"int": 100}, "Name": {"string": "Blob"}}},
// read once, written atomically, and kept aside (never overwritten) when it cannot be read.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/services/Log.h"

namespace bl {

class StoreFile {
public:
    // Decodes one entry: its key, its type name and its value; answers an error text or "".
    using EntryDecoder = std::function<std::string(const std::string& key, const std::string& type,
                                                   const nlohmann::json& value)>;

    StoreFile(std::filesystem::path path, Log& log);

    // Reads the file and passes each entry to `decode`. A file that is unreadable, not JSON, of
    // the wrong shape or with an entry `decode` refuses is renamed aside, reported once as a
    // warning, and false is returned: the caller then starts from defaults. Missing: false.
    bool Load(const EntryDecoder& decode);
    // Writes `keys` (an object of {type: value} entries) atomically; reports a failure.
    bool Write(const nlohmann::json& keys);
    // Deletes the file; reports a failure.
    bool Delete();
    const std::filesystem::path& Path() const { return _path; }

private:
    std::string Decode(const std::string& text, const EntryDecoder& decode) const;

    std::filesystem::path _path;
    Log& _log;
    // Set when an unreadable file could not be moved aside: writing would destroy it.
    bool _writeBlocked = false;
    bool _blockReported = false;
};

// A 32-bit integer entry value, or nullopt when `value` is not an integer in range.
std::optional<int> DecodeInt(const nlohmann::json& value);
// A float entry value (a number in float range, or "NaN", "Infinity", "-Infinity").
std::optional<float> DecodeFloat(const nlohmann::json& value);
// A float as an entry value; JSON has no NaN or infinity, so those are written as text.
nlohmann::json EncodeFloat(float value);

}  // namespace bl
