#include "battle/BattleRecord.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {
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

bl::ClockState ClockFrom(const json& j) {
    bl::ClockState c;
    auto& t = c.Frame;
    t.time = j.at("time").get<double>();
    t.delta = j.at("delta").get<double>();
    t.unscaledDelta = j.at("unscaledDelta").get<double>();
    t.realtime = j.at("realtime").get<double>();
    t.lastRealtime = j.at("lastRealtime").get<double>();
    t.timeScale = j.at("timeScale").get<double>();
    t.frameScale = j.at("frameScale").get<double>();
    t.frame = j.at("frame").get<std::uint64_t>();
    c.FixedAccumulator = j.at("fixedAccumulator").get<double>();
    c.FixedTime = j.at("fixedTime").get<double>();
    return c;
}

bool ValidSpeed(int percent) {
    return percent == 50 || percent == 100 || percent == 200 || percent == 300;
}
}  // namespace

std::uint64_t BattleRecord::FrameCount() const {
    std::uint64_t total = 0;
    for (const RecordedFrame& f : Frames) {
        total += f.Count;
    }
    return total;
}

void BattleRecord::AddFrame(std::int64_t micros, double timeScale) {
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
        sends.push_back({s.Frame, s.InRoutine ? 1 : 0, s.From, s.To, s.TutorialDone ? 1 : 0});
    }
    json nodes = json::array();
    for (const NodeSnapshot& n : Nodes) {
        nodes.push_back({n.Fraction, n.Units});
    }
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
    outdated = false;
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    try {
        int format = j.at("format").get<int>();
        std::string recordedBuild = j.at("build").get<std::string>();
        if (format != c_format || recordedBuild != build) {
            outdated = true;
            error = "recorded by build " + recordedBuild + " (format " + std::to_string(format) +
                    "), this is build " + build + " (format " + std::to_string(c_format) + ")";
            return std::nullopt;
        }
        BattleRecord r;
        r.Build = recordedBuild;
        r.Level = j.at("level").get<int>();
        r.Stage = j.at("stage").get<int>();
        r.Row = j.at("row").get<int>();
        r.TutorFinished = j.at("tutorFinished").get<bool>();
        // Records kept before the upgrades were recorded play with the stored ones.
        if (j.contains("upgrades")) {
            const json& upgrades = j.at("upgrades");
            r.StartUnitCount = upgrades.at(0).get<int>();
            r.ProductionCount = upgrades.at(1).get<int>();
            if (upgrades.size() != 2 || r.StartUnitCount < -1 || r.ProductionCount < -1) {
                error = "upgrades: not two purchase counts";
                return std::nullopt;
            }
        }
        r.Random = j.at("random").get<std::array<std::uint64_t, 4>>();
        r.Clock = ClockFrom(j.at("clock"));
        for (const json& f : j.at("frames")) {
            RecordedFrame frame{f.at(0).get<std::int64_t>(), f.at(1).get<double>(),
                                f.at(2).get<std::uint64_t>()};
            if (frame.Micros < 0 || frame.Count == 0 || !(frame.TimeScale >= 0) ||
                frame.TimeScale > 100) {
                error = "frames: a frame of negative length, no count or an unknown speed";
                return std::nullopt;
            }
            r.Frames.push_back(frame);
        }
        const std::uint64_t frameCount = r.FrameCount();
        for (const json& s : j.at("sends")) {
            RecordedSend send{s.at(0).get<std::uint64_t>(), s.at(1).get<int>() != 0,
                              s.at(2).get<int>(), s.at(3).get<int>(), s.at(4).get<int>() != 0};
            if (send.Frame >= frameCount || send.From < 0 || send.To < 0) {
                error = "sends: a send outside the recorded frames or from no node";
                return std::nullopt;
            }
            r.Sends.push_back(send);
        }
        for (const json& n : j.at("nodes")) {
            r.Nodes.push_back({n.at(0).get<int>(), n.at(1).get<int>()});
        }
        r.RandomAfter = j.at("randomAfter").get<std::array<std::uint64_t, 4>>();
        r.TimeAfter = j.at("timeAfter").get<double>();
        r.Paused = j.at("paused").get<bool>();
        r.SpeedPercent = j.at("speed").get<int>();
        r.Result = j.at("result").get<std::string>();
        if (r.Frames.empty() || r.Level < 0 || r.Stage < 0 || r.Row < 0 ||
            !ValidSpeed(r.SpeedPercent)) {
            error = "no frames, a negative level, stage or row, or an unknown speed";
            return std::nullopt;
        }
        return r;
    } catch (const json::exception& e) {
        error = e.what();
        return std::nullopt;
    }
}
