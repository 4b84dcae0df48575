#include "platform/store/StoreFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/base/AtomicFile.h"
#include "platform/base/JsonText.h"

namespace bl {

namespace {

constexpr int c_format_version = 1;
// At most this many dropped entries are named in one log line.
constexpr std::size_t c_named_entries = 5;

// The length of the UTF-8 sequence that starts `text` at `i`, or 0 when it is not one.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) {
        return i + k < text.size() ? static_cast<unsigned char>(text[i + k]) : 0u;
    };
    const auto tail = [&](std::size_t k) { return (at(k) & 0xC0u) == 0x80u; };
    const unsigned lead = at(0);
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        return tail(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
        return at(1) >= low && at(1) <= high && tail(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
        return at(1) >= low && at(1) <= high && tail(2) && tail(3) ? 4 : 0;
    }
    return 0;
}

// A non-character (U+FDD0 … U+FDEF) that `text` does not hold and that is not `other`, to mark
// what was cut out of the text; nullopt when every candidate is taken.
std::optional<std::string> FreeMark(std::string_view text, std::string_view other) {
    for (unsigned c = 0x90; c <= 0xAF; ++c) {
        const std::string candidate{'\xEF', '\xB7', static_cast<char>(c)};
        if (candidate != other && text.find(candidate) == std::string_view::npos) {
            return candidate;
        }
    }
    return std::nullopt;
}

// How many texts of `value` are `mark` (a container cut out for its depth); depth is bounded.
std::size_t CountMarks(const nlohmann::json& value, const std::string& mark) {
    if (value.is_string()) {
        return value.get_ref<const std::string&>() == mark ? 1 : 0;
    }
    std::size_t count = 0;
    if (value.is_structured()) {
        for (const nlohmann::json& inner : value) {
            count += CountMarks(inner, mark);
        }
    }
    return count;
}

// Replaces each byte that is not part of a UTF-8 sequence with a mark, so that the JSON parser
// accepts the document and the entries holding such bytes can be found and dropped alone. The
// mark is a non-character (U+FDD0 … U+FDEF) that the text does not already hold; empty when
// nothing had to be replaced, nullopt when every candidate occurs in the text.
std::optional<std::string> MarkInvalidUtf8(std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && Utf8Length(text, i) > 0) {
        i += Utf8Length(text, i);
    }
    if (i == text.size()) {
        return std::string();
    }
    const std::optional<std::string> free = FreeMark(text, {});
    if (!free) {
        return std::nullopt;
    }
    const std::string& mark = *free;
    std::string marked = text.substr(0, i);
    while (i < text.size()) {
        if (const std::size_t length = Utf8Length(text, i); length > 0) {
            marked.append(text, i, length);
            i += length;
        } else {
            marked += mark;
            ++i;
        }
    }
    text = std::move(marked);
    return mark;
}

std::string Join(const std::vector<std::string>& parts) {
    std::string joined;
    for (std::size_t i = 0; i < parts.size() && i < c_named_entries; ++i) {
        joined += (i > 0 ? "; " : "") + parts[i];
    }
    if (parts.size() > c_named_entries) {
        joined += "; and " + std::to_string(parts.size() - c_named_entries) + " more";
    }
    return joined;
}

}  // namespace

StoreFile::StoreFile(std::filesystem::path path, Log& log) : _path(std::move(path)), _log(log) {}

