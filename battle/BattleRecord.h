#pragma once
// BattleRecord: everything needed to play a battle again frame for frame: where it started (the
// level, stage and difficulty row, the clock and the shared generator as they stood), the
// length and speed of every frame, and the player's sends with their frame. Because the battle
// is deterministic, playing these frames gives the very same battle. A snapshot of the nodes,
// the clock and the generator after the last frame lets a playback check that it arrived where
// the recording did. Written by BattleRecorder as the suspended battle and as a replay.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Engine.h"

struct RecordedFrame {
    std::int64_t Micros = 0;  // real length of the frame
    double TimeScale = 1;     // the time scale it ran at (0 while paused)
    std::uint64_t Count = 1;  // how many frames in a row had this length and speed
};

struct RecordedSend {
    std::uint64_t Frame = 0;  // 0 is the first frame of the stage
    // A send made by a routine (the bot) is played back in the routine pass, one made from the
    // pointer in the update pass, so that it meets the battle at the same moment.
    bool InRoutine = false;
    int From = 0;  // positions in the stage's node list
    int To = 0;
    // Not a send: the tutorial's first drag was made here (the enemy waits for it on level 1).
    bool TutorialDone = false;
};

struct NodeSnapshot {
    int Fraction = 0;
    int Units = 0;
    bool operator==(const NodeSnapshot&) const = default;
};

struct BattleRecord {
    // Files of another format or another build are not played: they would not meet.
    static constexpr int c_format = 1;

    std::string Build;
    int Level = 0;
    int Stage = 0;
    int Row = 0;
    bool TutorFinished = false;
    // The player's start-unit and production upgrades the battle was played with (a purchase
    // made while it waited to be resumed, or since a replay was kept, must not change it);
    // -1: not recorded, the stored ones are used.
    int StartUnitCount = -1;
    int ProductionCount = -1;
    std::array<std::uint64_t, 4> Random{};
    bl::ClockState Clock;
    std::vector<RecordedFrame> Frames;
    std::vector<RecordedSend> Sends;

    // After the last frame (at the recorder's update of that frame).
    std::vector<NodeSnapshot> Nodes;
    std::array<std::uint64_t, 4> RandomAfter{};
    double TimeAfter = 0;
    bool Paused = false;
    int SpeedPercent = 100;  // the speed chosen then (the time scale when not paused)
    std::string Result;      // "win" or "lose" once the stage is over; empty before

    std::uint64_t FrameCount() const;
    // Appends one frame, joining it to the last run when length and speed are the same.
    void AddFrame(std::int64_t micros, double timeScale);

    std::string ToJson() const;
    // The record in `text`; nullopt with a reason in `error` for anything malformed, and for a
    // file of another format or build (then `outdated` is set).
    static std::optional<BattleRecord> Parse(const std::string& text, const std::string& build,
                                             std::string& error, bool& outdated);
};
