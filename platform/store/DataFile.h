#pragma once
// A content file of data/, read and checked against its JSON Schema (data/schemas/, built into
// the program so that a copied or test content folder is held to the same rules). Every value
// that breaks the schema is reported as "file: path.to.field: must be …; default kept" and taken
// out of the document, so the loader that reads what is left finds only values of the right
// type and range and keeps its own default wherever one was taken out. A member an object does
// not allow is reported under its own name ("not allowed here") and taken out alone; a
// document that fails as a whole is reported as "file: (root): …" and read as empty.
//
// A loader whose outcome for a bad value is not "default kept" (a row replaced by the one before,
// a file skipped, a value clamped) asks for the problems only (Problems) and reports each with
// its own outcome in the same wording (Report).
//
// A schema states the problem through the "description" of the field that failed ("a whole
// number from 1 to 100000"), which is also what a content editor sees beside the field.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Log.h"

namespace bl {

// What a loader's own checks find wrong in a file (what no schema states: geometry, a value
// against another, a budget), thrown inside its parser and reported through DataFile::Report:
// the value's dotted path ("States[2].polygon") and the problem ("self-intersecting").
struct FieldError {
    std::string Field;
    std::string Problem;
};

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
    // parsed with a bound on nesting (platform/base/JsonText.h).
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

    // One value that breaks a schema: where it is, dotted ("Levels[2].EnemyReaction"), and what
    // is wrong with it ("must be a chance from 0 to 1", "missing").
    struct Problem {
        std::string Path;
        std::string Text;
    };
    // Checks `root` against `schema` and returns every failing value without reporting it or
    // taking anything out: the innermost failing value the schema describes (a bad point of an
    // outline is "States[0].polygon[1]"), once each, in path order; a member an object does not
    // allow is "not allowed here" under its own name. A conditional (`if` naming the members a
    // form has, `then`/`else`) is followed by the value, so a field is described by the form it
    // is in. A root that is not an object, or that fails as a whole (no form fits), is the one
    // problem "(root)".
    static std::vector<Problem> Problems(const nlohmann::json& root, std::string_view schema);
    // The schema node describing dotted `path` of a file of `schema` (an index picks the item
    // schema), or null: for a loader that applies a bound of the schema itself (a clamp).
    static const nlohmann::json* SchemaOf(std::string_view schema, std::string_view path);
    // Writes "file: path: problem; outcome" at `level`: the one wording of every problem of a
    // data file, whoever finds it.
    static void Report(Log& log, LogLevel level, std::string_view file, std::string_view path,
                       std::string_view problem, std::string_view outcome);
    static void Report(Log& log, LogLevel level, std::string_view file, const FieldError& error,
                       std::string_view outcome) {
        Report(log, level, file, error.Field, error.Problem, outcome);
    }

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