StoreLoad StoreFile::Load(const EntryDecoder& decode) {
    RemoveStaleTempFiles(_path);
    RemoveStaleTempFiles(PreviousOf(_path));
    const FileRead read = ReadFile(_path);
    if (read.Missing && IsDanglingLink(_path)) {
        // Not a new player: the progress may lie on a drive that is not there now, and a save
        // would create a file wherever the link leads, outside the data folder.
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(_path, ec).string();
        _writeBlocked = true;
        _blockReported = true;
        _log.Error(_path.string() + " is a link to " + target +
                   ", which does not exist; nothing is saved through it");
        _notices.push_back("Your progress is at " + target +
                           ", which is not there. Nothing is saved until it is back.");
        return StoreLoad::Unreadable;
    }
    if (read.Missing) {
        return StoreLoad::Missing;
    }
    if (!read.Contents && !read.TooLarge) {
        // Not damaged, only out of reach (permissions, a folder or a pipe in its place): keeping
        // it aside could fail too, and writing over it would lose what it holds.
        _writeBlocked = true;
        _blockReported = true;
        _log.Error(_path.string() + " cannot be read (" + read.Error +
                   "); it is left as it is and nothing is saved over it");
        _notices.push_back("Your progress in " + _path.string() + " cannot be read (" + read.Error +
                           "). Nothing is saved until it can be read.");
        return StoreLoad::Unreadable;
    }
    std::vector<std::string> dropped;
    const std::string reason = read.TooLarge ? read.Error : Decode(*read.Contents, decode, dropped);
    if (reason.empty() && dropped.empty()) {
        return StoreLoad::Whole;
    }
    const bool partial = reason.empty();
    const std::string what = partial ? Join(dropped) : reason;
    std::string moveError;
    if (const auto aside = MoveAside(_path, "corrupt", &moveError)) {
        if (!partial && Restore(decode, what, *aside)) {
            return StoreLoad::Restored;
        }
        _log.Warning(_path.string() + " could not be read (" + what + "); kept as " +
                     aside->string() +
                     (partial ? ", the other entries are kept" : ", starting from defaults"));
        _notices.push_back(
            (partial ? "Part of your progress could not be read. The original file is kept as "
                     : "Your progress could not be read and starts afresh. The original file is "
                       "kept as ") +
            aside->string() + ".");
    } else {
        _writeBlocked = true;
        _log.Warning(_path.string() + " could not be read (" + what +
                     ") and could not be kept aside (" + moveError +
                     "); leaving the file untouched and saving nothing over it");
        _notices.push_back("Your progress in " + _path.string() +
                           " could not be read. Nothing is saved until it is moved away.");
    }
    return partial ? StoreLoad::Partial : StoreLoad::SetAside;
}

bool StoreFile::Restore(const EntryDecoder& decode, const std::string& why,
                        const std::filesystem::path& aside) {
    const std::filesystem::path previous = PreviousOf(_path);
    const FileRead read = ReadFile(previous);
    if (!read.Contents) {
        return false;
    }
    std::vector<std::string> dropped;
    if (!Decode(*read.Contents, decode, dropped).empty()) {
        return false;
    }
    _log.Warning(_path.string() + " could not be read (" + why + "); kept as " + aside.string() +
                 ", the previous save " + previous.string() + " is restored" +
                 (dropped.empty() ? "" : " without its bad entries (" + Join(dropped) + ")"));
    // File names only: the notice window has room for a few lines, the log has the paths.
    _notices.push_back("Your progress could not be read, so your previous save was restored (" +
                       previous.filename().string() + "). The damaged file is kept as " +
                       aside.filename().string() + ".");
    return true;
}

