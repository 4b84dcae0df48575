#pragma once
// A content file of data/, read and checked against its JSON Schema (data/schemas/, built into
// the program so that a copied or test content folder is held to the same rules). Every value
// that breaks the schema is reported as "file: path.to.field: must be …; default kept" and taken
// out of the document, so the loader that reads what is left finds only values of the right
// type and range and keeps its own default wherever one was taken out.
//
// A schema states the problem through the "description" of the field that failed ("a whole
// number from 1 to 100000"), which is also what a content editor sees beside the field.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace bl {

class Log;

class DataFile {
public:
    enum class Status {
        Checked,      // read, parsed, an object, and checked against the schema
        Unreadable,   // missing or not readable
        NotAnObject,  // not JSON, or JSON that is not an object
    };

    // Reads `path` and checks it against the built-in schema `schema` (a file name under
    // data/schemas/, such as "battle.schema.json"). `name` is the file as messages show it.
    // The two whole-file failures are left to the caller to report, with what it does instead.
    static DataFile Read(const std::filesystem::path& path, std::string_view schema, Log& log,
                         std::string name);
    // The same for a document already parsed (a loader that reads the file itself). Files are
    // parsed with a bound on nesting (platform/services/JsonText.h).
    static DataFile Check(nlohmann::json root, std::string_view schema, Log& log, std::string name);

    Status GetStatus() const { return _status; }
    bool Checked() const { return _status == Status::Checked; }
    // The checked document: an empty object unless Checked().
    const nlohmann::json& Root() const { return _root; }
    const std::string& Name() const { return _name; }
    // Why the file was not checked ("cannot be read: …", "not valid JSON (…)", "not a JSON
    // object"); empty when Checked().
    const std::string& Error() const { return _error; }

    // The value at `pointer` ("/Node/CountLabel/Size"), or null when absent.
    const nlohmann::json* At(std::string_view pointer) const;
    // Copies the value at `pointer` into `out` when present (the schema vouches for its type).
    template <class T>
    void Take(std::string_view pointer, T& out) const {
        if (const nlohmann::json* v = At(pointer)) {
            out = v->get<T>();
        }
    }

    // Reports a problem that no schema states (one value against another) in the same wording:
    // "file: path: problem; default kept", or with what is done instead of keeping the default.
    // `path` is dotted ("local_network.latency_max").
    void Bad(std::string_view path, std::string_view problem,
             std::string_view outcome = "default kept") const;

    // Whether the schema check reported (and took out) the value at dotted `path`.
    bool Reported(std::string_view path) const;

    // The schema's text by file name, or empty when the program holds no such schema.
    static std::string_view SchemaText(std::string_view schema);

private:
    DataFile(Status status, nlohmann::json root, std::string name, Log& log)
        : _status(status), _root(std::move(root)), _name(std::move(name)), _log(&log) {}

    Status _status;
    nlohmann::json _root;
    std::string _name;
    Log* _log;
    std::vector<std::string> _reported;
    std::string _error;
};

}  // namespace bl
