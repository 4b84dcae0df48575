/*
 * Converts a BattleRecord to one JSON object and back, and joins equal neighbouring frames into
 * runs as they are added. ToJson writes frames, sends and nodes as small arrays whose values are
 * known by position alone, so Parse has to read the same positions. Parse settles format and build
 * first, then takes the numbers through range checks that throw BadField; it catches that and the
 * JSON library's exceptions itself and turns them into nullopt with a message. Frames are read
 * before sends, because a send is checked against the total number of frames.
 */
#include "battle/BattleRecord.h"

#include <climits>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/base/JsonText.h"

using nlohmann::json;

namespace {
// ClockFrom looks up these same keys and refuses a clock that lacks one, so a key has to change in
// both places.
json ClockJson(const bl::ClockState& c) {
    const auto& t = c.Frame;
    return {{"time", t.time},
            {"delta", t.delta},
            {"unscaledDelta", t.unscaledDelta},
            {"realtime", t.realtime},
            {"lastRealtime", t.lastRealtime},
            {"timeScale", t.timeScale},
            {"frameScale", t.frameScale},
            {"frame", t.frame},
            {"fixedAccumulator", c.FixedAccumulator},
            {"fixedTime", c.FixedTime}};
}

// Bounds of the record's numbers. A record breaking one was not written by the game (or was
// damaged): it is refused rather than played, so a frame count of 1e15 cannot hold the battle
// in its catch-up for ever. Times stay within about 115 days; a battle within six hours of
// frames at 60 a second, a frame within one day of real time (a laptop asleep mid-battle).
constexpr double c_max_seconds = 1e7;
// 1,296,000 frames. It bounds a single run as well as the sum of all runs.
constexpr std::uint64_t c_max_frames = 6ull * 60 * 60 * 60;
constexpr std::int64_t c_max_frame_micros = 24ll * 60 * 60 * 1'000'000;
// Bounds the clock's own frame counter, which is separate from the number of frames in the record.
// Like every bound given to Count, it must fit a signed 64-bit integer.
constexpr std::uint64_t c_max_frame_counter = 1'000'000'000'000ull;
constexpr double c_max_time_scale = 100;
// Shared by the stage, the row and the node positions, and by a node's fraction. It only limits
// the number; whether such a stage or node exists is not checked here.
constexpr int c_max_index = 1'000'000;
constexpr int c_max_units = 1'000'000;

// A number of the record that breaks its bounds or has the wrong type.
struct BadField {
    std::string what;
};

// Accepts whole and fractional JSON numbers alike. The range test is written as "not inside", so a
// NaN, which fails every comparison, would be refused too. The bounds are printed through json to
// keep them short: "0.0 to 100.0" instead of six decimals.
double Number(const json& j, const char* field, double low, double high) {
    if (!j.is_number() || !(j.get<double>() >= low && j.get<double>() <= high)) {
        throw BadField{std::string(field) + " is not a number from " + json(low).dump() + " to " +
                       json(high).dump()};
    }
    return j.get<double>();
}

// Whole numbers are checked before they are converted: a cast of 1e300 to an int is undefined.
std::int64_t Whole(const json& j, const char* field, std::int64_t low, std::int64_t high) {
    // `high` is never negative, so every unsigned value below it fits an int64.
    bool ok = false;
    // Unsigned has to be tested first, because is_number_integer is true for unsigned values as
    // well. Read as signed, 18446744073709551615 would become -1 and pass where low is -1, as it
    // is for the upgrades.
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        // A low of 0 or less cannot be broken by an unsigned value, and casting a negative low
        // would turn it into a huge one that refuses everything. It is therefore compared only
        // when positive.
        ok = v <= static_cast<std::uint64_t>(high) &&
             (low <= 0 || v >= static_cast<std::uint64_t>(low));
    } else if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        ok = v >= low && v <= high;
    }
    if (!ok) {
        throw BadField{std::string(field) + " is not a whole number from " + std::to_string(low) +
                       " to " + std::to_string(high)};
    }
    // The value is at most high by now, so the conversion from unsigned loses nothing.
    return j.is_number_unsigned() ? static_cast<std::int64_t>(j.get<std::uint64_t>())
                                  : j.get<std::int64_t>();
}

// The bounds are ints themselves, so a value that passed Whole fits the cast.
int WholeInt(const json& j, const char* field, int low, int high) {
    return static_cast<int>(Whole(j, field, low, high));
}

// The bounds travel through Whole as signed numbers, and low is at least 0, so the result converts
// back unchanged.
std::uint64_t Count(const json& j, const char* field, std::uint64_t low, std::uint64_t high) {
    return static_cast<std::uint64_t>(
        Whole(j, field, static_cast<std::int64_t>(low), static_cast<std::int64_t>(high)));
}

