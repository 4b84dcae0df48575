// Whole flows through the loading scene and the menu, driven by pointer clicks: the first start
// with the consent window, a returning player, settings kept across a restart, reset progress,
// the play button, and the links of the menu's settings file.

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "ads/AdAnalytics.h"
#include "ads/AdTiming.h"
#include "ads/AdsWork.h"
#include "ads/tarnwell/AdsManager.h"
#include "analytics/AnalyticsManager.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "battle/Node.h"
#include "battle/Presentation.h"
#include "economy/Keys.h"
#include "platform/render/Animator.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/BootComponents.h"
#include "scenes/GameplayScene.h"
#include "scenes/LoadingScene.h"
#include "scenes/MenuComponents.h"
#include "scenes/MenuScene.h"
#include "scenes/MenuSettings.h"
#include "tests/fixtures/HeadlessWorld.h"
#include "tests/fixtures/UiDriver.h"

namespace {

using bl::test::ClickButton;
using bl::test::FindText;

void ResetStatics() {
    AdsWork::ResetManager();
    AdsManager::ResetInstance();
    TimeSinceLastAds::Reset();
    AdAnalytics::Reset();
    AnalyticsManager::ResetStatics();
    FancyLoad::Reset();
}

// A start of the game at the loading scene, with its stores in `dataDir` (a fresh folder when
// empty), and the web addresses it opened.
struct Game {
    explicit Game(std::filesystem::path dataDir = {}) {
        ResetStatics();
        World = std::make_unique<bl::test::HeadlessWorld>(1.0 / 60, 7, std::move(dataDir));
        bl::Engine& engine = World->GetEngine();
        engine.Services().Device().SetOpener([this](const std::string& url) {
            Opened.push_back(url);
            return true;
        });
        LoadingOptions loading;
        loading.ScriptedAds = true;
        RegisterLoadingScene(engine, loading);
        RegisterMenuScene(engine);
        RegisterGameplayScene(engine);
        engine.Scenes().LoadScene(c_loading_scene);
        World->Step(3);
    }
    ~Game() {
        World.reset();
        ResetStatics();
    }
    bl::Engine& Engine() { return World->GetEngine(); }
    std::string Scene() { return Engine().Scenes().ActiveSceneName(); }
    // Steps until the active scene is `name`, at most `seconds` of game time.
    bool ReachScene(const std::string& name, double seconds = 5) {
        for (int i = 0; i < seconds * 60 && Scene() != name; ++i) {
            World->Step(1);
        }
        return Scene() == name;
    }
    bl::Color ImageColor(const char* object) {
        bl::GameObject* found = Engine().Find(object);
        return found && found->GetComponent<bl::ui::Image>()
                   ? found->GetComponent<bl::ui::Image>()->Color
                   : bl::Color::Clear();
    }

