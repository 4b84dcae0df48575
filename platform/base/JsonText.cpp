/*
 * Turns outside JSON text into nlohmann values or into an error message; the parser's own
 * exceptions end here. Both parse functions and the file reader end in one template, which scans
 * the brackets first and calls nlohmann only when nothing is nested too deep. A failed result
 * pairs a discarded value with its message, and its bool tests only the message.
 */
#include "platform/base/JsonText.h"

#include <cmath>
#include <limits>

#include "platform/base/AtomicFile.h"

namespace bl {

namespace {

constexpr std::size_t c_max_content_bytes = 16u << 20;
constexpr std::size_t c_snippet_length = 40;

template <typename Json>
BasicJsonParse<Json> ParseBounded(std::string_view text) {
    BasicJsonParse<Json> result;
    if (!TooDeepSpans(text).empty()) {
        result.Value = Json(Json::value_t::discarded);
        result.Error = "nested deeper than " + std::to_string(c_max_json_depth) + " levels";
        return result;
    }
    try {
        result.Value = Json::parse(text);
    } catch (const typename Json::parse_error& e) {
        result.Value = Json(Json::value_t::discarded);
        result.Error = "not valid JSON (at byte " + std::to_string(e.byte) + ")";
    } catch (const typename Json::exception&) {
        // The parser raises other kinds as well: a number beyond the range of a double (1e400)
        // is an out_of_range error, not a parse error.
        result.Value = Json(Json::value_t::discarded);
        result.Error = "not valid JSON (a number beyond the range of a double)";
    }
    return result;
}

}  // namespace

std::vector<std::pair<std::size_t, std::size_t>> TooDeepSpans(std::string_view text) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t depth = 0;
    std::size_t deepStart = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // The byte after a backslash is skipped unread, so an escaped quote does not end
                // the string and a bracket behind it still counts as text.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Only the step from 64 to 65 starts a range; brackets further in leave the start
            // alone. For 66 nested lists the start is index 64, and the range ends as [64, 68)
            // once the depth is back at 64.
            if (depth == static_cast<std::size_t>(c_max_json_depth)) {
                deepStart = i;
            }
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Closers are not matched by kind, and a stray one at depth zero is passed over: wrong
            // pairing is left for the parser to report.
            --depth;
            if (depth == static_cast<std::size_t>(c_max_json_depth)) {
                spans.emplace_back(deepStart, i + 1);
            }
        }
    }
    if (depth > static_cast<std::size_t>(c_max_json_depth)) {
        spans.emplace_back(deepStart, text.size());
    }
    return spans;
}

JsonParse ParseJson(std::string_view text) {
    return ParseBounded<nlohmann::json>(text);
}

OrderedJsonParse ParseOrderedJson(std::string_view text) {
    return ParseBounded<nlohmann::ordered_json>(text);
}

JsonParse ReadJsonFile(const std::string& path) {
    const FileRead read = ReadFile(path, c_max_content_bytes);
    if (!read.Contents) {
        JsonParse result;
        result.Value = nlohmann::json(nlohmann::json::value_t::discarded);
        result.Error =
            "cannot be read: " + (read.Missing ? std::string("no such file") : read.Error);
        return result;
    }
    return ParseJson(*read.Contents);
}

std::optional<float> JsonFloat(const nlohmann::json& value) {
    if (!value.is_number()) {
        return std::nullopt;
    }
    const double v = value.get<double>();
    // Checked while still a double: 1e39 is finite here but above the largest float, about 3.4e38,
    // so it gives nullopt.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) {
        return std::nullopt;
    }
    return static_cast<float>(v);
}

std::string JsonSnippet(const nlohmann::json& value) {
    if (value.is_array()) {
        return "a list";
    }
    if (value.is_object()) {
        return "an object";
    }
    // The replace handler keeps dump() from throwing on a string that is not valid UTF-8.
    std::string text = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() > c_snippet_length) {
        // Cut at the start of a character, never inside one.
        std::size_t cut = c_snippet_length;
        // Continuation bytes look like 10xxxxxx. With a three-byte character at bytes 39 to 41,
        // the cut steps back from 40 to 39.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        text.resize(cut);
        text += "…";
    }
    return text;
}

}  // namespace bl
