#include "platform/store/DataFile.h"

#include <algorithm>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <vector>

// A broken built-in schema is a fault of the program: throw rather than abort.
#define VALIJSON_USE_EXCEPTIONS 1
#include <valijson/adapters/nlohmann_json_adapter.hpp>
#include <valijson/schema.hpp>
#include <valijson/schema_parser.hpp>
#include <valijson/validation_results.hpp>
#include <valijson/validator.hpp>

#include "platform/base/JsonText.h"
#include "platform/base/Log.h"
#include "platform/store/BuiltInSchemas.h"

namespace bl {

namespace {

using nlohmann::json;

// One step of a path into a document: a member name or an array index.
struct Step {
    // For an index this holds the digits as text, so IsPrefix can compare keys for both kinds of
    // step.
    std::string key;
    bool index = false;
    std::size_t at = 0;
};
using Path = std::vector<Step>;

// How a problem of the whole document is named.
constexpr const char* c_root = "(root)";

// Beyond this a list index is not a real position in any data file.
constexpr std::size_t c_max_index = 100000000;

// A dot goes before a member unless it comes first, and never before an index: the steps Levels, 2
// and EnemyReaction give "Levels[2].EnemyReaction".
std::string Dotted(const Path& path) {
    std::string out;
    for (const Step& s : path) {
        if (s.index) {
            out += "[" + std::to_string(s.at) + "]";
        } else {
            out += (out.empty() ? "" : ".") + s.key;
        }
    }
    return out;
}

// valijson names the failing value by a context of "<root>", "[member]" and "[index]" entries;
// the document tells a member called "0" from an index.
Path ToPath(const std::vector<std::string>& context, const json& root) {
    Path path;
    const json* at = &root;
    // Entry 0 is "<root>" and adds no step. The others lose their brackets, so "[Levels]" becomes
    // "Levels".
    for (std::size_t i = 1; i < context.size(); ++i) {
        const std::string& c = context[i];
        std::string inner = c.size() >= 2 ? c.substr(1, c.size() - 2) : c;
        Step step{inner};
        if (at && at->is_array()) {
            step.index = true;
            step.at = static_cast<std::size_t>(std::stoul(inner));
            at = step.at < at->size() ? &(*at)[step.at] : nullptr;
        } else {
            // Looked up only after contains, because operator[] on a const object requires the key
            // to exist. Once the walk leaves the document, at stays null and the remaining entries
            // are taken as member names.
            at = at && at->is_object() && at->contains(inner) ? &(*at)[inner] : nullptr;
        }
        path.push_back(std::move(step));
    }
    return path;
}

// Strict: equal paths give false, so a path never counts as lying around itself when Validate
// compares the list with itself.
bool IsPrefix(const Path& a, const Path& b) {
    if (a.size() >= b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].key != b[i].key || a[i].index != b[i].index) {
            return false;
        }
    }
    return true;
}

const json* ParsedSchema(std::string_view name);

// Whether `value` meets the `if` of a conditional; unknown when the `if` asks more than which
// members are present (the only form the game's schemas use).
std::optional<bool> IfHolds(const json& condition, const json& value) {
    if (!condition.is_object() || condition.size() != 1 || !condition.contains("required") ||
        !condition["required"].is_array()) {
        return std::nullopt;
    }
    if (!value.is_object()) {
        return false;
    }
    for (const json& name : condition["required"]) {
        if (!name.is_string() || !value.contains(name.get<std::string>())) {
            return false;
        }
    }
    return true;
}

// The value one step into `value`, or null.
const json* Into(const json* value, const Step& s) {
    if (!value) {
        return nullptr;
    }
    if (s.index) {
        return value->is_array() && s.at < value->size() ? &(*value)[s.at] : nullptr;
    }
    return value->is_object() && value->contains(s.key) ? &(*value)[s.key] : nullptr;
}