    std::unique_ptr<bl::test::HeadlessWorld> World;
    std::vector<std::string> Opened;
};

// A data folder that outlives the games started on it.
struct DataDir {
    DataDir() {
        Path = std::filesystem::temp_directory_path() /
               ("bl_flow_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(Path);
        std::filesystem::create_directories(Path);
    }
    ~DataDir() { std::filesystem::remove_all(Path); }
    std::filesystem::path Path;
};

// Starts on `dir` and goes through the consent window into the menu.
void BootToMenu(Game& game) {
    if (game.Engine().Find("AcceptButton")) {
        ASSERT_TRUE(ClickButton(*game.World, "AcceptButton"));
    }
    ASSERT_TRUE(game.ReachScene(c_menu_scene));
    game.World->Step(2);
    if (bl::GameObject* consent = game.Engine().Find("GDRPPanel");
        consent && consent->ActiveInHierarchy()) {
        ASSERT_TRUE(ClickButton(*game.World, "GDRPAcceptButton"));
    }
}

}  // namespace

TEST(FlowBoot, FirstStartWaitsForConsentThenLoadsTheMenu) {
    Game game;
    EXPECT_NE(game.Engine().Find("TermsPanel"), nullptr);
    EXPECT_EQ(FindText(*game.World, "LoadingPercent"), "0%");
    // Without consent the game stays in the loading scene, however long it waits.
    game.World->StepSeconds(10);
    EXPECT_EQ(game.Scene(), c_loading_scene);
    EXPECT_EQ(FancyLoad::LoadProcent(), 0.0f);
    EXPECT_FALSE(bl::AdNetwork::Get(game.Engine()).IsInitialized());

    ASSERT_TRUE(ClickButton(*game.World, "PrivacyButton"));
    EXPECT_EQ(game.Opened, std::vector<std::string>{"https://bloblands.example.com/privacy"});
    EXPECT_EQ(game.Scene(), c_loading_scene);

    ASSERT_TRUE(ClickButton(*game.World, "AcceptButton"));
    EXPECT_EQ(Keys::UserAcceptTerms.Read(game.Engine()), 1);
    EXPECT_TRUE(bl::AdNetwork::Get(game.Engine()).HasUserConsent());
    game.World->Step(2);
    EXPECT_EQ(game.Engine().Find("TermsPanel"), nullptr);
    ASSERT_TRUE(game.ReachScene(c_menu_scene));
    EXPECT_TRUE(bl::AdNetwork::Get(game.Engine()).IsInitialized());
    EXPECT_GE(FancyLoad::LoadProcent(), 1.0f);
    game.World->Step(2);
    EXPECT_EQ(FindText(*game.World, "LevelText"), "LEVEL 1");
    // The menu's first start writes the default settings: music and ball sounds silenced.
    EXPECT_EQ(Keys::Music.Read(game.Engine()), 1);
    EXPECT_EQ(Keys::Voices.Read(game.Engine()), 1);
    EXPECT_EQ(Keys::Vibro.Read(game.Engine()), 0);
}

namespace {
// Reads the percentage after the loading screen has written it, frame by frame.
class PercentRecorder : public bl::Component {
public:
    std::vector<std::string>* Shown = nullptr;

protected:
    void LateUpdate() override { Shown->push_back(FindText(Self(), "LoadingPercent")); }

public:
    bl::test::HeadlessWorld* World = nullptr;
    bl::test::HeadlessWorld& Self() { return *World; }
};
}  // namespace

TEST(FlowBoot, ReturningPlayerSeesNoPanelAndTheBarFillsOnTheWay) {
    DataDir dir;
    {
        Game first(dir.Path);
        BootToMenu(first);
    }
    Game again(dir.Path);
    EXPECT_EQ(again.Engine().Find("TermsPanel"), nullptr);
    std::vector<std::string> shown;
    // Added after the loading screen's display on the same object, so it reads after it.
    auto& recorder = again.Engine().Find("LoadingCanvas")->AddComponent<PercentRecorder>();
    recorder.Shown = &shown;
    recorder.World = again.World.get();
    ASSERT_TRUE(again.ReachScene(c_menu_scene));
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), "0%");
    EXPECT_EQ(shown.back(), "100%");
}

TEST(FlowBoot, ASecondVisitToTheLoadingSceneLeadsToTheMenuAgain) {
    Game game;
    BootToMenu(game);
    game.Engine().Scenes().LoadScene(c_loading_scene);
    ASSERT_TRUE(game.ReachScene(c_loading_scene, 0.1));
    EXPECT_EQ(game.Engine().Find("TermsPanel"), nullptr);
    EXPECT_TRUE(game.ReachScene(c_menu_scene));
    EXPECT_EQ(game.Engine().FindObjectsOfType<AdsManager>().size(), 1u);
}

