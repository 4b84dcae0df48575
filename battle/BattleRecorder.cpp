#include "battle/BattleRecorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "battle/GameManager.h"
#include "battle/GameSpeed.h"
#include "battle/Node.h"
#include "battle/PlayerControl.h"
#include "battle/TutorialArrow.h"
#include "battle/Unit.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "platform/base/AtomicFile.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/Wiring.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "platform/store/PlayerPrefs.h"

namespace {
// The suspended battle is rewritten at most this often (wall-clock seconds).
constexpr double c_write_interval = 1.0;

// Takes a file that cannot be resumed out of the way: the log gets the technical reason `why`, the
// player the text in `notice`. A failed move is only logged, so the notice is posted either way.
void SetAside(bl::Engine& engine, const std::filesystem::path& path, std::string_view tag,
              const std::string& why, const std::string& notice) {
    std::string error;
    auto moved = bl::MoveAside(path, tag, &error);
    engine.Log().Warning(path.filename().string() + ": " + why + "; " +
                         (moved ? "kept as " + moved->filename().string() : "not moved: " + error));
    engine.Services().Notices().Post(notice);
}
}  // namespace

std::filesystem::path BattleRecorder::SuspendPath(bl::Engine& engine) {
    return engine.Services().DataDir() / "suspended_battle.json";
}

std::filesystem::path BattleRecorder::ReplayDir(bl::Engine& engine) {
    return engine.Services().DataDir() / "replays";
}

std::optional<BattleRecord> BattleRecorder::LoadSuspended(bl::Engine& engine) {
    const std::filesystem::path path = SuspendPath(engine);
    // A game killed while it wrote the battle leaves its temporary file, as the stores do.
    bl::RemoveStaleTempFiles(path);
    bl::FileRead read = bl::ReadFile(path);
    if (read.Missing) {
        return std::nullopt;
    }
    const std::string notice = "The battle left unfinished could not be resumed; play it anew.";
    if (!read.Contents) {
        SetAside(engine, path, "corrupt", read.TooLarge ? "too large" : read.Error, notice);
        return std::nullopt;
    }
    std::string error;
    bool outdated = false;
    auto record =
        BattleRecord::Parse(*read.Contents, std::string(bl::Device::AppVersion()), error, outdated);
    if (!record) {
        SetAside(engine, path, outdated ? "outdated" : "corrupt", error, notice);
        return std::nullopt;
    }
    if (!record->Result.empty() || record->Level != Level::Current(engine)) {
        // The stage ended (the won level is stored) before the file could go.
        SetAside(engine, path, "finished",
                 "level " + std::to_string(record->Level + 1) + " is already over", notice);
        return std::nullopt;
    }
    return record;
}

bool BattleRecorder::WatchAgain() {
    BattleRecorder* recorder = _instance.Get();
    if (!recorder || !recorder->_watched) {
        return false;
    }
    PendingResume = *recorder->_watched;
    PendingIsReplay = true;
    return true;
}

void BattleRecorder::NoteTutorialDone(bl::Engine& engine) {
    BattleRecorder* recorder = _instance.Get();
    // During playback the mark is already in the record and would be doubled. Before the first
    // Update _frame is -1 and there is no frame to tie it to.
    if (!recorder || recorder->_replaying || recorder->_frame < 0) {
        return;
    }
    RecordedSend mark;
    mark.Frame = static_cast<std::uint64_t>(recorder->_frame);
    mark.InRoutine = engine.Scheduler().InRoutine();
    mark.TutorialDone = true;
    recorder->_record.Sends.push_back(mark);
}

void BattleRecorder::Awake() {
    _instance = bl::Handle<BattleRecorder>(this);
    bl::Engine& engine = GetEngine();
    if (Resume) {
        _record = std::move(*Resume);
        Resume.reset();
        _replaying = true;
        _replayFrames = _record.FrameCount();
        if (WatchOnly) {
            LastPlayback = Playback::Playing;
            _watched = _record;
        }
        // The stage starts as it started then: same clock, same generator, same stage.
        engine.RestoreClock(_record.Clock);
        engine.Random().SetState(_record.Random);
        Keys::TutorFinish.Write(engine, _record.TutorFinished);
        if (Manager) {
            Manager->ForcedChoice = StageChoice{_record.Stage, _record.Row};
        }
        _feeding = true;
        engine.SetFrameFeed([this]() -> std::optional<bl::FedFrame> {
            if (_fed >= _replayFrames || _feedRun >= _record.Frames.size()) {
                _feeding = false;  // the engine drops the feed
                return std::nullopt;
            }
            const RecordedFrame& run = _record.Frames[_feedRun];
            if (++_feedInRun >= run.Count) {
                ++_feedRun;
                _feedInRun = 0;
            }
            ++_fed;
            return bl::FedFrame{run.Micros, run.TimeScale};
        });
        return;
    }
    _record.Build = std::string(bl::Device::AppVersion());
    _record.Level = Level::Current(engine);
    _record.TutorFinished = Keys::TutorFinish.Read(engine);
    _record.StartUnitCount = Keys::Upgrade("StartUnit").Read(engine);
    _record.ProductionCount = Keys::Upgrade("Production").Read(engine);
    _record.Random = engine.Random().State();
    _record.Clock = engine.SaveClock();
}