// The schema node that describes `path` of the document `root`, following local and built-in
// references, and the branch of an `if`/`then`/`else` that the document's value at that point
// takes; or null. A node that describes itself is taken as it is.
const json* SchemaAt(const json* schema, const json& top, const Path& path, const json* root) {
    auto resolve = [](const json* node, const json* base) -> std::pair<const json*, const json*> {
        for (int hops = 0; node && node->is_object() && node->contains("$ref") && hops < 8;
             ++hops) {
            std::string ref = (*node)["$ref"].get<std::string>();
            auto hash = ref.find('#');
            std::string file = ref.substr(0, hash);
            std::string pointer = hash == std::string::npos ? "" : ref.substr(hash + 1);
            if (!file.empty()) {
                file = std::filesystem::path(file).filename().string();
                base = ParsedSchema(file);
                if (!base) {
                    return {nullptr, nullptr};
                }
            }
            json::json_pointer p(pointer);
            node = base->contains(p) ? &base->at(p) : nullptr;
        }
        return {node, base};
    };
    // Follows the conditionals of `node` by the value they apply to.
    auto branch = [&resolve](const json* node, const json* base,
                             const json* value) -> std::pair<const json*, const json*> {
        for (int hops = 0; node && node->is_object() && node->contains("if") && value && hops < 8;
             ++hops) {
            const std::optional<bool> holds = IfHolds((*node)["if"], *value);
            const char* taken = holds ? (*holds ? "then" : "else") : nullptr;
            if (!taken || !node->contains(taken)) {
                break;
            }
            std::tie(node, base) = resolve(&(*node)[taken], base);
        }
        return {node, base};
    };
    const json* base = &top;
    const json* value = root;
    std::tie(schema, base) = resolve(schema, base);
    for (const Step& s : path) {
        std::tie(schema, base) = branch(schema, base, value);
        if (!schema || !schema->is_object()) {
            return nullptr;
        }
        const json* next = nullptr;
        if (s.index) {
            if (auto it = schema->find("items"); it != schema->end()) {
                next = it->is_array() ? (s.at < it->size() ? &(*it)[s.at] : nullptr) : &*it;
            }
        } else if (auto props = schema->find("properties");
                   props != schema->end() && props->contains(s.key)) {
            next = &(*props)[s.key];
        } else if (auto extra = schema->find("additionalProperties");
                   extra != schema->end() && extra->is_object()) {
            next = &*extra;
        }
        value = Into(value, s);
        std::tie(schema, base) = resolve(next, base);
    }
    if (schema && schema->is_object() && !schema->contains("description")) {
        schema = branch(schema, base, value).first;
    }
    return schema;
}

// The JSON is kept beside the compiled form because SchemaAt reads references and descriptions
// from it.
struct Compiled {
    json document;
    valijson::Schema schema;
};

// Guards the map in Cache. Entries are never erased or changed, so the pointers handed out stay
// usable after the lock is released.
std::mutex g_schemaMutex;

// Parsed built-in schemas, kept for the life of the program: they never change while it runs.
std::map<std::string, std::unique_ptr<Compiled>, std::less<>>& Cache() {
    static std::map<std::string, std::unique_ptr<Compiled>, std::less<>> cache;
    return cache;
}

const Compiled* CompiledSchema(std::string_view name);

const json* ParsedSchema(std::string_view name) {
    const Compiled* c = CompiledSchema(name);
    return c ? &c->document : nullptr;
}

