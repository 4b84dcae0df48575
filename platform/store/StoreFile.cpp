#include "platform/store/StoreFile.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "platform/store/AtomicFile.h"

namespace bl {

namespace {

constexpr int c_format_version = 1;

}  // namespace

StoreFile::StoreFile(std::filesystem::path path, Log& log) : _path(std::move(path)), _log(log) {}

bool StoreFile::Load(const EntryDecoder& decode) {
    RemoveStaleTempFiles(_path);
    const FileRead read = ReadFile(_path);
    if (read.Missing) {
        return false;
    }
    const std::string reason = read.Contents ? Decode(*read.Contents, decode) : read.Error;
    if (reason.empty()) {
        return true;
    }
    std::string moveError;
    if (const auto aside = MoveAside(_path, "corrupt", &moveError)) {
        _log.Warning(_path.string() + " could not be read (" + reason + "); kept as " +
                     aside->string() + ", starting from defaults");
    } else {
        _writeBlocked = true;
        _log.Warning(_path.string() + " could not be read (" + reason +
                     ") and could not be kept aside (" + moveError +
                     "); starting from defaults and leaving the file untouched");
    }
    return false;
}

std::string StoreFile::Decode(const std::string& text, const EntryDecoder& decode) const {
    if (text.empty()) {
        return "empty file";
    }
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        return "not valid JSON";
    }
    if (!doc.is_object() || !doc.contains("version") || !doc.contains("keys")) {
        return "not a store document";
    }
    if (DecodeInt(doc["version"]) != c_format_version) {
        return "unknown version " + doc["version"].dump();
    }
    const nlohmann::json& keys = doc["keys"];
    if (!keys.is_object()) {
        return "\"keys\" is not an object";
    }
    for (const auto& [key, entry] : keys.items()) {
        if (!entry.is_object() || entry.size() != 1) {
            return "entry \"" + key + "\" is not a single {type: value} pair";
        }
        const auto typed = entry.begin();
        if (std::string error = decode(key, typed.key(), typed.value()); !error.empty()) {
            return "entry \"" + key + "\": " + error;
        }
    }
    return "";
}

bool StoreFile::Write(const nlohmann::json& keys) {
    if (_writeBlocked) {
        if (!_blockReported) {
            _log.Error(_path.string() + " not saved: an unreadable file is still in its place");
            _blockReported = true;
        }
        return false;
    }
    const nlohmann::json doc = {{"version", c_format_version}, {"keys", keys}};
    // Text that is not UTF-8 is written with replacement characters rather than failing.
    const std::string text = doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const FileWrite written = WriteFileAtomically(_path, text + "\n");
    if (!written) {
        _log.Error(_path.string() + " not saved: " + written.Error);
    }
    return written.Ok;
}

bool StoreFile::Delete() {
    RemoveStaleTempFiles(_path);
    std::error_code ec;
    std::filesystem::remove(_path, ec);
    if (ec) {
        _log.Error(_path.string() + " not deleted: " + ec.message());
        return false;
    }
    // Whatever stood in the way is gone, so later writes are safe again.
    _writeBlocked = false;
    return true;
}

std::optional<int> DecodeInt(const nlohmann::json& value) {
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v <= static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return static_cast<int>(v);
        }
        return std::nullopt;
    }
    if (value.is_number_integer()) {
        const auto v = value.get<std::int64_t>();
        if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
            return static_cast<int>(v);
        }
    }
    return std::nullopt;
}

std::optional<float> DecodeFloat(const nlohmann::json& value) {
    if (value.is_number()) {
        const auto v = value.get<double>();
        // Converting a double outside float range is undefined, so it is refused.
        if (std::isfinite(v) && std::fabs(v) <= std::numeric_limits<float>::max()) {
            return static_cast<float>(v);
        }
        return std::nullopt;
    }
    if (value == "NaN") {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (value == "Infinity") {
        return std::numeric_limits<float>::infinity();
    }
    if (value == "-Infinity") {
        return -std::numeric_limits<float>::infinity();
    }
    return std::nullopt;
}

nlohmann::json EncodeFloat(float value) {
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    return static_cast<double>(value);
}

}  // namespace bl