std::string StoreFile::Decode(std::string text, const EntryDecoder& decode,
                              std::vector<std::string>& dropped) const {
    if (text.empty()) {
        return "empty file";
    }
    const std::optional<std::string> mark = MarkInvalidUtf8(text);
    if (!mark) {
        return "text that is not UTF-8";
    }
    const auto marked = [&](const std::string& s) {
        return !mark->empty() && s.find(*mark) != std::string::npos;
    };
    // A value nested too deep is never built: each outermost too-deep container is cut out for
    // a marked text before parsing. Its entry is dropped, or the whole file refused when it
    // lies outside the entries.
    const auto spans = TooDeepSpans(text);
    std::string deepMark;
    if (!spans.empty()) {
        const std::optional<std::string> free = FreeMark(text, *mark);
        if (!free) {
            return "nested deeper than " + std::to_string(c_max_json_depth) + " levels";
        }
        deepMark = *free;
        for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
            text.replace(span->first, span->second - span->first, "\"" + deepMark + "\"");
        }
    }
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error&) {
        return "not valid JSON";
    } catch (const nlohmann::json::exception&) {
        // A number beyond the range of a double (1e400) is the parser's out_of_range error.
        return "a number beyond the range of a double";
    }
    std::vector<std::string> tooDeep;
    if (!spans.empty()) {
        std::size_t inEntries = 0;
        if (doc.is_object() && doc.contains("keys") && doc["keys"].is_object()) {
            for (const auto& [key, entry] : doc["keys"].items()) {
                if (const std::size_t cut = CountMarks(entry, deepMark); cut > 0) {
                    tooDeep.push_back(key);
                    inEntries += cut;
                }
            }
        }
        if (inEntries < spans.size()) {
            return "nested deeper than " + std::to_string(c_max_json_depth) + " levels";
        }
    }
    if (!doc.is_object() || !doc.contains("version") || !doc.contains("keys")) {
        return "not a store document";
    }
    if (DecodeInt(doc["version"]) != c_format_version) {
        return "unknown version " + JsonSnippet(doc["version"]);
    }
    const nlohmann::json& keys = doc["keys"];
    if (!keys.is_object()) {
        return "\"keys\" is not an object";
    }
    for (const auto& [key, entry] : keys.items()) {
        const std::string name = "entry " + JsonSnippet(nlohmann::json(key));
        if (std::find(tooDeep.begin(), tooDeep.end(), key) != tooDeep.end()) {
            dropped.push_back(name + ": nested deeper than " + std::to_string(c_max_json_depth) +
                              " levels");
            continue;
        }
        if (marked(key)) {
            dropped.push_back(name + ": a key that is not UTF-8");
            continue;
        }
        if (!entry.is_object() || entry.size() != 1) {
            dropped.push_back(name + " is not a single {type: value} pair");
            continue;
        }
        const auto typed = entry.begin();
        if (typed.value().is_string() && marked(typed.value().get<std::string>())) {
            dropped.push_back(name + ": text that is not UTF-8");
            continue;
        }
        if (std::string error = decode(key, typed.key(), typed.value()); !error.empty()) {
            dropped.push_back(name + ": " + error);
        }
    }
    return "";
}

bool StoreFile::Write(const nlohmann::json& keys) {
    if (WritesHeld() || (_mayWrite && !_mayWrite())) {
        return false;
    }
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
    const FileWrite written = WriteFileAtomically(
        _path, text + "\n", _dropPrevious ? KeepPrevious::No : KeepPrevious::Yes);
    if (!written) {
        // Saving is retried at every change; a disk that stays full or read-only is reported
        // once, not once a second.
        if (!_writeFailing) {
            _log.Error(_path.string() + " not saved: " + written.Error);
            const std::string why = written.Errno != 0 ? std::strerror(written.Errno) : "error";
            _notices.push_back("Your progress cannot be saved in " + _path.parent_path().string() +
                               " (" + why + "). The game keeps trying.");
            _writeFailing = true;
        }
        return false;
    }
    _dropPrevious = false;
    if (_writeFailing) {
        _log.Info(_path.string() + " saved again");
        _writeFailing = false;
    }
    return true;
}

std::vector<std::string> StoreFile::TakeNotices() {
    return std::exchange(_notices, {});
}

bool StoreFile::Delete() {
    if (WritesHeld() || (_mayWrite && !_mayWrite())) {
        return false;
    }
    RemoveStaleTempFiles(_path);
    std::error_code ec;
    // The previous generation goes first: progress that was wiped is never restored.
    std::filesystem::remove(PreviousOf(_path), ec);
    if (!ec) {
        std::filesystem::remove(_path, ec);
    }
    if (ec) {
        _log.Error(_path.string() + " not deleted: " + ec.message());
        return false;
    }
    // Whatever stood in the way is gone, so later writes are safe again.
    _writeBlocked = false;
    return true;
}

void StoreFile::DropPrevious() {
    // The file in place still holds the wiped progress: the next save must not keep it either.
    _dropPrevious = true;
    std::error_code ec;
    std::filesystem::remove(PreviousOf(_path), ec);
    if (ec) {
        _log.Error(PreviousOf(_path).string() + " not deleted: " + ec.message());
    }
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