// Called with g_schemaMutex held.
const Compiled* CompiledSchemaLocked(std::string_view name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) {
        return it->second.get();
    }
    std::string_view text = DataFile::SchemaText(name);
    // An unknown name is not cached, and the callers decide whether it is an error.
    if (text.empty()) {
        return nullptr;
    }
    auto compiled = std::make_unique<Compiled>();
    compiled->document = json::parse(text);
    valijson::SchemaParser parser(valijson::SchemaParser::kDraft7);
    valijson::adapters::NlohmannJsonAdapter adapter(compiled->document);
    // Parses a copy of its own instead of calling ParsedSchema, which would lock g_schemaMutex a
    // second time on this thread; std::mutex does not allow that. The copy is freed by release.
    auto fetch = [](const std::string& uri) -> const json* {
        std::string file = std::filesystem::path(uri.substr(0, uri.find('#'))).filename().string();
        std::string_view other = DataFile::SchemaText(file);
        if (other.empty()) {
            throw std::runtime_error("no built-in schema " + file);
        }
        return new json(json::parse(other));
    };
    auto release = [](const json* doc) { delete doc; };
    parser.populateSchema(adapter, compiled->schema, fetch, release);
    const Compiled* out = compiled.get();
    // Stored only after populateSchema has succeeded, so a schema that throws leaves no half-built
    // entry behind.
    cache.emplace(std::string(name), std::move(compiled));
    return out;
}

const Compiled* CompiledSchema(std::string_view name) {
    std::lock_guard lock(g_schemaMutex);
    return CompiledSchemaLocked(name);
}

// Takes the value at `path` out of `root`.
void Remove(json& root, const Path& path) {
    // The path must have at least one step, since path.back() is read below; Validate drops empty
    // paths. The loop stops at the container of the last step.
    json* parent = &root;
    for (std::size_t i = 0; i + 1 < path.size(); ++i) {
        const Step& s = path[i];
        // Without this test operator[] would insert an absent member or read past the end of an
        // array.
        if (s.index ? !parent->is_array() || s.at >= parent->size()
                    : !parent->is_object() || !parent->contains(s.key)) {
            return;
        }
        parent = s.index ? &(*parent)[s.at] : &(*parent)[s.key];
    }
    const Step& last = path.back();
    if (last.index && parent->is_array() && last.at < parent->size()) {
        parent->erase(last.at);
    } else if (!last.index && parent->is_object()) {
        // Erasing an absent key does nothing, which is what happens for a path reported as
        // "missing".
        parent->erase(last.key);
    }
}

// Decides how far Validate shortens a path that ends in an index. With WholeEntries "Levels[2]"
// becomes "Levels", while "Levels[2].EnemyReaction" stays because it ends at a member. With
// Innermost "Levels[2]" stays if its schema node has a description.
enum class Granularity {
    WholeEntries,  // a bad list entry or point coordinate stands for its whole list or point
    Innermost,     // the innermost failing value that the schema describes
};

struct Found {
    Path path;
    std::string text;  // "must be <description>", "missing" or "not allowed here"
};

bool Described(const Compiled& compiled, const Path& path, const json& root) {
    const json* node = SchemaAt(&compiled.document, compiled.document, path, &root);
    return node && node->is_object() && node->contains("description");
}