TEST(FlowMenu, SettingsPersistAcrossARestart) {
    DataDir dir;
    bl::Color silenced, playing;
    {
        Game game(dir.Path);
        BootToMenu(game);
        silenced = game.ImageColor("MusicToggle");
        ASSERT_TRUE(ClickButton(*game.World, "MusicToggle"));
        playing = game.ImageColor("MusicToggle");
        EXPECT_NE(silenced, playing);
        ASSERT_TRUE(ClickButton(*game.World, "VibrationToggle"));
        ASSERT_TRUE(ClickButton(*game.World, "MapToggle"));
        // Sound pressed twice is back where it was.
        ASSERT_TRUE(ClickButton(*game.World, "SoundToggle"));
        ASSERT_TRUE(ClickButton(*game.World, "SoundToggle"));
        EXPECT_EQ(Keys::Music.Read(game.Engine()), 0);
        EXPECT_EQ(Keys::Vibro.Read(game.Engine()), 1);
        EXPECT_EQ(Keys::ColoredMap.Read(game.Engine()), 1);
        EXPECT_EQ(Keys::Voices.Read(game.Engine()), 1);
        // Every press made its toggle pop.
        for (auto [name, pops] : {std::pair{"MusicToggle", 1},
                                  {"VibrationToggle", 1},
                                  {"MapToggle", 1},
                                  {"SoundToggle", 2}}) {
            bl::GameObject* toggle = game.Engine().Find(name);
            ASSERT_NE(toggle, nullptr) << name;
            auto* animator = toggle->GetComponent<bl::Animator>();
            ASSERT_NE(animator, nullptr) << name;
            EXPECT_EQ(animator->TriggerCount("Pop"), pops) << name;
        }
    }
    Game restarted(dir.Path);
    BootToMenu(restarted);
    EXPECT_EQ(Keys::Music.Read(restarted.Engine()), 0);
    EXPECT_EQ(Keys::Vibro.Read(restarted.Engine()), 1);
    EXPECT_EQ(Keys::ColoredMap.Read(restarted.Engine()), 1);
    EXPECT_EQ(Keys::Voices.Read(restarted.Engine()), 1);
    EXPECT_EQ(restarted.ImageColor("MusicToggle"), playing);
    EXPECT_EQ(restarted.ImageColor("SoundToggle"), silenced);
}

TEST(FlowMenu, ResetProgressForgetsEverythingAndRestartsTheMenu) {
    Game game;
    BootToMenu(game);
    Level::SetCurrent(game.Engine(), 4);
    Keys::Money.Write(game.Engine(), 999);
    ASSERT_TRUE(ClickButton(*game.World, "MusicToggle"));
    game.Engine().Services().Save().Save();
    ASSERT_TRUE(ClickButton(*game.World, "ResetProgressButton"));
    ASSERT_TRUE(ClickButton(*game.World, "ResetConfirmYesButton"));
    game.World->Step(3);
    EXPECT_EQ(game.Scene(), c_menu_scene);
    EXPECT_EQ(Level::Current(game.Engine()), 0);
    EXPECT_EQ(Keys::Money.Read(game.Engine()), 100);
    EXPECT_EQ(FindText(*game.World, "LevelText"), "LEVEL 1");
    // The menu's start wrote the defaults again.
    EXPECT_EQ(Keys::Music.Read(game.Engine()), 1);
    EXPECT_EQ(Keys::Vibro.Read(game.Engine()), 0);
}

TEST(FlowMenu, PlayLoadsTheStageAfterTheFade) {
    Game game;
    BootToMenu(game);
    ASSERT_TRUE(ClickButton(*game.World, "PlayButton"));
    EXPECT_NE(game.Engine().Find("Fader"), nullptr);
    game.World->StepSeconds(0.3);
    EXPECT_EQ(game.Scene(), c_menu_scene);
    EXPECT_TRUE(game.ReachScene(c_gameplay_scene, 1));
}

