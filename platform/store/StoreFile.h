#pragma once
// The file behind a key-value store: a JSON document of typed entries,
//   {"version": 1, "keys": {"Money": {"int": 100}, "Name": {"string": "Blob"}}},
// read once and written atomically. What cannot be read is never silently lost: a damaged file
// is kept aside under a new name before anything is written over it, and a file that cannot
// even be opened is left alone and not written at all.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/base/Log.h"

namespace bl {

// What loading a store file found.
enum class StoreLoad {
    Missing,     // no file: a fresh store
    Whole,       // every entry was read
    Partial,     // some entries were bad and dropped; the rest were read, the original kept aside
    SetAside,    // nothing could be read (not a store document); the original kept aside
    Restored,    // nothing could be read, the original kept aside, and the previous generation
                 // of the file (kept by each save) was read instead
    Unreadable,  // the file could not be opened or read (permissions, not a regular file): it is
                 // left untouched and the store is not saved over it; so is a link that
                 // leads nowhere, which is never written through
};

class StoreFile {
public:
    // Decodes one entry: its key, its type name and its value; answers an error text or "".
    using EntryDecoder = std::function<std::string(const std::string& key, const std::string& type,
                                                   const nlohmann::json& value)>;

    StoreFile(std::filesystem::path path, Log& log);

    // Reads the file and passes each good entry to `decode`. Entries that are damaged (a value
    // out of range, text that is not UTF-8, a bad date, nesting too deep) are dropped one by
    // one; the file is then kept aside and the problem reported once in the log and as a
    // notice. A file of which nothing can be read is replaced by its previous generation when
    // that one reads (Restored). After Partial and Restored the caller writes the kept entries
    // back at once.
    StoreLoad Load(const EntryDecoder& decode);
    // Writes `keys` (an object of {type: value} entries) atomically, keeping the file it
    // replaces as the previous generation (PreviousOf in AtomicFile.h). A failure is logged and
    // noticed once until a write succeeds again, so a full or read-only disk is retried quietly.
    bool Write(const nlohmann::json& keys);
    // Deletes the file and its previous generation; reports a failure.
    bool Delete();
    // Asked before every write and delete: while it answers false the file is left as it is
    // (the game no longer owns its data folder; whoever set it tells the player).
    void SetWriteGuard(std::function<bool()> mayWrite) { _mayWrite = std::move(mayWrite); }
    // Deletes the previous generation only (the store was wiped: it must never come back).
    void DropPrevious();
    const std::filesystem::path& Path() const { return _path; }
    // Messages for the player about this file since the last call (each problem once).
    std::vector<std::string> TakeNotices();

private:
    // Decodes the document; answers "" or why no entry at all could be read. Bad entries are
    // added to `dropped`.
    std::string Decode(std::string text, const EntryDecoder& decode,
                       std::vector<std::string>& dropped) const;

    // Reads the previous generation in place of a file of which nothing could be read (`why`,
    // now kept as `aside`); reports and answers true when it could be read.
    bool Restore(const EntryDecoder& decode, const std::string& why,
                 const std::filesystem::path& aside);

    std::filesystem::path _path;
    Log& _log;
    std::function<bool()> _mayWrite;
    // Set when an unreadable file could not be moved aside: writing would destroy it.
    bool _writeBlocked = false;
    bool _blockReported = false;
    bool _writeFailing = false;
    bool _dropPrevious = false;
    std::vector<std::string> _notices;
};

// A 32-bit integer entry value, or nullopt when `value` is not an integer in range.
std::optional<int> DecodeInt(const nlohmann::json& value);
// A float entry value (a number in float range, or "NaN", "Infinity", "-Infinity").
std::optional<float> DecodeFloat(const nlohmann::json& value);
// A float as an entry value; JSON has no NaN or infinity, so those are written as text.
nlohmann::json EncodeFloat(float value);

}  // namespace bl
