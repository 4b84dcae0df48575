#pragma once
// Trace: one JSON line per notable event ("--trace FILE"), for tests and for reading what a
// run did. Each line holds the frame, the game time, the event name and its fields, in the
// order given. Off (writes nothing) until opened.

#include <concepts>
#include <cstdint>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace bl {

// One field of a trace line: a name and a number, a truth value or a text. It only refers to
// its name and text, so it lives inside the Write call that it is written for:
//   trace.Write("capture", {{"node", 3}, {"from", -1}, {"to", 0}});
class TraceField {
public:
    template <std::integral T>
    requires(!std::same_as<T, bool>) TraceField(std::string_view name, T value) : _name(name) {
        if constexpr (std::is_signed_v<T>) {
            _value = static_cast<std::int64_t>(value);
        } else {
            _value = static_cast<std::uint64_t>(value);
        }
    }
    template <std::floating_point T>
    TraceField(std::string_view name, T value) : _name(name), _value(static_cast<double>(value)) {}
    template <std::same_as<bool> T>
    TraceField(std::string_view name, T value) : _name(name), _value(value) {}
    TraceField(std::string_view name, std::string_view text) : _name(name), _value(text) {}
    TraceField(std::string_view name, const char* text)
        : _name(name), _value(std::string_view(text)) {}

    using Value = std::variant<std::int64_t, std::uint64_t, double, bool, std::string_view>;
    std::string_view Name() const { return _name; }
    const Value& Get() const { return _value; }

private:
    std::string_view _name;
    Value _value;
};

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

    // Writes {"frame":…, "t":…, "event": name, fields…}, the fields in the order given (a name
    // given twice keeps its first place and its last value). With the trace off it builds nothing.
    // After a failed write (a full disk) the file takes nothing more: Close() reports it.
    // Each line reaches the file as it is written (a killed run keeps every whole line).
    void Write(std::string_view event, std::initializer_list<TraceField> fields = {});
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