// Every value of `root` that breaks the schema, once each, in the order of their paths.
std::vector<Found> Validate(const json& root, const Compiled& compiled, Granularity granularity) {
    valijson::Validator validator;
    valijson::ValidationResults results;
    valijson::adapters::NlohmannJsonAdapter target(root);
    validator.validate(compiled.schema, target, &results);

    // A failing value also fails every object around it: report only the innermost.
    // A member that is required and absent is reported under its own name.
    // A member an object does not allow is reported under its own name too.
    static constexpr std::string_view c_missing = "Missing required property '";
    static constexpr std::string_view c_unwanted = "or 'additionalProperties' constraints: '";
    std::vector<Path> failed;
    std::vector<Path> missing;
    std::vector<Path> unwanted;
    for (const auto& error : results) {
        Path path = ToPath(error.context, root);
        if (error.description.starts_with(c_missing)) {
            std::string name = error.description.substr(c_missing.size());
            path.push_back(Step{name.substr(0, name.rfind('\''))});
            missing.push_back(path);
        } else if (const auto at = error.description.find(c_unwanted); at != std::string::npos) {
            std::string name = error.description.substr(at + c_unwanted.size());
            path.push_back(Step{name.substr(0, name.rfind('\''))});
            unwanted.push_back(path);
        }
        while (!path.empty() && path.back().index &&
               (granularity == Granularity::WholeEntries || !Described(compiled, path, root))) {
            path.pop_back();
        }
        if (std::find_if(failed.begin(), failed.end(), [&](const Path& p) {
                return Dotted(p) == Dotted(path);
            }) == failed.end()) {
            failed.push_back(std::move(path));
        }
    }
    std::vector<Path> innermost;
    for (const Path& p : failed) {
        bool outer = std::any_of(failed.begin(), failed.end(),
                                 [&](const Path& other) { return IsPrefix(p, other); });
        if (!outer) {
            innermost.push_back(p);
        }
    }
    // Reported in the order of their paths, whatever order the checks ran in.
    std::sort(innermost.begin(), innermost.end(),
              [](const Path& a, const Path& b) { return Dotted(a) < Dotted(b); });
    std::vector<Found> found;
    auto among = [](const std::vector<Path>& paths, const Path& p) {
        return std::any_of(paths.begin(), paths.end(),
                           [&](const Path& m) { return Dotted(m) == Dotted(p); });
    };
    for (Path& p : innermost) {
        const json* node = SchemaAt(&compiled.document, compiled.document, p, &root);
        std::string text = among(missing, p)    ? "missing"
                           : among(unwanted, p) ? "not allowed here"
                           : node && node->is_object() && node->contains("description")
                               ? "must be " + (*node)["description"].get<std::string>()
                               : "not allowed here";
        found.push_back({std::move(p), std::move(text)});
    }
    return found;
}

// "Levels[2].EnemyReaction" as steps; null when it is not a dotted path.
std::optional<Path> FromDotted(std::string_view dotted) {
    // The reverse of Dotted. An empty string gives an empty path, for which SchemaAt returns the
    // root schema.
    Path path;
    std::size_t i = 0;
    while (i < dotted.size()) {
        if (dotted[i] == '[') {
            const std::size_t close = dotted.find(']', i);
            // Refuses a bracket that is never closed and an empty "[]".
            if (close == std::string_view::npos || close == i + 1) {
                return std::nullopt;
            }
            Step step;
            step.index = true;
            for (std::size_t k = i + 1; k < close; ++k) {
                // The bound is tested before each digit is added, so the largest index that passes
                // is 100000000 * 10 + 9 = 1000000009, which fits in 32 bits.
                if (dotted[k] < '0' || dotted[k] > '9' || step.at > c_max_index) {
                    return std::nullopt;
                }
                step.at = step.at * 10 + static_cast<std::size_t>(dotted[k] - '0');
            }
            step.key = std::string(dotted.substr(i + 1, close - i - 1));
            path.push_back(std::move(step));
            i = close + 1;
        } else {
            // The dot is optional here, so a leading one is accepted, and so is a member right
            // after "]". A second dot, a dot at the end or one before '[' leaves an empty name and
            // is refused below.
            if (dotted[i] == '.') {
                ++i;
            }
            // The min turns npos into the end of the text for the last member.
            const std::size_t end = std::min(dotted.find_first_of(".[", i), dotted.size());
            if (end == i) {
                return std::nullopt;
            }
            path.push_back(Step{std::string(dotted.substr(i, end - i))});
            i = end;
        }
    }
    return path;
}
}  // namespace

std::string_view DataFile::SchemaText(std::string_view schema) {
    // Reads only the constant table and takes no lock, so CompiledSchemaLocked can call it while
    // holding the mutex. The name must match exactly, and an empty result means not found.
    for (std::size_t i = 0; i < c_built_in_schema_count; ++i) {
        if (schema == c_built_in_schemas[i].Name) {
            return c_built_in_schemas[i].Text;
        }
    }
    return {};
}

