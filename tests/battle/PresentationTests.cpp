// The battle as the player sees, hears and feels it, through the running battle scene: the
// progress bar, the node counts, the camera intro, the tutorial hand, the node voices, the
// music switch, the banner-strip camera, the frame rate, the F1 win key, the single-drag control
// with its highlight, capture haptics and the skin features' seed.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <set>

#include "ads/AdsWork.h"
#include "battle/BallSounder.h"
#include "battle/CamIn.h"
#include "battle/ControlBannerAdSceenSize.h"
#include "battle/ControlSystem.h"
#include "battle/FPSUnlock.h"
#include "battle/GameManager.h"
#include "battle/MissedArrow.h"
#include "battle/MouseCircle.h"
#include "battle/Node.h"
#include "battle/Pointing.h"
#include "battle/PoolUnits.h"
#include "battle/ProgressBar.h"
#include "battle/TutorialArrow.h"
#include "battle/UnitCountShower.h"
#include "economy/FormatNumber.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Haptics.h"
#include "platform/services/Services.h"
#include "platform/ui/Image.h"
#include "scenes/GameplayScene.h"
#include "scenes/Soundtrack.h"
#include "skins/FractionComplect.h"
#include "skins/SkinElement.h"
#include "skins/SkinSystem.h"
#include "tests/ads/AdsFixture.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace {

// Builds the real gameplay scene in a headless world, drives it by stepping frames and by queued
// keys and pointer events, and reads the outcome back from component fields, recorded sounds,
// haptics and the log. Battle does the common part: stores first, then the scene, then one frame,
// then the manager is looked up. SingleDrag and BannerOn wrap a Battle with their own settings.
// GameManager and AdsWork keep static state that outlives a world, so tests that play several
// battles in one body reset it between them.
std::filesystem::path Stages(const char* name) {
    return std::filesystem::path(BLOBLANDS_TEST_FIXTURES) / "battle" / name;
}

// The battle scene on a fixture stage, built into `world` after `before` has set the stores.
struct Battle {
    // `battleFile`: the battle settings; empty: the shipped ones.
    explicit Battle(bl::test::HeadlessWorld& world, const char* stages = "square", int level = 1,
                    const std::function<void(bl::Engine&)>& before = {},
                    const std::filesystem::path& battleFile = {})
        : world(world) {
        bl::Engine& engine = world.GetEngine();
        // The level goes into the store before the hook runs, so a hook that writes the level as
        // well has the last word. Both come before the build, so the scene's first frame already
        // runs with them.
        Level::SetCurrent(engine, level);
        if (before) {
            before(engine);
        }
        GameplayOptions options;
        options.StagesDir = Stages(stages);
        options.BattleFile = battleFile;
        BuildGameplayScene(engine, options);
        world.Step();
        manager = engine.FindObjectOfType<GameManager>();
    }
    bl::Engine& Engine() { return world.GetEngine(); }
    Node& At(std::size_t i) { return *manager->Nodes.at(i); }
    bl::Camera& Camera() { return *Engine().Render().MainCamera(); }
    // Puts the point at z 0 and projects it through the camera as it is zoomed now. During the
    // intro the zoom changes from frame to frame, so a screen point has to be taken right before
    // it is used, or after the intro is over.
    bl::Vec2 Screen(bl::Vec2 worldPoint) {
        return Camera().WorldToScreenPoint({worldPoint, 0}).xy();
    }
    // The live history and no copy: it grows with the next sound, which may move its entries, so a
    // reference to an entry must be read before anything else plays.
    const std::vector<bl::RecordingAudio::Played>& Sounds() {
        return world.GetBackend().Recorded().History();
    }
    // Matches a part of the clip's name and counts over the whole history of the world, not since
    // the last call. A test that wants the sounds of one step takes the count before it and
    // compares.
    int Played(const std::string& clip) {
        const auto& h = Sounds();
        return static_cast<int>(std::count_if(h.begin(), h.end(), [&](const auto& p) {
            return p.clip.find(clip) != std::string::npos;
        }));
    }

    bl::test::HeadlessWorld& world;
    GameManager* manager = nullptr;
};

// Each test gets its own world, as gtest makes a new fixture object for it. The aliases below name
// this same type and merely give the tests their suite names.
struct BattleTest : ::testing::Test {
    bl::test::HeadlessWorld world;
};

using ProgressBarTest = BattleTest;

