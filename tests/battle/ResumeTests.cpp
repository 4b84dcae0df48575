// A battle left mid-way and resumed plays on exactly as if it had never stopped, and the files
// that keep it can neither lose a level nor pay one twice.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/BattleRecorder.h"
#include "battle/GameManager.h"
#include "battle/GameSpeed.h"
#include "model/Level.h"
#include "platform/base/AtomicFile.h"
#include "platform/services/Device.h"
#include "platform/services/Services.h"
#include "scenes/GameplayScene.h"
#include "tests/fixtures/HeadlessWorld.h"
#include "tests/fixtures/UiDriver.h"

namespace {

namespace fs = std::filesystem;

// Plays the first stage with the bot in a seeded headless world and compares whole runs by their
// traces. PlayFirstStage returns the trace, copies of the suspended file after chosen frames and
// the recap; a test hands such a copy, as it is or altered, back to it in a new world. WatchReplay
// does the like for a finished replay, stepping display frames until BattleRecorder reports the
// playback checked. What to resume or watch travels through BattleRecorder's static Pending
// fields, so both helpers reset the statics first, then fill these fields, then build the scene.
struct Played {
    std::vector<std::string> Trace;
    // The suspended battle's file as it stood after the frames asked for.
    std::map<int, std::string> Suspended;
    bool Over = false;
    BattleRecap Recap;
};

// The recap's content, to compare two runs.
std::string Describe(const BattleRecap& r) {
    // One flat text, so that two recaps compare in a single check. A sample at 1 s with nodes 1, 1
    // and units 5, 7 becomes 1:1,1,5,7, and captures and sends follow as items closed by a
    // semicolon. Times are printed with the stream's default of six significant digits.
    std::ostringstream out;
    for (const auto& s : r.Samples) {
        out << s.Time << ':';
        for (int n : s.Nodes)
            out << n << ',';
        for (int u : s.Units)
            out << u << ',';
    }
    for (const auto& c : r.Captures)
        out << c.Time << '>' << c.Owner << ';';
    for (double t : r.Sends)
        out << t << ';';
    return out.str();
}

// Plays the first stage with the bot (resuming `resume` when given) until it is decided and
// a second longer, keeping the trace and the suspended battle's file after the `keep` frames.
Played PlayFirstStage(bl::test::HeadlessWorld& world, const std::vector<int>& keep = {},
                      const std::string& resume = {},
                      const std::function<void(int)>& beforeFrame = {}) {
    GameManager::ResetStatics();
    BattleRecorder::ResetStatics();
    bl::Engine& engine = world.GetEngine();
    world.GetBackend().SetWantsFrames(false);
    Played played;
    engine.Services().GetTrace().SetClock([&] {
        return std::pair{engine.Time().FrameCount(), engine.Time().TimeSinceStart()};
    });
    engine.Services().GetTrace().SetSink(
        [&](const std::string& line) { played.Trace.push_back(line); });
    if (!resume.empty()) {
        // The text goes to the place where a killed game would have left it and comes back through
        // the normal load, so parsing and its checks are part of the test.
        EXPECT_TRUE(bl::WriteFileAtomically(BattleRecorder::SuspendPath(engine), resume));
        BattleRecorder::PendingResume = BattleRecorder::LoadSuspended(engine);
        EXPECT_TRUE(BattleRecorder::PendingResume.has_value());
    }
    GameplayOptions options;
    options.PlayerBot = true;
    BuildGameplayScene(engine, options);
    world.Step();
    engine.FindObjectOfType<GameManager>()->OnStageOver.AddListener(
        [&](bool) { played.Over = true; });
    int after = 0;
    // Ends 60 frames after the decision, or after about 18000 frames, 300 s at 60 frames a second,
    // so a battle without an end fails on Over instead of hanging the tests.
    for (int frame = 1; frame < 60 * 300 && after < 60; ++frame) {
        // Called with the number of the frame about to be played, while the file below is read
        // after that frame: a pause set before frame 600 is in the copy kept for 600.
        if (beforeFrame) {
            beforeFrame(frame);
        }
        world.Step();
        after += played.Over ? 1 : 0;
        if (std::find(keep.begin(), keep.end(), frame) != keep.end()) {
            // No file, as after a decided stage, gives an empty text, which the tests take as
            // nothing saved.
            bl::FileRead read = bl::ReadFile(BattleRecorder::SuspendPath(engine));
            played.Suspended[frame] = read.Contents.value_or("");
        }
    }
    if (auto* recorder = engine.FindObjectOfType<BattleRecorder>()) {
        played.Recap = recorder->Recap();
    }
    return played;
}

TEST(Resume, ABattleResumedAfterAKillGivesTheSameTraceAsOneThatNeverStopped) {
    // Kill moments: just after the first write (a second in), mid-battle, and late in the stage.
    const std::vector<int> kills{70, 700, 1500, 2400};
    bl::test::HeadlessWorld whole(1.0 / 60, 7);
    Played reference = PlayFirstStage(whole, kills);
    ASSERT_TRUE(reference.Over);
    EXPECT_EQ(Level::Current(whole.GetEngine()), 1);
    EXPECT_FALSE(fs::exists(BattleRecorder::SuspendPath(whole.GetEngine())))
        << "a decided stage leaves nothing to resume";
    for (int kill : kills) {
        SCOPED_TRACE("killed after frame " + std::to_string(kill));
        // A frame the run did not reach has no entry; the map then makes an empty one and the
        // check on the next line stops the test.
        const std::string& file = reference.Suspended[kill];
        ASSERT_FALSE(file.empty());
        // Another seed: the resumed battle must not depend on how the program started.
        bl::test::HeadlessWorld resumed(1.0 / 60, 99);
        Played again = PlayFirstStage(resumed, {}, file);
        ASSERT_TRUE(again.Over);
        // The resumed run starts with an empty trace, so equality means its catch-up writes the
        // lines of the frames before the kill over again, in the same order, and then plays on.
        EXPECT_EQ(again.Trace, reference.Trace);
        EXPECT_EQ(Describe(again.Recap), Describe(reference.Recap)) << "the recap is whole";
        EXPECT_EQ(Level::Current(resumed.GetEngine()), 1) << "the level is won once";
    }
}

TEST(Resume, ABattleLeftPausedComesBackPausedBehindItsCardAndPlaysOnTheSame) {
    auto speedOf = [](bl::test::HeadlessWorld& w) {
        return w.GetEngine().FindObjectOfType<GameSpeed>();
    };
    // Paused before frame 600 (the pause card's MENU leaves from there), resumed 30 frames on.
    bl::test::HeadlessWorld whole(1.0 / 60, 7);
    Played reference = PlayFirstStage(whole, {600}, {}, [&](int frame) {
        if (frame == 600) {
            speedOf(whole)->SetPaused(true);
        } else if (frame == 630) {
            speedOf(whole)->SetPaused(false);
        }
    });
    ASSERT_TRUE(reference.Over);
    const std::string& file = reference.Suspended[600];
    ASSERT_NE(file.find("\"paused\":true"), std::string::npos) << "written as it paused";

    bl::test::HeadlessWorld resumed(1.0 / 60, 99);
    // Tells that frame 601 was reached. A failed ASSERT inside the callback leaves just the
    // callback, and the flag then stays false.
    bool checked = false;
    Played again = PlayFirstStage(resumed, {}, file, [&](int frame) {
        if (frame == 601) {
            GameSpeed* speed = speedOf(resumed);
            ASSERT_TRUE(speed);
            EXPECT_TRUE(speed->Paused());
            bl::GameObject* card = resumed.GetEngine().Find("PausePanel");
            EXPECT_TRUE(card && card->ActiveInHierarchy()) << "the pause card shows";
            checked = true;
        } else if (frame == 630) {
            // Released before the same frame number as in the whole run, so that the traces can be
            // compared.
            speedOf(resumed)->SetPaused(false);
        }
    });
    EXPECT_TRUE(checked);
    ASSERT_TRUE(again.Over);
    EXPECT_EQ(again.Trace, reference.Trace);
}

TEST(Resume, TheWonLevelIsStoredBeforeTheSuspendedBattleGoes) {
    bl::test::HeadlessWorld world(1.0 / 60, 7);
    Played played = PlayFirstStage(world, {600});
    ASSERT_TRUE(played.Over);
    // A kill between the two writes would leave the mid-battle file beside the stored level.
    {
        // A second world over the first one's data directory acts as the restarted program: it
        // knows what was written to disk and nothing else.
        bl::test::HeadlessWorld restarted(1.0 / 60, 3, world.DataDir());
        bl::Engine& engine = restarted.GetEngine();
        EXPECT_EQ(Level::Current(engine), 1) << "the won level reached the disk";
        ASSERT_TRUE(
            bl::WriteFileAtomically(BattleRecorder::SuspendPath(engine), played.Suspended[600]));
        EXPECT_FALSE(BattleRecorder::LoadSuspended(engine).has_value())
            << "a battle of a level already over is never played (nor paid) again";
        EXPECT_FALSE(fs::exists(BattleRecorder::SuspendPath(engine)));
        EXPECT_TRUE(engine.Services().Notices().HasPending());
    }
}

TEST(Resume, ACorruptOrOutdatedSuspendedBattleIsSetAsideWithANotice) {
    bl::test::HeadlessWorld source(1.0 / 60, 7);
    std::string good = PlayFirstStage(source, {300}).Suspended[300];
    ASSERT_FALSE(good.empty());
    std::string otherBuild = good;
    // The searched text is 9 characters long, so the offset lands on the first character of the
    // build's name and changes that one alone. The record still parses but no longer names this
    // build.
    otherBuild.replace(otherBuild.find("\"build\":\"") + 9, 1, "x");
    std::string oneFrameLess = good;
    // The offset of 12 skips the key and its colon, and the first digit of the number becomes 9.
    // The record stays well formed, so the load accepts it and the difference comes out when the
    // catch-up ends at another time.
    oneFrameLess.replace(oneFrameLess.find("\"timeAfter\":") + 12, 1, "9");
    // The same record with one number out of all bounds.
    const auto with = [&](const std::string& field, const std::string& value) {
        // Finds the start of the value by skipping the name, its two quotes and the colon, which
        // makes the 3. In "level":0, the value runs up to the comma, and 0 is replaced by 1e300.
        std::string text = good;
        const std::size_t at = text.find("\"" + field + "\":") + field.size() + 3;
        // The end depends on the kind of value: frames is a list of lists and ends with its double
        // bracket, random is a flat list and ends with one, and a plain number ends at the next
        // comma or brace.
        const std::size_t end = field == "frames"   ? text.find("]]", at) + 2
                                : field == "random" ? text.find(']', at) + 1
                                                    : text.find_first_of(",}", at);
        return text.replace(at, end - at, value);
    };
    struct Case {
        const char* name;
        std::string text;
        const char* tag;
    };
    for (const Case& c : std::vector<Case>{
             {"not JSON", "{\"format\":1,", "corrupt"},
             {"a missing field", "{\"format\":1}", "corrupt"},
             {"another build", otherBuild, "outdated"},
             {"truncated", good.substr(0, good.size() / 2), "corrupt"},
             // Played, these would hold the battle in its catch-up for ever.
             {"frames without end", with("frames", "[[16667,1,1e15]]"), "corrupt"},
             {"a whole count without end", with("frames", "[[16667,1,1000000000000000]]"),
              "corrupt"},
             {"a frame a year long", with("frames", "[[31536000000000,1,60]]"), "corrupt"},
             {"a level beyond an int", with("level", "1e300"), "corrupt"},
             {"a clock beyond a double", with("time", "1e400"), "corrupt"},
             {"a clock of no number", with("realtime", "-1"), "corrupt"},
             {"a generator word beyond any whole number", with("random", "[1e300,1,2,3]"),
              "corrupt"}}) {
        SCOPED_TRACE(c.name);
        bl::test::HeadlessWorld world(1.0 / 60, 7);
        bl::Engine& engine = world.GetEngine();
        const fs::path path = BattleRecorder::SuspendPath(engine);
        ASSERT_TRUE(bl::WriteFileAtomically(path, c.text));
        // A game killed while it wrote the battle left its temporary file.
        const fs::path stale = path.string() + ".tmp-Ab12Cd";
        // The leftover holds a complete record, yet it must be deleted and not picked up in place
        // of the broken file.
        std::ofstream(stale) << good;
        EXPECT_FALSE(BattleRecorder::LoadSuspended(engine).has_value());
        EXPECT_FALSE(fs::exists(path));
        EXPECT_FALSE(fs::exists(stale));
        // The file is kept under a new name that tells the reason, corrupt or outdated, and
        // carries a number, which is 1 in this new data directory.
        EXPECT_TRUE(fs::exists(path.string() + "." + c.tag + "-1"));
        EXPECT_TRUE(engine.Services().Notices().HasPending());
    }
    // A file that parses but does not arrive where it says the battle was: the stage starts
    // anew instead of playing a battle the player never had.
    bl::test::HeadlessWorld world(1.0 / 60, 7);
    Played played = PlayFirstStage(world, {}, oneFrameLess);
    EXPECT_TRUE(
        fs::exists(BattleRecorder::SuspendPath(world.GetEngine()).string() + ".outdated-1"));
    EXPECT_TRUE(played.Over) << "the new stage is played to its end";
}

TEST(Resume, AResumeThatPartsFromItsRecordStartsTheStageAnewWithNoFeedOfTheOldScene) {
    bl::test::HeadlessWorld source(1.0 / 60, 7);
    std::string parted = PlayFirstStage(source, {300}).Suspended[300];
    ASSERT_FALSE(parted.empty());
    parted.replace(parted.find("\"timeAfter\":") + 12, 1, "9");

    bl::test::HeadlessWorld world(1.0 / 60, 7);
    bl::Engine& engine = world.GetEngine();
    GameplayOptions options;
    options.PlayerBot = true;
    RegisterGameplayScene(engine, options);
    const fs::path setAside = BattleRecorder::SuspendPath(engine).string() + ".outdated-1";
    bool restarted = false;
    bool feedLeft = false;
    PlayFirstStage(world, {}, parted, [&](int) {
        // The first frame after the scene of the failed resume is gone: the frames it fed
        // went with it.
        if (!restarted && fs::exists(setAside)) {
            restarted = true;
            feedLeft = engine.HasFrameFeed();
        }
    });
    // feedLeft starts as false, so without this check the next one would pass even if no restart
    // had happened.
    ASSERT_TRUE(restarted);
    EXPECT_FALSE(feedLeft) << "the engine would call into the destroyed recorder";
    EXPECT_EQ(Level::Current(engine), 1) << "the stage started anew is played to its win";
}

TEST(Recap, AWonStagesRecapFollowsTheBattleToItsEnd) {
    bl::test::HeadlessWorld world(1.0 / 60, 7);
    Played played = PlayFirstStage(world);
    ASSERT_TRUE(played.Over);
    const BattleRecap& recap = played.Recap;
    // Nodes and Units of a sample are indexed like Teams, so index 0 is the player and the later
    // ones are the enemies. At least two teams are needed for the enemy sum below to mean
    // anything.
    ASSERT_GE(recap.Teams.size(), 2u);
    EXPECT_EQ(recap.Teams.front(), 0) << "the player first";
    ASSERT_GT(recap.Samples.size(), 20u);
    for (std::size_t i = 1; i < recap.Samples.size(); ++i) {
        EXPECT_GE(recap.Samples[i].Time, recap.Samples[i - 1].Time);
    }
    const auto& first = recap.Samples.front();
    const auto& last = recap.Samples.back();
    EXPECT_EQ(first.Nodes[0], 1) << "one start node";
    EXPECT_GT(first.Units[0], 0);
    int enemyNodes = 0;
    for (std::size_t t = 1; t < recap.Teams.size(); ++t) {
        enemyNodes += last.Nodes[t];
    }
    EXPECT_EQ(enemyNodes, 0) << "the last sample is the won stage";
    EXPECT_DOUBLE_EQ(recap.Duration, last.Time);
    long captures = std::count_if(played.Trace.begin(), played.Trace.end(), [](const auto& l) {
        return l.find("\"event\":\"capture\"") != std::string::npos;
    });
    EXPECT_EQ(static_cast<long>(recap.Captures.size()), captures);
    EXPECT_FALSE(recap.Sends.empty());
}

TEST(Replays, ADecidedStageKeepsItsReplayAndOnlyTheNewestTwentyStay) {
    bl::test::HeadlessWorld world(1.0 / 60, 7);
    const fs::path dir = BattleRecorder::ReplayDir(world.GetEngine());
    fs::create_directories(dir);
    for (int i = 1; i <= 25; ++i) {
        char name[32];
        // Six digits with leading zeros make the order of the names the order of the numbers,
        // which the sorted checks below rely on.
        std::snprintf(name, sizeof name, "replay-%06d.json", i);
        std::ofstream(dir / name) << "{}";
    }
    std::ofstream(dir / "notes.txt") << "not a replay";
    Played played = PlayFirstStage(world);
    ASSERT_TRUE(played.Over);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // The stage just played adds number 26. Keeping the newest twenty of 26 leaves 7 to 26, and
    // the text file makes 21 names.
    ASSERT_EQ(names.size(), BattleRecorder::c_kept_replays + 1);
    // The letter n sorts before r, so the text file comes first and the oldest replay has index 1.
    EXPECT_EQ(names.front(), "notes.txt") << "other files are left alone";
    EXPECT_EQ(names[1], "replay-000007.json") << "the oldest went";
    EXPECT_EQ(names.back(), "replay-000026.json");
    bl::FileRead newest = bl::ReadFile(dir / names.back());
    std::string error;
    bool outdated = false;
    auto record = BattleRecord::Parse(newest.Contents.value_or(""),
                                      std::string(bl::Device::AppVersion()), error, outdated);
    ASSERT_TRUE(record) << error;
    EXPECT_EQ(record->Result, "win");
}

// A replay watched in the window: the display's frames are counted until the playback has been
// checked, with the watcher's keys pressed before chosen display frames.
struct Watched {
    int DisplayFrames = 0;
    BattleRecorder::Playback Ending = BattleRecorder::Playback::None;
    std::vector<std::string> Trace;
    bool HeldStill = true;  // the battle's clock stood still while the replay was paused
    bool CardShown = false;
};

// Keys are pressed before the display frame they are listed under, steer runs before that frame
// too, and the loop stops when the playback is found matched or mismatched. With a record that
// does not parse, or after about 60000 frames without a verdict, the caller gets what was gathered
// so far, with Ending telling that no match was reached.
Watched WatchReplay(const std::string& replay, bool paced, const std::map<int, bl::Key>& keys = {},
                    const std::function<void(bl::test::HeadlessWorld&, int)>& steer = {}) {
    bl::test::HeadlessWorld world(1.0 / 60, 99);
    GameManager::ResetStatics();
    BattleRecorder::ResetStatics();
    bl::Engine& engine = world.GetEngine();
    world.GetBackend().SetWantsFrames(false);
    Watched watched;
    engine.Services().GetTrace().SetClock([&] {
        return std::pair{engine.Time().FrameCount(), engine.Time().TimeSinceStart()};
    });
    engine.Services().GetTrace().SetSink(
        [&](const std::string& line) { watched.Trace.push_back(line); });
    std::string error;
    bool outdated = false;
    auto record =
        BattleRecord::Parse(replay, std::string(bl::Device::AppVersion()), error, outdated);
    // EXPECT and a return by hand, because an ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_TRUE(record) << error;
    if (!record) {
        return watched;
    }
    Level::SetCurrent(engine, record->Level);
    BattleRecorder::PendingResume = std::move(*record);
    BattleRecorder::PendingIsReplay = true;
    GameplayOptions options;
    options.WatchAtRecordedPace = paced;
    RegisterGameplayScene(engine, options);  // for the pause card's RETRY
    BuildGameplayScene(engine, options);
    bool paused = false;
    std::uint64_t pausedAt = 0;
    for (int frame = 1; frame < 60 * 1000; ++frame) {
        if (auto key = keys.find(frame); key != keys.end()) {
            // Down and up go into the same frame, one full press, so the next listed key counts as
            // new.
            world.GetBackend().QueueKeyDown(key->second);
            world.GetBackend().QueueKeyUp(key->second);
        }
        if (steer) {
            steer(world, frame);
        }
        world.Step();
        ++watched.DisplayFrames;
        // Looked up anew in each frame, because RETRY replaces the scene and its GameSpeed with
        // it.
        GameSpeed* speed = engine.FindObjectOfType<GameSpeed>();
        if (speed && speed->Paused() != paused) {
            paused = speed->Paused();
            // The frame count at the moment the pause is seen; as long as the pause lasts, the
            // count must not move. Both results are latched: one moving frame spoils HeldStill and
            // one sight of the card sets CardShown.
            pausedAt = engine.Time().FrameCount();
        } else if (paused) {
            watched.HeldStill = watched.HeldStill && engine.Time().FrameCount() == pausedAt;
            bl::GameObject* card = engine.Find("PausePanel");
            watched.CardShown = watched.CardShown || (card && card->ActiveInHierarchy());
        }
        watched.Ending = BattleRecorder::LastPlayback;
        if (watched.Ending == BattleRecorder::Playback::Matched ||
            watched.Ending == BattleRecorder::Playback::Mismatched) {
            break;
        }
    }
    return watched;
}

TEST(Replays, AWatchedReplayPlaysAtTheRecordedPaceWithPauseAndTheSpeedSteps) {
    bl::test::HeadlessWorld world(1.0 / 60, 7);
    Played played = PlayFirstStage(world);
    ASSERT_TRUE(played.Over);
    std::string replay;
    // A new data directory holds the one replay just played, so it does not matter that the loop
    // keeps the last entry.
    for (const auto& entry : fs::directory_iterator(BattleRecorder::ReplayDir(world.GetEngine()))) {
        replay = bl::ReadFile(entry.path()).Contents.value_or("");
    }
    std::string error;
    bool outdated = false;
    auto record =
        BattleRecord::Parse(replay, std::string(bl::Device::AppVersion()), error, outdated);
    ASSERT_TRUE(record) << error;
    // Recorded and shown at 60 frames a second: at normal pace, one recorded frame a display frame.
    const auto recorded = static_cast<double>(record->FrameCount());
    ASSERT_GT(recorded, 1200) << "a stage long enough to tell the paces apart";

    const Watched fast = WatchReplay(replay, false);
    EXPECT_EQ(fast.Ending, BattleRecorder::Playback::Matched);
    EXPECT_LE(fast.DisplayFrames, recorded + 2) << "headless plays one recorded frame a frame";

    constexpr int c_pause_frames = 300;
    struct Case {
        const char* name;
        std::map<int, bl::Key> keys;
        double displayFrames;  // expected, for the recorded frames
    };
    // F steps the speed from 1 to 2, 3 and then 0.5. Frames up to the last press count as one
    // each, and the rest is divided by the speed: for 2000 recorded frames, x2 from frame 10 takes
    // 10 + 1990 / 2 = 1005 display frames, x3 takes 11 + 1989 / 3 = 674 and x0.5 takes 12 + 1988 *
    // 2 = 3988. A pause adds its 300 frames.
    for (const Case& c : std::vector<Case>{
             {"normal speed", {}, recorded},
             {"x2", {{10, bl::Key::F}}, 10 + (recorded - 10) / 2},
             {"x3", {{10, bl::Key::F}, {11, bl::Key::F}}, 11 + (recorded - 11) / 3},
             {"x0.5",
              {{10, bl::Key::F}, {11, bl::Key::F}, {12, bl::Key::F}},
              12 + (recorded - 12) * 2},
             {"paused a while",
              {{600, bl::Key::P}, {600 + c_pause_frames, bl::Key::Space}},
              recorded + c_pause_frames},
         }) {
        SCOPED_TRACE(c.name);
        const Watched watched = WatchReplay(replay, true, c.keys);
        EXPECT_EQ(watched.Ending, BattleRecorder::Playback::Matched)
            << "the recorded battle is played, whatever the pace";
        EXPECT_EQ(watched.Trace, fast.Trace) << "the same battle, frame for frame";
        // Two percent and five frames of slack, 45 frames for a replay of 2000, cover the few
        // frames played at the speeds in between.
        EXPECT_NEAR(watched.DisplayFrames, c.displayFrames, recorded * 0.02 + 5);
        EXPECT_TRUE(watched.HeldStill) << "a paused replay holds the battle";
        EXPECT_EQ(watched.CardShown, c.name == std::string("paused a while"));
    }
}

// RETRY on the pause card of a watched replay watches it again from its start, still a replay
// at the recorded pace: it arrives where the recording did, as the first watching would have.
TEST(Replays, RetryOnAWatchedReplaysPauseCardWatchesItAgainFromItsStart) {
    bl::test::HeadlessWorld world(1.0 / 60, 7);
    ASSERT_TRUE(PlayFirstStage(world).Over);
    std::string replay;
    for (const auto& entry : fs::directory_iterator(BattleRecorder::ReplayDir(world.GetEngine()))) {
        replay = bl::ReadFile(entry.path()).Contents.value_or("");
    }
    const Watched once = WatchReplay(replay, true);
    bool retried = false;
    int retriedAt = 0;
    const Watched again =
        WatchReplay(replay, true, {{300, bl::Key::P}}, [&](bl::test::HeadlessWorld& w, int frame) {
            if (frame == 320) {
                retried = bl::test::ClickButton(w, "PauseRetry");
                retriedAt = frame;
            }
        });
    ASSERT_TRUE(retried);
    EXPECT_EQ(again.Ending, BattleRecorder::Playback::Matched);
    // Counted from the click, a full watching must follow. A replay of 2000 frames that merely
    // went on from frame 300 would need about 1700 more and fail.
    EXPECT_NEAR(again.DisplayFrames - retriedAt, once.DisplayFrames, once.DisplayFrames * 0.02 + 10)
        << "the whole replay again, at its pace";
}

}  // namespace