DataFile DataFile::Read(const std::filesystem::path& path, std::string_view schema, Log& log,
                        std::string name) {
    JsonParse parsed = ReadJsonFile(path.string());
    if (!parsed) {
        // The status depends on the opening words of the error text from ReadJsonFile: changing
        // them there would turn Unreadable into NotAnObject here. Either way the root is an empty
        // object, so At still works and finds no members.
        const bool unreadable = parsed.Error.starts_with("cannot be read");
        DataFile file(unreadable ? Status::Unreadable : Status::NotAnObject, json::object(),
                      std::move(name), log);
        file._error = parsed.Error;
        return file;
    }
    return Check(std::move(parsed.Value), schema, log, std::move(name));
}

DataFile DataFile::Check(json root, std::string_view schema, Log& log, std::string name) {
    if (root.is_discarded() || !root.is_object()) {
        DataFile file(Status::NotAnObject, json::object(), std::move(name), log);
        file._error = "not a JSON object";
        return file;
    }
    const Compiled* compiled = CompiledSchema(schema);
    if (!compiled) {
        throw std::logic_error("no built-in schema " + std::string(schema));
    }
    DataFile file(Status::Checked, json::object(), std::move(name), log);
    const std::vector<Found> found = Validate(root, *compiled, Granularity::WholeEntries);
    for (const Found& f : found) {
        file.Bad(f.path.empty() ? c_root : Dotted(f.path), f.text);
        file._reported.push_back(f.path.empty() ? c_root : Dotted(f.path));
    }
    // Every path ends at a member, so taking one out never shifts an index still to go. The
    // whole document failing leaves nothing to read: every default is kept.
    for (const Found& f : found) {
        if (f.path.empty()) {
            root = json::object();
            break;
        }
        Remove(root, f.path);
    }
    file._root = std::move(root);
    return file;
}

const json* DataFile::At(std::string_view pointer) const {
    // Takes JSON Pointer syntax such as "/Levels/2", not the dotted form, and malformed text
    // throws. The result points into _root, so it must not outlive this object.
    json::json_pointer p{std::string(pointer)};
    return _root.contains(p) ? &_root.at(p) : nullptr;
}

bool DataFile::Reported(std::string_view path) const {
    // Compares whole dotted paths. A bad list entry was recorded under its list, so "Levels" is
    // found where "Levels[2]" is not.
    return std::find(_reported.begin(), _reported.end(), path) != _reported.end();
}

void DataFile::Bad(std::string_view path, std::string_view problem,
                   std::string_view outcome) const {
    Report(*_log, LogLevel::Error, _name, path, problem, outcome);
}

std::vector<DataFile::Problem> DataFile::Problems(const json& root, std::string_view schema) {
    if (root.is_discarded() || !root.is_object()) {
        return {{c_root, "not a JSON object"}};
    }
    const Compiled* compiled = CompiledSchema(schema);
    if (!compiled) {
        throw std::logic_error("no built-in schema " + std::string(schema));
    }
    std::vector<Problem> problems;
    for (Found& f : Validate(root, *compiled, Granularity::Innermost)) {
        problems.push_back({f.path.empty() ? c_root : Dotted(f.path), std::move(f.text)});
    }
    return problems;
}

const json* DataFile::SchemaOf(std::string_view schema, std::string_view path) {
    const Compiled* compiled = CompiledSchema(schema);
    std::optional<Path> steps = FromDotted(path);
    if (!compiled || !steps) {
        return nullptr;
    }
    return SchemaAt(&compiled->document, compiled->document, *steps, nullptr);
}

void DataFile::Report(Log& log, LogLevel level, std::string_view file, std::string_view path,
                      std::string_view problem, std::string_view outcome) {
    // A line reads "file: path: problem; outcome", for example "battle.json:
    // Levels[2].EnemyReaction: missing; " followed by the outcome.
    log.Write(level, std::string(file) + ": " + std::string(path) + ": " + std::string(problem) +
                         "; " + std::string(outcome));
}

}  // namespace bl