TEST_F(ProgressBarTest, OneBarPerFractionKeyShowsTheRunningSharesAndFollowsACaptureAtOnce) {
    Battle b(world);
    auto* bar = b.Engine().FindObjectOfType<ProgressBar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->Sliders.empty()) << "the bars come two frames after the start";
    world.Step(3);
    // Square: the player, enemies 1 and 2 and one neutral node; keys −1, 0, 1, 2.
    ASSERT_EQ(bar->Sliders.size(), 4u);
    std::vector<float> fills;
    for (const auto& s : bar->Sliders) {
        fills.push_back(s->FillAmount);
    }
    // Each fill is a running share: the nodes of its own key and of the keys before it, over all
    // nodes. With one node for each of four keys that gives 1/4, 2/4, 3/4 and 4/4.
    EXPECT_EQ(fills, (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_FALSE(bar->_firstSlider->GetGameObject().ActiveSelf()) << "the template bar hides";
    for (int fraction : {0, 1, 2}) {
        bl::Color want = SkinSystem::GetSkin(fraction)->FractionSkin()->FractionColor;
        want.a = 1;
        // Bars follow the keys, which begin at -1 for neutral, so fraction 0 sits at index 1 and
        // fraction 2 at index 3.
        EXPECT_EQ(bar->Sliders[static_cast<std::size_t>(fraction + 1)]->Color, want) << fraction;
    }
    // Each later bar lies behind the earlier ones: the first sibling is the last bar.
    EXPECT_EQ(&bar->Sliders.back()->GetGameObject(),
              bar->_firstSlider->GetGameObject().Parent()->Children().front());

    // The player takes the neutral node: the bar changes in the same call, before any frame.
    Node* neutral = nullptr;
    for (Node* n : b.manager->Nodes) {
        if (n->Fraction() < 0) {
            neutral = n;
        }
    }
    ASSERT_NE(neutral, nullptr);
    neutral->FractionChange(0);
    fills.clear();
    for (const auto& s : bar->Sliders) {
        fills.push_back(s->FillAmount);
    }
    // Key -1 now holds 0 nodes, the player 2 and the enemies 1 each, so the running shares are
    // 0/4, 2/4, 3/4 and 4/4.
    EXPECT_EQ(fills, (std::vector<float>{0, 0.5f, 0.75f, 1}));
}

TEST_F(ProgressBarTest, AStageAfterOneWithMoreEnemiesHasEmptyBarsForTheAbsentFractions) {
    // A stage with four enemies ran before: keys up to 4 stay in the run's counts.
    GameManager::FractionCount.Set(-1, 0);
    // What counts here is that the keys exist, each with no nodes. The counts are static, so the
    // battle built next finds the keys there.
    for (int f = 0; f <= 4; ++f) {
        GameManager::FractionCount.Set(f, 0);
    }
    Battle b(world);
    world.Step(3);
    auto* bar = b.Engine().FindObjectOfType<ProgressBar>();
    ASSERT_EQ(bar->Sliders.size(), 6u);
    // The nodes of keys -1 to 2 already make up the whole, so the running share stands at 1 from
    // key 2 on. Indices 4 and 5 are fractions 3 and 4.
    EXPECT_FLOAT_EQ(bar->Sliders[4]->FillAmount, 1);
    EXPECT_FLOAT_EQ(bar->Sliders[5]->FillAmount, 1) << "enemies 3 and 4 hold nothing";
}

using NodeCountTest = BattleTest;

TEST_F(NodeCountTest, EveryNodeShowsItsCountAndAMirroredNodeReadsTheRightWayRound) {
    Battle b(world);
    world.StepSeconds(3);
    for (Node* n : b.manager->Nodes) {
        auto* shower = n->GetGameObject().GetComponent<UnitCountShower>();
        ASSERT_NE(shower, nullptr);
        // A level past the fixture's one stage plays a late row: its enemies may start past 999.
        const int count = n->UnitCount();
        EXPECT_EQ(shower->CountText->Text,
                  count < 1000 ? std::to_string(count) : ShortNumber(count));
    }
    // Past 999 a count reads short, never more than it is, so it stays over its ball.
    for (auto [count, shown] : std::vector<std::pair<int, std::string>>{
             {999, "999"}, {1234, "1.2K"}, {999999952, "999M"}, {2147483647, "2.1B"}}) {
        // The label changes in the call itself, with no frame between. The short form cuts off and
        // does not round up: 999999952 is 999.99 million and reads 999M, where rounding would show
        // 1000M. The last value is the largest a 32-bit int can hold.
        b.At(0).SetUnitCount(count);
        EXPECT_EQ(b.At(0).GetGameObject().GetComponent<UnitCountShower>()->CountText->Text, shown);
    }

    // A node placed mirrored (negative x scale) in the running scene: the copy's label must
    // undo the mirror.
    bl::GameObject& copy = b.Engine().Instantiate(
        [](bl::GameObject& root) {
            root.Name = "MirroredNode";
            root.GetTransform().LocalScale = {-1, 1, 1};
            bl::GameObject& label = root.GetEngine().CreateObject("Count", &root);
            auto& shower = root.AddComponent<UnitCountShower>();
            shower.CountText = &label.AddComponent<bl::TextMesh>();
        },
        nullptr);
    world.Step();
    auto* label = copy.GetComponent<UnitCountShower>()->CountText.Get();
    // The signs of parent and label scale multiply: -1 times -1 reads the right way round, while a
    // label left at 1 would give -1 and show its digits reversed.
    EXPECT_GT(copy.GetTransform().LocalScale.x * label->GetTransform().LocalScale.x, 0);
    EXPECT_GT(b.At(0).GetTransform().LocalScale.x * b.At(0)
                                                        .GetGameObject()
                                                        .GetComponent<UnitCountShower>()
                                                        ->CountText->GetTransform()
                                                        .LocalScale.x,
              0)
        << "an unmirrored node keeps its label as it is";
}

using CameraIntroTest = BattleTest;

TEST_F(CameraIntroTest, ZoomsFromTheCurveStartToTheStageSizeInThreeSecondsThenRetires) {
    Battle b(world);
    auto* intro = b.Engine().FindObjectOfType<CamIn>();
    ASSERT_NE(intro, nullptr);
    const float stageSize = GameManager::CurrentStage.ScreenSize;
    EXPECT_FLOAT_EQ(intro->size, stageSize);
    // The first frame already follows the curve: size 10 lasts no frame of its own.
    EXPECT_FLOAT_EQ(b.Camera().OrthographicSize, intro->Curve.Evaluate(0) * stageSize);
    world.StepSeconds(1.5);
    // The intro sizes the camera from t and then moves t on by the frame, so what is on screen
    // belongs to t less one frame.
    EXPECT_NEAR(
        b.Camera().OrthographicSize,
        intro->Curve.Evaluate(intro->t - static_cast<float>(world.FrameSeconds())) * stageSize,
        1e-4);
    EXPECT_GT(b.Camera().OrthographicSize, stageSize);
    EXPECT_TRUE(intro->Enabled());
    world.StepSeconds(1.7);
    EXPECT_FALSE(intro->Enabled()) << "the zoom is over after 3 s";
    // After the last frame the size matches t itself, without the one-frame lag seen during the
    // zoom.
    EXPECT_FLOAT_EQ(b.Camera().OrthographicSize, intro->Curve.Evaluate(intro->t) * stageSize);
    EXPECT_NEAR(b.Camera().OrthographicSize, stageSize, 1e-4);
    world.StepSeconds(1);
    EXPECT_NEAR(b.Camera().OrthographicSize, stageSize, 1e-4);
}

using TutorialTest = BattleTest;

TEST_F(TutorialTest, TheHandLoopsTheFirstDragAndAnyReleaseHidesItAndFreesTheEnemy) {
    Battle b(world, "square", 0, [](bl::Engine& e) { Keys::TutorFinish.Write(e, false); });
    auto* arrow = b.Engine().FindObjectOfType<TutorialArrow>();
    ASSERT_NE(arrow, nullptr);
    Node* player = b.manager->PlayerStartNode();
    Node* target = b.manager->TutorialTarget();
    ASSERT_TRUE(player && target);
    EXPECT_EQ(arrow->StartPos, player->WorldPosition());
    EXPECT_EQ(arrow->EndPos, target->WorldPosition());
    auto handAt = [&] { return arrow->GetTransform().Position().xy(); };
    // The hand is held 0.1 above the node's centre, at the start as well as on the way, so the
    // offset is added to both nodes in the comparisons below.
    EXPECT_NEAR((handAt() - (player->WorldPosition() + bl::Vec2{0, 0.1f})).Magnitude(), 0, 1e-3);
    world.StepSeconds(1.5);
    EXPECT_LT((handAt() - (target->WorldPosition() + bl::Vec2{0, 0.1f})).Magnitude(),
              (handAt() - (player->WorldPosition() + bl::Vec2{0, 0.1f})).Magnitude())
        << "on its way to the target";
    // 1.5 and 0.6 make 2.1 s: the second loop has run for 0.1 s, and the hand may have left the
    // start by less than 0.1.
    world.StepSeconds(0.6);
    EXPECT_LT((handAt() - (player->WorldPosition() + bl::Vec2{0, 0.1f})).Magnitude(), 0.1f)
        << "every 2 s it starts over";
    EXPECT_FALSE(Keys::TutorFinish.Read(b.Engine()));

    // A tap on empty sea, no drag at all.
    world.PointerDown({5, 5});
    world.PointerUp({5, 5});
    EXPECT_FALSE(arrow->GetGameObject().ActiveSelf());
    EXPECT_TRUE(Keys::TutorFinish.Read(b.Engine()));
}

using BallVoiceTest = BattleTest;

TEST_F(BallVoiceTest, EachNodeSpeaksAtItsOwnPitchAndCapturesAreHeard) {
    // The stored number counts the other way round: 0 leaves the ball sounds on and 1 switches
    // them off.
    Battle b(world, "square", 1, [](bl::Engine& e) { Keys::Voices.Write(e, 0); });
    std::set<float> pitches;
    for (Node* n : b.manager->Nodes) {
        auto* sounder = n->GetGameObject().GetComponent<BallSounder>();
        ASSERT_TRUE(sounder && sounder->Player);
        EXPECT_TRUE(sounder->Player->Enabled());
        EXPECT_GE(sounder->Player->Pitch, 0.9f);
        EXPECT_LE(sounder->Player->Pitch, 1.1f);
        EXPECT_FLOAT_EQ(sounder->Player->Volume, 0.6f) << "the pitch varies, not the volume";
        pitches.insert(sounder->Player->Pitch);
    }
    EXPECT_GT(pitches.size(), 1u);

    Node& enemy = b.At(3);
    ASSERT_GT(enemy.Fraction(), 0);
    enemy.FractionChange(0);
    ASSERT_GE(b.Played("capture"), 1);
    auto sounder = enemy.GetGameObject().GetComponent<BallSounder>();
    const auto& last = b.Sounds().back();
    EXPECT_FLOAT_EQ(last.pitch, sounder->Player->Pitch) << "the capture plays at the node's pitch";
    // Node 0 is the player's. Node 3 was taken first, so the player still owns a node when this
    // one goes.
    b.At(0).FractionChange(1);
    EXPECT_EQ(b.Played("lose"), 1) << "the player's node lost";
}

TEST_F(BallVoiceTest, BallSoundsSwitchedOffInTheMenuSilenceEveryNode) {
    Battle b(world, "square", 1, [](bl::Engine& e) { Keys::Voices.Write(e, 1); });
    for (Node* n : b.manager->Nodes) {
        EXPECT_FALSE(n->GetGameObject().GetComponent<BallSounder>()->Player->Enabled());
    }
    b.At(3).FractionChange(0);
    b.At(0).FractionChange(1);
    b.At(1).GetGameObject().GetComponent<BallSounder>()->PlayDamage();
    world.Step(3);
    EXPECT_EQ(b.Played("capture") + b.Played("lose") + b.Played("hit"), 0);
}

TEST_F(BallVoiceTest, AHitDoesNotCutTheHitStillPlaying) {
    Battle b(world, "square", 1, [](bl::Engine& e) { Keys::Voices.Write(e, 0); });
    auto* sounder = b.At(1).GetGameObject().GetComponent<BallSounder>();
    // A looping clip on the player stands for a hit that has not ended yet.
    sounder->Player->Clip = sounder->Damage.front();
    sounder->Player->Loop = true;
    sounder->Player->Play();
    // Taken after Play, because the looping clip may itself stand in the history as a hit.
    int before = b.Played("hit");
    // The player is still busy, so this hit is dropped, not queued: after Stop it takes a new call
    // to hear one.
    sounder->PlayDamage();
    EXPECT_EQ(b.Played("hit"), before);
    sounder->Player->Stop();
    sounder->PlayDamage();
    EXPECT_EQ(b.Played("hit"), before + 1);
    // Sends and captures overlap whatever plays.
    sounder->Player->Play();
    sounder->PlayAttack();
    EXPECT_GE(b.Played("pop"), 1);
}

using StageMusicTest = BattleTest;

TEST_F(StageMusicTest, TheMusicPlaysUnlessSwitchedOffInTheMenu) {
    for (int music : {0, 1}) {
        SCOPED_TRACE(music);
        // The statics still hold the battle of the previous round, whose world is gone.
        GameManager::ResetStatics();
        bl::test::HeadlessWorld w;
        Battle b(w, "square", 1, [music](bl::Engine& e) { Keys::Music.Write(e, music); });
        w.Step(2);
        auto* source = b.Camera().GetGameObject().GetComponent<bl::AudioSource>();
        ASSERT_NE(source, nullptr);
        EXPECT_EQ(source->IsPlaying(), music == 0);
        EXPECT_EQ(source->Enabled(), music == 0);
        bool looped =
            std::any_of(b.Sounds().begin(), b.Sounds().end(), [](const auto& p) { return p.loop; });
        EXPECT_EQ(looped, music == 0);
    }
}

// Each themed set of stages has its own piece: a battle plays the soundtrack's piece for the
// stage it plays, and stages of three sets play three pieces.
TEST(StageMusic, ABattlePlaysThePieceOfItsSetOfStages) {
    std::set<std::string> pieces;
    for (int level : {0, 45, 199}) {
        SCOPED_TRACE(level);
        GameManager::ResetStatics();
        bl::test::HeadlessWorld w;
        bl::Engine& e = w.GetEngine();
        Keys::Music.Write(e, 0);
        Level::SetCurrent(e, level);
        BuildGameplayScene(e, {});
        w.Step(2);
        const GameManager* manager = e.FindObjectOfType<GameManager>();
        ASSERT_NE(manager, nullptr);
        const Soundtrack soundtrack =
            Soundtrack::Load(e.Services().ContentDir() / "music", e.Log());
        // The expected piece is looked up by the stage the manager chose, not by the level number,
        // and cut to its file name, because the history names clips without a directory.
        const std::string piece = soundtrack.ForStage(manager->StageIndex()).filename().string();
        const auto& played = w.GetBackend().Recorded().History();
        EXPECT_TRUE(std::any_of(played.begin(), played.end(), [&](const auto& p) {
            return p.loop && p.clip == piece;
        })) << piece;
        pieces.insert(piece);
    }
    EXPECT_EQ(pieces.size(), 3u);
}

using BannerCameraTest = BattleTest;

TEST_F(BannerCameraTest, WithoutABannerTheCameraIsLeftAlone) {
    AdsWork::ResetManager();
    Battle b(world);
    auto* adjust = b.Engine().FindObjectOfType<ControlBannerAdSceenSize>();
    ASSERT_NE(adjust, nullptr);
    EXPECT_FALSE(adjust->Enabled());
}

// A battle with the ad façade's banner switch on.
struct BannerOn {
    // Declared before the battle, which refers to its world: members are destroyed in reverse
    // order, so the battle goes first.
    adtest::AdsWorld ads{AdAdapterKind::Direct};
    // Optional, so that it can be built late: the banner switch has to be on before the scene
    // starts, or the adjuster disables itself.
    std::optional<Battle> battle;
    ControlBannerAdSceenSize* adjust = nullptr;

    BannerOn() {
        ads.Facade->UseBanner = true;
        battle.emplace(ads.World);
        adjust = battle->Engine().FindObjectOfType<ControlBannerAdSceenSize>();
    }
    // Runs before the members are destroyed, so the manager is reset while the ad world still
    // exists.
    ~BannerOn() { AdsWork::ResetManager(); }
};

TEST_F(BannerCameraTest, WithTheBannerSwitchOnTheCameraWidensUntilNoStateIsLowFor5Seconds) {
    BannerOn on;
    auto& ads = on.ads;
    Battle& b = *on.battle;
    ControlBannerAdSceenSize* adjust = on.adjust;
    ASSERT_NE(adjust, nullptr);
    ASSERT_TRUE(adjust->Enabled());
    // Wait out the camera intro, then pin a strip far above the states.
    adjust->ScreenHightProcent = 0.45f;
    ads.World.StepSeconds(3.2);
    float before = b.Camera().OrthographicSize;
    ads.World.Step(10);
    EXPECT_GT(b.Camera().OrthographicSize, before) << "a state lay in the strip";
    // The smallest viewport height among the states, where 0 is the bottom edge and 1 the top. It
    // starts at 1, so an empty list would read as the top.
    auto lowest = [&] {
        float y = 1;
        for (const auto& s : GameManager::CurrentStage.States) {
            y = std::min(y, b.Camera().WorldToViewportPoint(s->GetTransform().Position()).y);
        }
        return y;
    };
    ads.World.StepSeconds(2);
    EXPECT_FALSE(adjust->Enabled()) << "it retires 5 s after its start";
    float after = b.Camera().OrthographicSize;
    ads.World.StepSeconds(1);
    EXPECT_FLOAT_EQ(b.Camera().OrthographicSize, after);
    EXPECT_GT(lowest(), 0.0f);
}

// A scene builder that forgets the camera is told so by name, whether or not the banner runs;
// a battle with the camera and no banner stays quiet.
TEST(BannerCameraWiring, AMissingCameraIsAnErrorNamingTheComponentAndNeverReadsAsBannerOff) {
    // Crosses the two conditions to tell a missing camera from a banner that is off: the first is
    // an error with or without the banner, the second is none.
    struct Case {
        const char* name;
        bool banner;
        bool camera;
        bool errors;
    };
    const Case cases[] = {
        {"banner, camera", true, true, false},
        {"no banner, camera", false, true, false},
        {"banner, no camera", true, false, true},
        {"no banner, no camera", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        adtest::AdsWorld ads(AdAdapterKind::Direct);
        ads.Facade->UseBanner = c.banner;
        bl::Engine& engine = ads.Engine();
        auto& camera = engine.CreateObject("Main Camera").AddComponent<bl::Camera>();
        auto& adjust = engine.CreateObject("Banner").AddComponent<ControlBannerAdSceenSize>();
        if (c.camera) {
            adjust._mainCamera = &camera;
        }
        ads.World.Step(2);
        // Two frames have passed, yet the message is expected once, so the component must not
        // repeat it each frame.
        EXPECT_EQ(ads.World.Logged().Count("ControlBannerAdSceenSize on 'Banner' was built without "
                                           "its main camera"),
                  c.errors ? 1 : 0);
        EXPECT_EQ(ads.World.Logged().Count(bl::LogLevel::Error), c.errors ? 1 : 0);
        EXPECT_EQ(adjust.Enabled(), c.banner && c.camera);
        // The manager is static; without the reset the next case would begin with this one's.
        AdsWork::ResetManager();
    }
}

TEST_F(BannerCameraTest, AStateOrTheCameraGoneMidBattleIsPassedOverNotRead) {
    BannerOn on;
    Battle& b = *on.battle;
    ControlBannerAdSceenSize* adjust = on.adjust;
    ASSERT_NE(adjust, nullptr);
    ASSERT_TRUE(adjust->Enabled());
    adjust->ScreenHightProcent = 0.45f;
    ASSERT_FALSE(GameManager::CurrentStage.States.empty());
    // The list entry stays in place after its object is destroyed and then tests false, so the
    // adjuster has to check each entry before it reads a position.
    b.Engine().Destroy(*GameManager::CurrentStage.States.front());
    on.ads.World.Step(2);
    EXPECT_FALSE(GameManager::CurrentStage.States.front());
    EXPECT_TRUE(adjust->Enabled()) << "the other states are still kept clear";
    b.Engine().Destroy(b.Camera().GetGameObject());
    on.ads.World.Step(2);
    EXPECT_FALSE(adjust->Enabled()) << "no camera left to widen";
    EXPECT_EQ(on.ads.World.Logged().Count(bl::LogLevel::Error), 0);
}

using FrameRateTest = BattleTest;

TEST_F(FrameRateTest, TheStageAsksForSixtyFramesASecond) {
    EXPECT_EQ(world.GetBackend().TargetFrameRate(), 0);
    Battle b(world);
    EXPECT_EQ(world.GetBackend().TargetFrameRate(), FPSUnlock::c_frame_rate);
    EXPECT_EQ(FPSUnlock::c_frame_rate, 60);
}

using WinKeyTest = BattleTest;

TEST_F(WinKeyTest, F1WinsTheStageOnceAfterHalfASecond) {
    Battle b(world, "square", 3);
    int wins = 0;
    b.manager->OnWinEvent.AddListener([&wins] { ++wins; });
    world.GetBackend().QueueKeyDown(bl::Key::F1);
    world.Step();
    world.GetBackend().QueueKeyUp(bl::Key::F1);
    // The stage ends and the level rises from 3 to 4 in the frame of the key; the win event
    // follows half a second later.
    EXPECT_TRUE(b.manager->IsStageEnd());
    EXPECT_EQ(Level::Current(b.Engine()), 4);
    world.StepSeconds(0.4);
    EXPECT_EQ(wins, 0);
    world.StepSeconds(0.2);
    EXPECT_EQ(wins, 1);
    // The stage is already decided, so a second press may neither raise the event nor add a level.
    world.GetBackend().QueueKeyDown(bl::Key::F1);
    world.StepSeconds(1);
    EXPECT_EQ(wins, 1);
    EXPECT_EQ(Level::Current(b.Engine()), 4);
}

using CaptureHapticsTest = BattleTest;

TEST_F(CaptureHapticsTest, WinningANodeFeelsLikeSuccessAndLosingOneLikeAWarning) {
    Battle b(world);
    auto& haptics = b.Engine().Services().Haptics();
    struct Case {
        std::size_t node;
        int to;
        std::vector<bl::HapticPattern> want;
    };
    // The order matters: with node 3 taken first, the player still has a node when node 0 is lost.
    // The last change does not concern the player and is not felt.
    const std::vector<Case> cases{
        {3, 0, {bl::HapticPattern::Success}}, {0, 1, {bl::HapticPattern::Warning}}, {2, 1, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.node);
        haptics.Clear();
        b.At(c.node).FractionChange(c.to);
        EXPECT_EQ(std::vector<bl::HapticPattern>(haptics.Played().begin(), haptics.Played().end()),
                  c.want);
    }
}

// The single-drag control, chosen by the battle settings, and the pointer highlight.
struct SingleDrag {
    // Waits out the intro so that the screen points hold still, and clears the haptics so that
    // Felt() reports what the test itself causes. A gtest ASSERT returns from its function and
    // cannot stand in a constructor, so missing parts are reported with EXPECT and the pointers
    // stay null.
    explicit SingleDrag(bl::test::HeadlessWorld& world)
        : b(world, "row", 1, {}, Stages("controls") / "single.json") {
        bl::GameObject* object = b.Engine().Find("Control");
        control = object ? object->GetComponent<ControlSystem>() : nullptr;
        EXPECT_NE(control, nullptr) << "the settings chose the single drag";
        arrow = control ? control->_arrow.Get() : nullptr;
        EXPECT_NE(arrow, nullptr) << "the scene gave it its arrow";
        // Nodes 0, 1 and 2 are then the player's, and node 3 stays foreign, as the tests below
        // need.
        for (std::size_t i : {1, 2}) {
            b.At(i).SetFraction(0);
        }
        world.StepSeconds(3.2);  // the camera intro is over
        b.Engine().Services().Haptics().Clear();
    }
    bl::Vec2 Screen(std::size_t node) { return b.Screen(b.At(node).WorldPosition()); }
    int Sent() { return PoolUnits::Current()->SentBy(0); }
    std::vector<bl::HapticPattern> Felt() {
        const auto& played = b.Engine().Services().Haptics().Played();
        return {played.begin(), played.end()};
    }
    Battle b;
    ControlSystem* control = nullptr;
    bl::LineRenderer* arrow = nullptr;
};

using SingleDragTest = BattleTest;

TEST_F(SingleDragTest, ReleasingOnAnotherOwnNodeReinforcesItWithAnArrowAndTwoTaps) {
    SingleDrag d(world);
    world.PointerDown(d.Screen(0));
    EXPECT_EQ(d.control->Source(), &d.b.At(0));
    // 30 pixels beside the centre, so an arrow that snapped to the node would fail the check
    // below.
    world.PointerMove(d.Screen(1) + bl::Vec2{30, 0});
    EXPECT_TRUE(d.arrow->GetGameObject().ActiveSelf());
    ASSERT_EQ(d.arrow->Positions.size(), 2u);
    EXPECT_EQ(d.arrow->Positions[0], (bl::Vec3{d.b.At(0).WorldPosition(), 0}));
    EXPECT_LT((d.arrow->Positions[1].xy() - PointerWorld(d.b.Engine())).Magnitude(), 1e-4)
        << "the arrow follows the pointer";
    world.PointerMove(d.Screen(1));
    world.PointerUp(d.Screen(1));
    world.Step();
    EXPECT_EQ(d.Sent(), 1);
    EXPECT_EQ(d.control->Source(), nullptr);
    EXPECT_FALSE(d.arrow->GetGameObject().ActiveSelf());
    // The hard tap answers the press on an own node, the light one the send. A press without a
    // send gives just the first, as the next test shows.
    EXPECT_EQ(d.Felt(), (std::vector<bl::HapticPattern>{bl::HapticPattern::RigidImpact,
                                                        bl::HapticPattern::LightImpact}));
}

TEST_F(SingleDragTest, ReleasingOnTheSourceOrOnEmptyGroundOrStartingOnAForeignNodeSendsNothing) {
    struct Case {
        const char* what;
        std::size_t from;
        bool toGround;
        std::size_t to;
        std::vector<bl::HapticPattern> felt;
        bool answersTheMiss;  // the arrow shrinks back in red before it hides
    };
    const std::vector<Case> cases{
        {"same node", 0, false, 0, {bl::HapticPattern::RigidImpact}, false},
        {"empty ground", 0, true, 0, {bl::HapticPattern::RigidImpact}, true},
        {"foreign source", 3, false, 1, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GameManager::ResetStatics();
        bl::test::HeadlessWorld w;
        SingleDrag d(w);
        w.PointerDown(d.Screen(c.from));
        bl::Vec2 release = c.toGround ? bl::Vec2{2, 2} : d.Screen(c.to);
        w.PointerMove(release);
        w.PointerUp(release);
        w.Step();
        EXPECT_EQ(d.Sent(), 0);
        // After the release just the miss on empty ground keeps its arrow, for the time it takes
        // to shrink.
        EXPECT_EQ(d.arrow->GetGameObject().ActiveSelf(), c.answersTheMiss);
        w.StepSeconds(MissedArrow::c_seconds + 0.05);
        EXPECT_FALSE(d.arrow->GetGameObject().ActiveSelf());
        EXPECT_EQ(d.Felt(), c.felt);
    }
}

TEST_F(SingleDragTest, ASourceCapturedUnderTheFingerDropsTheArrowAtOnceAndSendsNothing) {
    SingleDrag d(world);
    world.PointerDown(d.Screen(0));
    world.PointerMove(d.Screen(3));
    ASSERT_TRUE(d.arrow->GetGameObject().ActiveSelf());
    d.b.At(0).FractionChange(1);
    // Same point as before: the move gives the control a chance to notice the loss, while the
    // pointer itself stays put.
    world.PointerMove(d.Screen(3));
    EXPECT_FALSE(d.arrow->GetGameObject().ActiveSelf());
    EXPECT_EQ(d.control->Source(), nullptr);
    world.PointerUp(d.Screen(3));
    world.Step();
    EXPECT_EQ(d.Sent(), 0);
}

TEST_F(SingleDragTest, TheHighlightLightsUpAsThePointerComesNearAndGoesOutOnRelease) {
    SingleDrag d(world);
    bl::Engine& engine = d.b.Engine();
    bl::GameObject& glow = engine.CreateObject("Highlight");
    glow.GetTransform().LocalPosition = {d.b.At(1).WorldPosition(), 0};
    auto& sprite = glow.AddComponent<bl::SpriteRenderer>();
    glow.AddComponent<MouseCircle>();
    world.Step();
    EXPECT_EQ(sprite.Tint, bl::Color::White().WithAlpha(0));
    const bl::Vec2 centre = d.b.At(1).WorldPosition();
    world.PointerDown(d.b.Screen(centre));
    EXPECT_NEAR(sprite.Tint.a, 0.5f, 1e-3) << "at most half opaque, right on it";
    world.PointerMove(d.b.Screen(centre + bl::Vec2{0.1f, 0}));
    // The alpha falls with the distance in world units: 0.5 at the centre, about 0.3 at 0.1 and
    // nothing at 0.4.
    EXPECT_NEAR(sprite.Tint.a, 0.3f, 0.02f);
    world.PointerMove(d.b.Screen(centre + bl::Vec2{0.4f, 0}));
    EXPECT_EQ(sprite.Tint.a, 0);
    // Back at the centre the alpha would be 0.5 again, so the 0 after the release comes from the
    // release and not from the distance.
    world.PointerMove(d.b.Screen(centre));
    world.PointerUp(d.b.Screen(centre));
    EXPECT_EQ(sprite.Tint.a, 0);
}

TEST(SkinSeed, AFreshInstallDrawsASeedOnceAndKeepsItUntilRenewed) {
    std::set<int> seeds;
    for (std::uint64_t seed = 1; seed <= 20; ++seed) {
        bl::test::HeadlessWorld world(1.0 / 60, seed);
        bl::Engine& engine = world.GetEngine();
        EXPECT_FALSE(Keys::RandomSeed.Has(engine));
        int first = RandomHelp::Seed(engine);
        EXPECT_GE(first, 0);
        EXPECT_LE(first, 1000);
        EXPECT_TRUE(Keys::RandomSeed.Has(engine)) << "stored in the save file";
        EXPECT_EQ(RandomHelp::Seed(engine), first);
        EXPECT_EQ(RandomHelp::Seed(engine), first);
        seeds.insert(first);
        RandomHelp::MakeNewSeed(engine);
        // Checked for its range alone, because a new draw may hit the old value by chance.
        int renewed = RandomHelp::Seed(engine);
        EXPECT_GE(renewed, 0);
        EXPECT_LE(renewed, 1000);
    }
    // More than half must differ. Asking for twenty different values would fail on a chance repeat
    // among the 1001 possible ones.
    EXPECT_GT(seeds.size(), 10u) << "drawn, not fixed";
}

}  // namespace
