#pragma once
// BattleRecorder: records the running battle (see BattleRecord) and keeps it as the suspended
// battle in the data folder, so that a stage left mid-battle (the window closed, the program
// killed, the pause card's menu) can be resumed. The file is rewritten atomically at most once
// a second of wall-clock time while the battle moves on, when the battle pauses and when the
// program is asked to quit, always at the same point of a frame, and removed the moment the stage
// is won or lost (after the won level is stored), so a resumed stage can neither lose the level nor
// pay it twice.
//
// Given a record to resume, it plays the recorded frames first, as fast as the machine goes:
// the clock and the shared generator are put back as they stood at the stage's start, every
// frame gets its recorded length and speed and the player's sends come back at their frames,
// so the battle arrives exactly where it was left (checked against the record's snapshot) and
// plays on from there as it would have. One on the manager's object.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "battle/BattleRecord.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

class GameManager;
class GameSpeed;
class PlayerControl;
class INode;
class Node;

// What the end screen's recap shows: each team's nodes and units over the stage, the captures,
// the player's sends and the time. Teams are the fractions that held a node at the start,
// the player first; times are game seconds since the stage's start.
struct BattleRecap {
    struct Sample {
        double Time = 0;
        std::vector<int> Nodes;  // per team, in Teams order; the last entry is neutral
        std::vector<int> Units;  // per team (units in nodes and in flight)
    };
    struct Capture {
        double Time = 0;
        int Owner = 0;
    };
    std::vector<int> Teams;
    std::vector<Sample> Samples;
    std::vector<Capture> Captures;
    std::vector<double> Sends;
    double Duration = 0;
};

class BattleRecorder : public bl::Component {
public:
    // The suspended battle the menu's RESUME asks the next battle scene to resume.
    static inline std::optional<BattleRecord> PendingResume;
    // The pending record is a replay to watch (`--replay`): nothing is written, and the
    // battle stops being played back where the recording ends.
    static inline bool PendingIsReplay = false;
    // How the last playback ended: whether it arrived where the recording did.
    enum class Playback { None, Playing, Matched, Mismatched };
    static inline Playback LastPlayback = Playback::None;
    static void ResetStatics() {
        _instance.Reset();
        PendingResume.reset();
        PendingIsReplay = false;
        LastPlayback = Playback::None;
    }

    // Every decided stage leaves its record here; the newest c_kept_replays are kept.
    static constexpr std::size_t c_kept_replays = 20;
    static std::filesystem::path ReplayDir(bl::Engine& engine);

    // The suspended battle's file in the data folder.
    static std::filesystem::path SuspendPath(bl::Engine& engine);
    // The suspended battle, when there is one that this build can resume for the current
    // level. A corrupt or out-of-date file is set aside (renamed beside itself) with a notice
    // for the player, and the menu offers PLAY.
    static std::optional<BattleRecord> LoadSuspended(bl::Engine& engine);
    // A replay being watched is asked for again, from its start, by the next battle scene (the
    // pause card's RETRY); false when no replay is being watched.
    static bool WatchAgain();
    // The tutorial's first drag was made (PlayerBot and TutorialArrow call it), recorded so
    // that a resumed first level lets the enemy start at the same moment.
    static void NoteTutorialDone(bl::Engine& engine);

    // Scene wiring, all three required; Resume is set before the component is added.
    bl::Handle<GameManager> Manager;
    bl::Handle<GameSpeed> Speed;
    bl::Handle<PlayerControl> Control;
    // Starts the stage anew (a record this build cannot resume).
    std::function<void()> RestartStage;
    std::optional<BattleRecord> Resume;
    bool WatchOnly = false;  // with Resume: a replay to watch
    // With WatchOnly: the replay plays at its recorded pace, steered by the battle's pause and
    // speed controls (the window); otherwise as fast as the machine goes.
    bool WatchAtRecordedPace = false;

    // True while recorded frames are being played.
    bool Replaying() const { return _replaying; }
    const BattleRecap& Recap() const { return _recap; }
    // Game seconds between two recap samples.
    static constexpr double c_recap_interval = 0.5;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bl::Routine RoutinePass();
    void PlayInputs(bool inRoutine);
    void FinishReplay();
    void TakeSnapshot();
    void WriteSuspended();
    void StageOver(bool won);
    void SaveReplay();
    void SampleRecap();
    double StageTime() const;
    void OnSend(int from, INode& to);
    int IndexOf(const INode& node) const;

    static inline bl::Handle<BattleRecorder> _instance;

    BattleRecord _record;
    std::optional<BattleRecord> _watched;  // the replay as it was given, to watch again
    BattleRecap _recap;
    double _nextSample = 0;
    std::uint64_t _replayFrames = 0;  // frames still to be fed come from _record
    std::uint64_t _fed = 0;
    std::size_t _feedRun = 0;
    std::uint64_t _feedInRun = 0;
    std::size_t _nextInput = 0;
    std::int64_t _frame = -1;  // frames of the stage so far, 0 the first
    bool _replaying = false;
    bool _feeding = false;  // the engine's frame feed is this recorder's
    bool _over = false;
    bool _replayPending = false;
    bool _wrotePaused = false;
    bool _writeFailed = false;
    double _lastWrite = -1e9;  // wall-clock seconds
    // What the last written file would resume to: a battle that has not moved on since is not
    // written again.
    struct WrittenState {
        double Time = -1;
        std::size_t Sends = 0;
        bool Paused = false;
        int SpeedPercent = 0;
        bool operator==(const WrittenState&) const = default;
    };
    WrittenState _written;
};
