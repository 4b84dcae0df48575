/*
 * Turns each event into one line of JSON and passes it to the sink, the open file or both. A
 * failed write sets a flag that stops further file output until the next Open, and Close turns
 * that flag into its error.
 */
#include "platform/services/Trace.h"

#include "platform/base/AtomicFile.h"

#include <cmath>

#include <nlohmann/json.hpp>

namespace bl {

bool Trace::Open(const std::string& path) {
    _path = path;
    _failed = false;
    _out.open(path, std::ios::out | std::ios::trunc);
    return _out.is_open();
}

void Trace::NoteFailure() {
    if (!_out) {
        _failed = true;
    }
}

bool Trace::Close(std::string& error) {
    if (_out.is_open()) {
        _out.close();
        NoteFailure();
    }
    if (_failed) {
        error = "cannot write the trace file " + _path + " (it is incomplete)";
        return false;
    }
    return true;
}

void Trace::Write(std::string_view event, std::initializer_list<TraceField> fields) {
    if (!IsOpen() || bl::WritesHeld()) {
        return;
    }
    nlohmann::ordered_json line;
    if (_clock) {
        auto [frame, time] = _clock();
        line["frame"] = frame;
        // Milliseconds precision keeps traces stable and readable.
        line["t"] = std::round(time * 1000) / 1000;
    }
    line["event"] = event;
    for (const TraceField& field : fields) {
        std::visit([&](const auto& value) { line[std::string(field.Name())] = value; },
                   field.Get());
    }
    std::string text = line.dump();
    if (_sink) {
        // The sink gets the line without a line break, and still gets it after the file has
        // failed.
        _sink(text);
    }
    if (_out.is_open() && !_failed) {
        // One whole line per write: a killed process leaves no torn line behind the last.
        text.push_back('\n');
        _out.write(text.data(), static_cast<std::streamsize>(text.size()));
        // Empties the stream's buffer now, so a full disk shows in the stream state tested next
        // instead of at some later line.
        _out.flush();
        NoteFailure();
    }
}

}  // namespace bl
