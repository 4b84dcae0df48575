#pragma once
// Reading JSON that comes from outside the program (content files, the stores, the analytics
// logs) with a bound on nesting, and quoting such JSON in messages without copying it whole.
// Deep nesting is refused before parsing, so no deep value is ever built and neither the parser
// nor a later dump() or destructor can run out of stack on a hostile file. The parser runs
// without a callback: nlohmann's callback parser rescans an object at the end of each of its
// members, which made a store of 50 000 keys take ten seconds to read.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace bl {

// No file of the game nests deeper than a few levels; 64 leaves room and is far from the stack.
inline constexpr int c_max_json_depth = 64;

template <typename Json>
struct BasicJsonParse {
    Json Value;         // discarded when Error is set
    std::string Error;  // "not valid JSON (…)" or "nested deeper than 64 levels"; empty: parsed
    explicit operator bool() const { return Error.empty(); }
};
using JsonParse = BasicJsonParse<nlohmann::json>;
using OrderedJsonParse = BasicJsonParse<nlohmann::ordered_json>;

// The byte ranges [first, last) of the outermost containers of `text` nested deeper than
// c_max_json_depth, found by a scan of brackets and strings without parsing (a range that is
// never closed ends with the text). Empty for a text within the bound.
std::vector<std::pair<std::size_t, std::size_t>> TooDeepSpans(std::string_view text);

// Parses `text`, refusing values nested deeper than c_max_json_depth.
JsonParse ParseJson(std::string_view text);
// The same, keeping the order of object keys (the analytics lines).
OrderedJsonParse ParseOrderedJson(std::string_view text);
// Reads and parses a whole content file (a regular file of at most 16 MB); Error is
// "cannot be read: …" when the file cannot be read.
JsonParse ReadJsonFile(const std::string& path);

// `value` as a float when it is a number within the range of a float; nullopt otherwise (a
// cast of 1e300 to a float is undefined, so it is never made).
std::optional<float> JsonFloat(const nlohmann::json& value);

// A short description of `value` for a message: a number, boolean or null as written, a text
// quoted and cut after 40 characters, "a list" or "an object" for containers.
std::string JsonSnippet(const nlohmann::json& value);

}  // namespace bl