void BattleRecorder::Start() {
    bl::Engine& engine = GetEngine();
    // Not recorded when built without them.
    if (!bl::Wired(*this, "BattleRecorder",
                   {{"its stage manager (Manager)", static_cast<bool>(Manager)},
                    {"its speed control (Speed)", static_cast<bool>(Speed)},
                    {"its player control (Control)", static_cast<bool>(Control)}})) {
        return;
    }
    if (WatchOnly) {
        _over = true;  // a replay to watch writes nothing
    } else if (!_replaying) {
        _record.Stage = Manager->StageIndex();
        _record.Row = Manager->BalanceIndex();
        // The first write waits a wall second too: a battle left sooner has nothing to resume
        // that a new one would not give, and a fast headless stage is then never written at all.
        _lastWrite = engine.Services().WallSeconds();
        // A new battle of the level replaces whatever was left of an earlier one.
        if (engine.Services().MayWriteProgress()) {
            std::error_code ignored;
            std::filesystem::remove(SuspendPath(engine), ignored);
        }
    } else if (Control) {
        Control->SetEnabled(false);
    }
    if (_replaying && Speed) {
        Speed->SetLocked(true);
        if (WatchOnly && WatchAtRecordedPace) {
            Speed->WatchReplay();
        }
    }
    for (std::size_t i = 0; i < Manager->Nodes.size(); ++i) {
        Node* node = Manager->Nodes[i];
        node->OnSend.AddListener(*this, [this, i](INode& to) { OnSend(static_cast<int>(i), to); });
        node->OnFractionChange.AddListener(*this, [this](int owner) {
            _recap.Captures.push_back({StageTime(), owner});
        });
        int fraction = node->Fraction();
        if (fraction >= 0 &&
            std::find(_recap.Teams.begin(), _recap.Teams.end(), fraction) == _recap.Teams.end()) {
            _recap.Teams.push_back(fraction);
        }
    }
    std::sort(_recap.Teams.begin(), _recap.Teams.end());
    Manager->OnStageOver.AddListener(*this, [this](bool won) { StageOver(won); });
    StartCoroutine(RoutinePass());
}