// The generator's four state words: any 64-bit whole numbers, never a float cast to one.
std::array<std::uint64_t, 4> Words(const json& j, const char* field) {
    std::array<std::uint64_t, 4> words{};
    if (!j.is_array() || j.size() != words.size()) {
        throw BadField{std::string(field) + " is not a list of four words"};
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        // Whole cannot be used here: a state word may use all 64 bits and so exceed the largest
        // signed value. Negative numbers and fractions are refused, because get would convert them
        // silently into some other state.
        if (!j[i].is_number_unsigned() &&
            !(j[i].is_number_integer() && j[i].get<std::int64_t>() >= 0)) {
            throw BadField{std::string(field) + " holds a word that is not a whole number"};
        }
        words[i] = j[i].get<std::uint64_t>();
    }
    return words;
}

// A missing key makes at() throw a json exception, which Parse turns into a refusal. No field
// silently keeps its default.
bl::ClockState ClockFrom(const json& j) {
    bl::ClockState c;
    auto& t = c.Frame;
    t.time = Number(j.at("time"), "clock.time", 0, c_max_seconds);
    t.delta = Number(j.at("delta"), "clock.delta", 0, c_max_seconds);
    t.unscaledDelta = Number(j.at("unscaledDelta"), "clock.unscaledDelta", 0, c_max_seconds);
    t.realtime = Number(j.at("realtime"), "clock.realtime", 0, c_max_seconds);
    t.lastRealtime = Number(j.at("lastRealtime"), "clock.lastRealtime", 0, c_max_seconds);
    t.timeScale = Number(j.at("timeScale"), "clock.timeScale", 0, c_max_time_scale);
    t.frameScale = Number(j.at("frameScale"), "clock.frameScale", 0, c_max_time_scale);
    t.frame = Count(j.at("frame"), "clock.frame", 0, c_max_frame_counter);
    c.FixedAccumulator =
        Number(j.at("fixedAccumulator"), "clock.fixedAccumulator", 0, c_max_seconds);
    c.FixedTime = Number(j.at("fixedTime"), "clock.fixedTime", 0, c_max_seconds);
    return c;
}

// The speeds a record may carry. 0 is not among them, because a pause is kept in Paused and not as
// a speed.
bool ValidSpeed(int percent) {
    return percent == 50 || percent == 100 || percent == 200 || percent == 300;
}
}  // namespace

// Counts frames, not entries: a run of 3 followed by a run of 2 gives 5.
std::uint64_t BattleRecord::FrameCount() const {
    std::uint64_t total = 0;
    for (const RecordedFrame& f : Frames) {
        total += f.Count;
    }
    return total;
}

void BattleRecord::AddFrame(std::int64_t micros, double timeScale) {
    // The doubles are compared exactly on purpose, since a joined frame is played back with the
    // run's values and must not differ at all. Only the last run is looked at, which keeps the
    // order: lengths 16667, 16667, 16700, 16667 at one speed give three runs with counts 2, 1 and
    // 1.
    if (!Frames.empty() && Frames.back().Micros == micros && Frames.back().TimeScale == timeScale) {
        ++Frames.back().Count;
        return;
    }
    Frames.push_back({micros, timeScale, 1});
}

std::string BattleRecord::ToJson() const {
    json frames = json::array();
    for (const RecordedFrame& f : Frames) {
        frames.push_back({f.Micros, f.TimeScale, f.Count});
    }
    json sends = json::array();
    for (const RecordedSend& s : Sends) {
        // The two flags are written as 0 or 1, and Parse accepts no other value for them, not even
        // true or false.
        sends.push_back({s.Frame, s.InRoutine ? 1 : 0, s.From, s.To, s.TutorialDone ? 1 : 0});
    }
    json nodes = json::array();
    for (const NodeSnapshot& n : Nodes) {
        nodes.push_back({n.Fraction, n.Units});
    }
    // Every inner list starts with a string and has two elements, which is what makes the library
    // build an object here. The pair of upgrades holds plain numbers and so becomes an array.
    json j = {{"format", c_format},
              {"build", Build},
              {"level", Level},
              {"stage", Stage},
              {"row", Row},
              {"tutorFinished", TutorFinished},
              {"upgrades", {StartUnitCount, ProductionCount}},
              {"random", Random},
              {"clock", ClockJson(Clock)},
              {"frames", frames},
              {"sends", sends},
              {"nodes", nodes},
              {"randomAfter", RandomAfter},
              {"timeAfter", TimeAfter},
              {"paused", Paused},
              {"speed", SpeedPercent},
              {"result", Result}};
    return j.dump();
}

