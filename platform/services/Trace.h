#pragma once
// Trace: one JSON line per notable event ("--trace FILE"), for tests and for reading what a
// run did. Each line holds the frame, the game time, the event name and its fields, in the
// order given. Off (writes nothing) until opened.

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace bl {

class Trace {
public:
    // Opens (truncates) the trace file; false when it cannot be written.
    bool Open(const std::string& path);
    bool IsOpen() const { return _out.is_open() || static_cast<bool>(_sink); }
    // Tests read lines through a sink instead of a file.
    void SetSink(std::function<void(const std::string&)> sink) { _sink = std::move(sink); }
    // Where frame and time come from (set by the application).
    void SetClock(std::function<std::pair<std::uint64_t, double>()> clock) {
        _clock = std::move(clock);
    }

    // Writes {"frame":…, "t":…, "event": name, fields…}. `fields` must be an object (ordered).
    // After a failed write (a full disk) the file takes nothing more: Close() reports it.
    // Each line reaches the file as it is written (a killed run keeps every whole line).
    void Write(std::string_view event, const nlohmann::ordered_json& fields = {});
    // Closes the file; false (with `error` set) when a write or the close itself failed, so the
    // file is incomplete. True when no file was open.
    bool Close(std::string& error);

private:
    void NoteFailure();

    std::ofstream _out;
    std::string _path;
    bool _failed = false;
    std::function<void(const std::string&)> _sink;
    std::function<std::pair<std::uint64_t, double>()> _clock;
};

}  // namespace bl