// Linear search by address; -1 when the node is not in the manager's list, which OnSend takes as a
// send to ignore.
int BattleRecorder::IndexOf(const INode& node) const {
    for (std::size_t i = 0; i < Manager->Nodes.size(); ++i) {
        if (Manager->Nodes[i] == &node) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Only sends from nodes the player holds are kept, as the other sides' sends come about again by
// themselves in a deterministic playback. The recap counts repeated sends too, while the record
// does not, since they are already in it.
void BattleRecorder::OnSend(int from, INode& to) {
    const Node* source = Manager->Nodes[static_cast<std::size_t>(from)];
    int target = IndexOf(to);
    if (source->Fraction() != c_player_fraction || target < 0) {
        return;
    }
    if (!Manager->IsStageEnd()) {
        _recap.Sends.push_back(StageTime());
    }
    if (_replaying || _over || _frame < 0) {
        return;
    }
    _record.Sends.push_back({static_cast<std::uint64_t>(_frame),
                             GetEngine().Scheduler().InRoutine(), from, target, false});
}

// Called twice per frame, once for each value of `inRoutine`. Sends of earlier frames are passed
// for good, but _nextInput stays at this frame's first send, because the other pass still has to
// find its own among them.
void BattleRecorder::PlayInputs(bool inRoutine) {
    bl::Engine& engine = GetEngine();
    const auto frame = static_cast<std::uint64_t>(_frame);
    while (_nextInput < _record.Sends.size() && _record.Sends[_nextInput].Frame < frame) {
        ++_nextInput;
    }
    for (std::size_t i = _nextInput; i < _record.Sends.size() && _record.Sends[i].Frame == frame;
         ++i) {
        const RecordedSend& s = _record.Sends[i];
        if (s.InRoutine != inRoutine) {
            continue;
        }
        // Must come before the node check: a mark has From and To at 0 and would otherwise be
        // played as a send from node 0 to itself.
        if (s.TutorialDone) {
            Keys::TutorFinish.Write(engine, true);
            if (auto* hand = engine.FindObjectOfType<TutorialArrow>()) {
                hand->GetGameObject().SetActive(false);
            }
            continue;
        }
        const auto count = static_cast<int>(Manager->Nodes.size());
        if (s.From >= count || s.To >= count) {
            GetLog().Warning("suspended battle: a send between nodes this stage does not have");
            continue;
        }
        Manager->Nodes[static_cast<std::size_t>(s.From)]->SendUnitsTo(
            *Manager->Nodes[static_cast<std::size_t>(s.To)]);
    }
}

// The wait comes first because PlayInputs needs _frame at 0 or more: -1 cast to unsigned lies
// beyond every recorded frame, and all sends would be skipped.
bl::Routine BattleRecorder::RoutinePass() {
    for (;;) {
        co_await bl::NextFrame{};
        if (_replaying) {
            PlayInputs(true);
        }
    }
}

double BattleRecorder::StageTime() const {
    return GetTime().TimeSinceStart() - _record.Clock.Frame.time;
}

// Nodes has one entry more than Teams, for nodes whose holder is not a team. With Teams {0, 2}, a
// node of fraction 2 holding 7 units and one unit of 2 in flight give Nodes {0, 1, 0} and Units
// {0, 8}.
void BattleRecorder::SampleRecap() {
    BattleRecap::Sample sample;
    sample.Time = StageTime();
    sample.Nodes.assign(_recap.Teams.size() + 1, 0);
    sample.Units.assign(_recap.Teams.size(), 0);
    auto team = [&](int fraction) -> std::ptrdiff_t {
        auto at = std::find(_recap.Teams.begin(), _recap.Teams.end(), fraction);
        return at == _recap.Teams.end() ? -1 : at - _recap.Teams.begin();
    };
    for (const Node* node : Manager->Nodes) {
        std::ptrdiff_t i = team(node->Fraction());
        if (i < 0) {
            ++sample.Nodes.back();
            continue;
        }
        ++sample.Nodes[static_cast<std::size_t>(i)];
        sample.Units[static_cast<std::size_t>(i)] += node->UnitCount();
    }
    for (const Unit* unit : GetEngine().FindObjectsOfType<Unit>()) {
        // A unit without a target is not in flight and does not count.
        if (std::ptrdiff_t i = team(unit->Fraction()); i >= 0 && unit->Target()) {
            ++sample.Units[static_cast<std::size_t>(i)];
        }
    }
    _recap.Samples.push_back(std::move(sample));
    _recap.Duration = _recap.Samples.back().Time;
}

void BattleRecorder::Update() {
    ++_frame;
    bl::Time& time = GetTime();
    if (!Manager->IsStageEnd() && StageTime() + 1e-9 >= _nextSample) {
        SampleRecap();
        _nextSample += c_recap_interval;
    }
    if (_replaying) {
        PlayInputs(false);
        if (static_cast<std::uint64_t>(_frame) + 1 >= _replayFrames) {
            FinishReplay();
        }
        return;
    }
    _record.AddFrame(std::llround(time.UnscaledDeltaTime() * 1e6), time.FrameTimeScale());
    if (_over) {
        if (_replayPending) {
            // Kept at this point of the frame, so that a playback of it ends with the frame in
            // which the stage was decided and checks the same snapshot.
            _replayPending = false;
            TakeSnapshot();
            SaveReplay();
        }
        return;
    }
    // The snapshot is always of this point of the frame, the one a playback checks at.
    TakeSnapshot();
    bool paused = Speed && Speed->Paused();
    if (!paused) {
        _wrotePaused = false;
    }
    // Paced by the wall clock, not the frame clock: a headless run plays far faster than real
    // time, and a second of the player's time is what a kill may cost. A battle that stands
    // still (paused, or the same frame again) is not rewritten.
    const double now = GetEngine().Services().WallSeconds();
    const WrittenState state{_record.TimeAfter, _record.Sends.size(), _record.Paused,
                             _record.SpeedPercent};
    const bool due = now - _lastWrite >= c_write_interval && state != _written;
    if (due || (paused && !_wrotePaused) || GetEngine().QuitRequested()) {
        _lastWrite = now;
        _wrotePaused = paused;
        _written = state;
        WriteSuspended();
    }
}

// Nodes are stored in the manager's order, which the comparison in FinishReplay relies on.
void BattleRecorder::TakeSnapshot() {
    _record.Nodes.clear();
    for (const Node* node : Manager->Nodes) {
        _record.Nodes.push_back({node->Fraction(), node->UnitCount()});
    }
    _record.RandomAfter = GetRandom().State();
    _record.TimeAfter = GetTime().TimeSinceStart();
    _record.Paused = Speed && Speed->Paused();
    _record.SpeedPercent = Speed ? Speed->Percent() : GameSpeed::c_normal;
}

void BattleRecorder::WriteSuspended() {
    if (!GetEngine().Services().MayWriteProgress()) {
        return;
    }
    bl::FileWrite written = bl::WriteFileAtomically(SuspendPath(GetEngine()), _record.ToJson());
    if (!written && !_writeFailed) {
        _writeFailed = true;
        GetLog().Warning("the battle cannot be kept for resuming: " + written.Error);
    } else if (written) {
        _writeFailed = false;
    }
}

void BattleRecorder::FinishReplay() {
    _replaying = false;
    if (Speed) {
        Speed->StopWatching();
    }
    bl::Engine& engine = GetEngine();
    std::vector<NodeSnapshot> recorded = std::move(_record.Nodes);
    auto randomAfter = _record.RandomAfter;
    double timeAfter = _record.TimeAfter;
    const bool paused = _record.Paused;
    const int speed = _record.SpeedPercent;
    TakeSnapshot();
    const bool matched = _record.Nodes == recorded && _record.RandomAfter == randomAfter &&
                         _record.TimeAfter == timeAfter;
    if (WatchOnly) {
        LastPlayback = matched ? Playback::Matched : Playback::Mismatched;
        if (!matched) {
            GetLog().Error("this replay was recorded by a build that plays differently (" +
                           _record.Build + "); it does not match this build and stops here");
            engine.Services().Notices().Post(
                "This replay was recorded by an older build and no longer matches.");
            if (Speed) {
                Speed->SetLocked(false);
                Speed->SetPaused(true);
                Speed->SetLocked(true);
            }
        }
        return;
    }
    if (!matched) {
        // Another build plays the recorded frames differently: rather than a battle the player
        // never had, the stage starts anew.
        SetAside(engine, SuspendPath(engine), "outdated",
                 "this build does not arrive where the recorded battle was left",
                 "The battle left unfinished could not be resumed; play it anew.");
        _over = true;
        if (RestartStage) {
            RestartStage();
        }
        return;
    }
    if (Speed) {
        Speed->SetLocked(false);
        Speed->RestoreState(speed, paused);
    }
    if (Control && !(Speed && Speed->Paused())) {
        Control->SetEnabled(true);
    }
    GetLog().Info("battle resumed at " +
                  std::to_string(_record.TimeAfter - _record.Clock.Frame.time) + " s");
}

void BattleRecorder::StageOver(bool won) {
    SampleRecap();
    if (_over || _replaying) {
        return;
    }
    _over = true;
    _record.Result = won ? "win" : "lose";
    bl::Engine& engine = GetEngine();
    // The won level is on disk before the suspended battle goes: a kill in between leaves a
    // file that names a level already over, which is set aside, never played again.
    engine.Services().Prefs().Save();
    if (engine.Services().MayWriteProgress()) {
        std::error_code ignored;
        std::filesystem::remove(SuspendPath(engine), ignored);
    }
    _replayPending = true;
}

// Finds the highest number in use, writes the record under the next one and only then removes old
// replays, so a failed write costs none of them. A folder that cannot be listed counts as empty,
// and the numbering starts at 1.
void BattleRecorder::SaveReplay() {
    bl::Engine& engine = GetEngine();
    const std::filesystem::path dir = ReplayDir(engine);
    std::error_code error;
    // Replays are numbered in order of play; the oldest go past the kept number.
    std::vector<std::pair<long long, std::filesystem::path>> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        // 18 characters are the 7 of "replay-", 6 digits and the 5 of ".json". Where those six do
        // not start with a number, stoll throws and the file is left alone.
        if (name.size() == 18 && name.starts_with("replay-") && name.ends_with(".json")) {
            try {
                kept.emplace_back(std::stoll(name.substr(7, 6)), entry.path());
            } catch (const std::exception&) {
            }
        }
    }
    std::sort(kept.begin(), kept.end());
    long long next = kept.empty() ? 1 : kept.back().first + 1;
    if (next > 999999) {
        next = 1;
    }
    char name[40];
    std::snprintf(name, sizeof name, "replay-%06lld.json", next);
    bl::FileWrite written = bl::WriteFileAtomically(dir / name, _record.ToJson());
    if (!written) {
        GetLog().Warning("the stage's replay cannot be kept: " + written.Error);
        return;
    }
    kept.emplace_back(next, dir / name);
    // With 21 replays only the first goes, with 20 or fewer none. Adding on the left avoids an
    // unsigned subtraction that would wrap for a short list.
    for (std::size_t i = 0; i + c_kept_replays < kept.size(); ++i) {
        std::filesystem::remove(kept[i].second, error);
    }
}

void BattleRecorder::OnDestroy() {
    if (_instance.Get() == this) {
        _instance.Reset();
    }
    // The feed calls into this recorder: it goes with it, whether the playback is still under
    // way or has just ended (a resume that parted from its record restarts the stage while
    // the last recorded frame is still being fed).
    if (_feeding) {
        _feeding = false;
        GetEngine().SetFrameFeed({});
    }
}