std::optional<BattleRecord> BattleRecord::Parse(const std::string& text, const std::string& build,
                                                std::string& error, bool& outdated) {
    // Cleared first, so that every refusal except the one for format or build leaves it false.
    outdated = false;
    bl::JsonParse parsed = bl::ParseJson(text);
    if (!parsed || !parsed.Value.is_object()) {
        error = parsed ? "not a JSON object" : parsed.Error;
        return std::nullopt;
    }
    const json& j = parsed.Value;
    try {
        const json& formatValue = j.at("format");
        const json& buildValue = j.at("build");
        // A format that is not a whole number becomes -1, which never equals c_format, so the file
        // counts as outdated and not as malformed. A missing format or build key throws instead
        // and counts as malformed.
        const int format = formatValue.is_number_integer()
                               ? WholeInt(formatValue, "format", INT_MIN, INT_MAX)
                               : -1;
        const std::string recordedBuild =
            buildValue.is_string() ? buildValue.get<std::string>() : "(none)";
        // Decided before any other field is touched, so a file from another build is called
        // outdated even if the rest of it would not pass the checks.
        if (format != c_format || recordedBuild != build) {
            outdated = true;
            error = "recorded by build " + recordedBuild + " (format " + std::to_string(format) +
                    "), this is build " + build + " (format " + std::to_string(c_format) + ")";
            return std::nullopt;
        }
        BattleRecord r;
        r.Build = recordedBuild;
        r.Level = WholeInt(j.at("level"), "level", 0, INT_MAX);
        r.Stage = WholeInt(j.at("stage"), "stage", 0, c_max_index);
        r.Row = WholeInt(j.at("row"), "row", 0, c_max_index);
        r.TutorFinished = j.at("tutorFinished").get<bool>();
        // Records kept before the upgrades were recorded play with the stored ones.
        if (j.contains("upgrades")) {
            const json& upgrades = j.at("upgrades");
            if (!upgrades.is_array() || upgrades.size() != 2) {
                throw BadField{"upgrades is not two purchase counts"};
            }
            // -1 is let through because ToJson writes it when the counts were not recorded.
            r.StartUnitCount = WholeInt(upgrades.at(0), "upgrades", -1, INT_MAX);
            r.ProductionCount = WholeInt(upgrades.at(1), "upgrades", -1, INT_MAX);
        }
        r.Random = Words(j.at("random"), "random");
        r.Clock = ClockFrom(j.at("clock"));
        std::uint64_t frameCount = 0;
        for (const json& f : j.at("frames")) {
            RecordedFrame frame{Whole(f.at(0), "frames: a length", 0, c_max_frame_micros),
                                Number(f.at(1), "frames: a speed", 0, c_max_time_scale),
                                Count(f.at(2), "frames: a count", 1, c_max_frames)};
            frameCount += frame.Count;
            // Checked after every run, so the sum stops long before it could overflow. Two runs of
            // 700,000 frames each pass alone, but are refused together at 1,400,000.
            if (frameCount > c_max_frames) {
                throw BadField{"frames: more than " + std::to_string(c_max_frames) + " frames"};
            }
            r.Frames.push_back(frame);
        }
        for (const json& s : j.at("sends")) {
            RecordedSend send{Count(s.at(0), "sends: a frame", 0, c_max_frames),
                              WholeInt(s.at(1), "sends: a pass", 0, 1) != 0,
                              WholeInt(s.at(2), "sends: a node", 0, c_max_index),
                              WholeInt(s.at(3), "sends: a node", 0, c_max_index),
                              WholeInt(s.at(4), "sends: a mark", 0, 1) != 0};
            // Frames count from 0, so with 100 recorded frames the last valid send is at 99. A
            // record without frames cannot hold any send.
            if (send.Frame >= frameCount) {
                error = "sends: a send outside the recorded frames";
                return std::nullopt;
            }
            r.Sends.push_back(send);
        }
        for (const json& n : j.at("nodes")) {
            r.Nodes.push_back({WholeInt(n.at(0), "nodes: a fraction", -1, c_max_index),
                               WholeInt(n.at(1), "nodes: a unit count", 0, c_max_units)});
        }
        r.RandomAfter = Words(j.at("randomAfter"), "randomAfter");
        r.TimeAfter = Number(j.at("timeAfter"), "timeAfter", 0, c_max_seconds);
        r.Paused = j.at("paused").get<bool>();
        r.SpeedPercent = WholeInt(j.at("speed"), "speed", 0, 1000);
        r.Result = j.at("result").get<std::string>();
        // The range check on the speed still lets 150 through; this one refuses it. A record
        // without frames is refused as well.
        if (r.Frames.empty() || !ValidSpeed(r.SpeedPercent)) {
            error = "no frames, or an unknown speed";
            return std::nullopt;
        }
        return r;
    } catch (const BadField& e) {
        error = e.what;
        return std::nullopt;
    } catch (const json::exception& e) {
        // Reached for a missing key, an inner array that is too short, or a value of the wrong
        // type, such as a number for paused.
        error = e.what();
        return std::nullopt;
    }
}