// A stage won at double speed shows its reward at normal speed, and the speed button is gone.
TEST(FlowStage, TheEndOfAStageDropsDoubleSpeedAndTheSpeedButton) {
    Game game;
    BootToMenu(game);
    ASSERT_TRUE(ClickButton(*game.World, "PlayButton"));
    ASSERT_TRUE(game.ReachScene(c_gameplay_scene, 1));
    game.World->Step(2);
    ASSERT_NE(game.Engine().Find("SpeedButton"), nullptr);
    ASSERT_TRUE(ClickButton(*game.World, "SpeedButton"));
    EXPECT_EQ(game.Engine().Time().TimeScale(), 2) << "one step up from normal speed";
    GameManager* manager = game.Engine().FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    for (Node* node : manager->Nodes) {
        node->FractionChange(c_player_fraction);
    }
    game.World->StepSeconds(1);
    EXPECT_EQ(game.Engine().Time().TimeScale(), 1);
    EXPECT_EQ(game.Engine().Find("SpeedButton"), nullptr) << "hidden";
    EXPECT_NE(game.Engine().Find("WinReward"), nullptr);
}

TEST(FlowMenu, LinksInTheSettingsFileAreOnlyWebAddresses) {
    struct Case {
        const char* link;
        bool kept;
    };
    DataDir dir;
    for (auto c : std::vector<Case>{{"https://example.com/privacy", true},
                                    {"http://example.com/p", true},
                                    {"file:///etc/passwd", false},
                                    {"javascript:alert(1)", false},
                                    {"xdg-open; rm -rf ~", false},
                                    {"", false}}) {
        SCOPED_TRACE(c.link);
        std::filesystem::path file = dir.Path / "menu.json";
        std::ofstream(file) << nlohmann::json{{"privacy_link", c.link}, {"store_page", c.link}};
        bl::Log log;
        bl::LogCapture capture(log);
        MenuSettings s = MenuSettings::Load(file, log);
        EXPECT_EQ(s.PrivacyLink, c.kept ? c.link : "");
        EXPECT_EQ(s.StorePage, c.kept ? c.link : "");
        EXPECT_EQ(capture.Count(bl::LogLevel::Error), c.kept ? 0 : 2);
    }
}

// The level label counts from one, also for a stored level at the 32-bit limit.
TEST(FlowMenu, TheLevelLabelShowsTheNextNumberEvenAtTheLimit) {
    for (auto [stored, shown] : {std::pair{0, "LEVEL 1"},
                                 {41, "LEVEL 42"},
                                 {std::numeric_limits<int>::max(), "LEVEL 2147483648"}}) {
        bl::test::HeadlessWorld world;
        Keys::Level.Write(world.GetEngine(), stored);
        auto& canvas = bl::ui::CreateCanvas(world.GetEngine(), "Canvas");
        auto& text =
            bl::ui::CreateText(canvas.GetGameObject(), "LevelText", "", 40, bl::Color::White());
        canvas.GetGameObject().AddComponent<LevelShower>()._levelText =
            bl::Handle<bl::ui::Text>(&text);
        world.Step();
        EXPECT_EQ(text.String, shown);
    }
}

TEST(FlowMenu, TheColourBlindToggleKeepsItsChoiceAndShowsIt) {
    DataDir dir;
    {
        Game game(dir.Path);
        BootToMenu(game);
        EXPECT_EQ(Keys::ColorBlind.Read(game.Engine()), 0);
        ASSERT_TRUE(ClickButton(*game.World, "ColorBlindToggle"));
        EXPECT_EQ(Keys::ColorBlind.Read(game.Engine()), 1);
        game.Engine().Services().Prefs().Save();
    }
    Game again(dir.Path);
    BootToMenu(again);
    bl::GameObject* toggle = again.Engine().Find("ColorBlindToggle");
    ASSERT_NE(toggle, nullptr);
    auto* menu = again.Engine().FindObjectOfType<MenuUI>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(toggle->GetComponent<bl::ui::Image>()->Color, menu->ActiveColor[1]) << "shown on";
    ASSERT_TRUE(ClickButton(*again.World, "ColorBlindToggle"));
    EXPECT_EQ(Keys::ColorBlind.Read(again.Engine()), 0);
    EXPECT_EQ(toggle->GetComponent<bl::ui::Image>()->Color, menu->ActiveColor[0]) << "shown off";
}
