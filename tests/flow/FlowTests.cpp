// Whole flows through the loading scene and the menu, driven by pointer clicks: the first start
// with the consent window, a returning player, settings kept across a restart, reset progress,
// the play button, and the links of the menu's settings file.

#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>

#include "ads/AdAnalytics.h"
#include "ads/AdsWork.h"
#include "ads/TimeSinceLastAds.h"
#include "ads/publisher/AdsManager.h"
#include "analytics/AnalyticsManager.h"
#include "battle/GameManager.h"
#include "battle/Node.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "platform/render/Animator.h"
#include "platform/runtime/SceneManager.h"
#include "platform/services/Services.h"
#include "platform/services/analytics/AnalyticsClients.h"
#include "platform/services/analytics/FirebaseAnalytics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/FancyLoad.h"
#include "scenes/GameplayScene.h"
#include "scenes/LevelShower.h"
#include "scenes/LoadingScene.h"
#include "scenes/MenuScene.h"
#include "scenes/MenuSettings.h"
#include "scenes/MenuUI.h"
#include "scenes/VersionToText.h"
#include "tests/fixtures/HeadlessWorld.h"
#include "tests/fixtures/UiDriver.h"

namespace {

using bl::test::ClickButton;
using bl::test::FindText;

// A start of the game at the loading scene, with its stores in `dataDir` (a fresh folder when
// empty), and the web addresses it opened.
struct Game {
    explicit Game(std::filesystem::path dataDir = {}) {
        World = std::make_unique<bl::test::HeadlessWorld>(1.0 / 60, 7, std::move(dataDir));
        bl::Engine& engine = World->GetEngine();
        // As in a headless run of the game: the analytics dependency check is waited for, so a
        // loaded machine that is slow to run its thread cannot hold the boot a few frames more.
        bl::AnalyticsClients::Of(engine).Firebase().SetWaitForChecks(true);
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
    ~Game() { World.reset(); }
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

// A data folder that outlives the games started on it; of this process alone, so that the same
// test run at the same time from another build neither takes its lock nor removes it.
struct DataDir {
    DataDir() {
        Path = std::filesystem::temp_directory_path() /
               ("bl_flow_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
    EXPECT_EQ(FindText(*game.World, "Version"), "v" + std::string(bl::Device::AppVersion()));
    EXPECT_NE(game.Engine().FindObjectOfType<VersionToText>(), nullptr);
    // Without consent the game stays in the loading scene, however long it waits.
    game.World->StepSeconds(10);
    EXPECT_EQ(game.Scene(), c_loading_scene);
    EXPECT_EQ(FancyLoad::LoadProcent(), 0.0f);
    EXPECT_FALSE(bl::AdNetwork::Get(game.Engine()).IsInitialized());

    ASSERT_TRUE(ClickButton(*game.World, "PrivacyButton"));
    // The privacy policy is the page shipped with the game, opened in the browser.
    const std::filesystem::path policy =
        std::filesystem::absolute(std::filesystem::path(BLOBLANDS_DATA) / "privacy.html");
    ASSERT_TRUE(std::filesystem::is_regular_file(policy));
    EXPECT_EQ(game.Opened,
              std::vector<std::string>{bl::Device::FileUrl(policy.lexically_normal())});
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

// Every toggle shows what the player hears or feels or sees, whatever its stored meaning: music
// and ball sounds store 1 for silenced, vibration and the coloured map 1 for on. On is green
// with "On" under the name, off grey with "Off"; the map toggle also swaps the menu's map.
TEST(FlowMenu, EveryToggleLooksOnWhenItsSettingIsOnAndOffWhenItIsOff) {
    struct Case {
        const char* toggle;
        const Keys::PrefsKey<int>* key;
        int storedWhenOn;
    };
    Game game;
    BootToMenu(game);
    auto* menu = game.Engine().FindObjectOfType<MenuUI>();
    ASSERT_NE(menu, nullptr);
    for (const Case& c : std::vector<Case>{{"MusicToggle", &Keys::Music, 0},
                                           {"SoundToggle", &Keys::Voices, 0},
                                           {"VibrationToggle", &Keys::Vibro, 1},
                                           {"MapToggle", &Keys::ColoredMap, 1}}) {
        SCOPED_TRACE(c.toggle);
        for (int press = 0; press < 3; ++press) {
            bool on = c.key->Read(game.Engine()) == c.storedWhenOn;
            EXPECT_EQ(game.ImageColor(c.toggle), menu->ActiveColor[on ? 1 : 0]) << press;
            EXPECT_EQ(FindText(*game.World, std::string(c.toggle) + "State"), on ? "On" : "Off")
                << press;
            if (c.key == &Keys::ColoredMap) {
                bl::GameObject* coloured = game.Engine().Find("MapColored");
                bl::GameObject* plain = game.Engine().Find("MapPlain");
                EXPECT_EQ(coloured != nullptr, on) << press;
                EXPECT_EQ(plain != nullptr, !on) << press;
            }
            ASSERT_TRUE(ClickButton(*game.World, c.toggle));
        }
    }
}

// A tap on "Reset progress" only asks; Cancel (the green button), Escape and Return all keep
// everything.
TEST(FlowMenu, ResetProgressAsksFirstAndEveryWayOutButResetKeepsTheProgress) {
    enum class Answer { Cancel, Escape, Return };
    for (Answer answer : {Answer::Cancel, Answer::Escape, Answer::Return}) {
        SCOPED_TRACE(static_cast<int>(answer));
        Game game;
        BootToMenu(game);
        Level::SetCurrent(game.Engine(), 4);
        Keys::Money.Write(game.Engine(), 999);
        ASSERT_TRUE(ClickButton(*game.World, "ResetProgressButton"));
        game.World->Step(2);
        ASSERT_NE(game.Engine().Find("ResetConfirm"), nullptr) << "the question is shown";
        EXPECT_EQ(FindText(*game.World, "Question"), "Reset all progress?");
        EXPECT_EQ(FindText(*game.World, "Detail"), "Your level, coins and outfits will be lost.");
        EXPECT_EQ(Level::Current(game.Engine()), 4) << "nothing is lost by asking";
        switch (answer) {
            case Answer::Cancel:
                ASSERT_TRUE(ClickButton(*game.World, "ResetConfirmCancelButton"));
                break;
            case Answer::Escape:
            case Answer::Return:
                game.World->GetBackend().QueueKeyDown(answer == Answer::Escape ? bl::Key::Escape
                                                                               : bl::Key::Return);
                game.World->Step(1);
                game.World->GetBackend().QueueKeyUp(answer == Answer::Escape ? bl::Key::Escape
                                                                             : bl::Key::Return);
                break;
        }
        game.World->Step(3);
        EXPECT_EQ(game.Engine().Find("ResetConfirm"), nullptr) << "the question is closed";
        EXPECT_EQ(game.Scene(), c_menu_scene);
        EXPECT_EQ(Level::Current(game.Engine()), 4);
        EXPECT_EQ(Keys::Money.Read(game.Engine()), 999);
    }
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

// The privacy policy is a web address or a page in the content folder, nothing else: no other
// scheme, no path out of the folder, no file that is not there.
TEST(FlowMenu, ThePrivacyLinkIsAWebAddressOrAPageShippedInTheContentFolder) {
    struct Case {
        const char* link;
        std::string kept;  // empty: refused with one error line
    };
    DataDir dir;
    const std::filesystem::path content = dir.Path / "content";
    std::filesystem::create_directories(content / "pages");
    std::ofstream(content / "privacy.html") << "<p>policy</p>";
    std::ofstream(content / "pages" / "terms.html") << "<p>terms</p>";
    std::ofstream(dir.Path / "outside.html") << "<p>not ours</p>";
    const std::string page =
        std::filesystem::absolute(content / "privacy.html").lexically_normal().string();
    const std::string nested =
        std::filesystem::absolute(content / "pages" / "terms.html").lexically_normal().string();
    for (const auto& c :
         std::vector<Case>{{"https://example.com/privacy", "https://example.com/privacy"},
                           {"http://example.com/p", "http://example.com/p"},
                           {"privacy.html", page},
                           {"pages/terms.html", nested},
                           {"missing.html", ""},
                           {"../outside.html", ""},
                           {"pages/../../outside.html", ""},
                           {"/etc/passwd", ""},
                           {"pages", ""},
                           {"file:///etc/passwd", ""},
                           {"javascript:alert(1)", ""},
                           {"xdg-open; rm -rf ~", ""},
                           {"", ""}}) {
        SCOPED_TRACE(c.link);
        std::filesystem::path file = content / "menu.json";
        std::ofstream(file) << nlohmann::json{{"privacy_link", c.link}};
        bl::Log log;
        bl::LogCapture capture(log);
        MenuSettings s = MenuSettings::Load(file, log);
        EXPECT_EQ(s.PrivacyLink, c.kept);
        EXPECT_EQ(capture.Count(bl::LogLevel::Error), c.kept.empty() ? 1 : 0);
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
            bl::ui::CreateText(canvas.GetGameObject(),
                               {.Name = "LevelText", .FontSize = 40, .Color = bl::Color::White()});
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

namespace {
// The texts drawn in the last presented frame.
std::vector<std::string> DrawnTexts(bl::test::HeadlessWorld& world) {
    std::vector<std::string> texts;
    for (const bl::DrawCommand& command : world.GetBackend().LastFrame().commands) {
        if (const auto* text = std::get_if<bl::TextItem>(&command)) {
            texts.push_back(text->text);
        }
    }
    return texts;
}
}  // namespace

// A window is built whole before it is first drawn: no frame of empty boxes without numbers.
TEST(FlowFirstFrame, TheMenuAfterLoadingAndTheWinRewardShowTheirNumbersInTheirFirstFrame) {
    Game game;
    if (game.Engine().Find("AcceptButton")) {
        ASSERT_TRUE(ClickButton(*game.World, "AcceptButton"));
    }
    ASSERT_TRUE(game.ReachScene(c_menu_scene));
    game.World->Step(1);
    std::vector<std::string> first = DrawnTexts(*game.World);
    std::size_t firstCommands = game.World->GetBackend().LastFrame().commands.size();
    game.World->Step(1);
    std::vector<std::string> second = DrawnTexts(*game.World);
    std::sort(first.begin(), first.end());
    std::sort(second.begin(), second.end());
    EXPECT_EQ(first, second) << "the menu's first frame against its second";
    EXPECT_EQ(firstCommands, game.World->GetBackend().LastFrame().commands.size());
    for (const char* want : {"LEVEL 1", "100", "+400"}) {
        EXPECT_NE(std::find(first.begin(), first.end(), want), first.end()) << want;
    }

    if (bl::GameObject* consent = game.Engine().Find("GDRPPanel");
        consent && consent->ActiveInHierarchy()) {
        ASSERT_TRUE(ClickButton(*game.World, "GDRPAcceptButton"));
    }
    ASSERT_TRUE(ClickButton(*game.World, "PlayButton"));
    ASSERT_TRUE(game.ReachScene(c_gameplay_scene, 1));
    game.World->Step(2);
    GameManager* manager = game.Engine().FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    for (Node* node : manager->Nodes) {
        node->FractionChange(c_player_fraction);
    }
    for (int i = 0; i < 120 && !game.Engine().Find("WinReward"); ++i) {
        game.World->Step(1);
    }
    ASSERT_NE(game.Engine().Find("WinReward"), nullptr);
    std::vector<std::string> win = DrawnTexts(*game.World);
    auto shows = [&win](char lead) {
        return std::count_if(win.begin(), win.end(), [lead](const std::string& t) {
            return t.size() > 1 && t[0] == lead && std::isdigit(static_cast<unsigned char>(t[1]));
        });
    };
    EXPECT_EQ(shows('+'), 2) << "the plain reward and the video's";
    EXPECT_EQ(shows('x'), 1) << "the multiplier";
}
