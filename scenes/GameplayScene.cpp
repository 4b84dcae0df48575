#include "scenes/GameplayScene.h"

#include <cmath>
#include <utility>

#include <nlohmann/json.hpp>

#include "battle/AiController.h"
#include "battle/ArrowPool.h"
#include "battle/BalanceData.h"
#include "battle/BattleRecorder.h"
#include "battle/BattleSettings.h"
#include "battle/BattleTemplates.h"
#include "battle/CamIn.h"
#include "battle/ControlBannerAdSceenSize.h"
#include "battle/ControlSystem.h"
#include "battle/FPSUnlock.h"
#include "battle/GameManager.h"
#include "battle/GameSpeed.h"
#include "battle/InGameSettings.h"
#include "battle/MapGenerator.h"
#include "battle/MultiControlSystem.h"
#include "battle/PlayerBot.h"
#include "battle/PoolUnits.h"
#include "battle/ProgressBar.h"
#include "battle/RegionPattern.h"
#include "battle/TeamMarks.h"
#include "battle/TutorialArrow.h"
#include "economy/IncomeUpgrade.h"
#include "economy/OnWinBonusReward.h"
#include "economy/ProductionUpgrade.h"
#include "economy/StartUnitUpgrade.h"
#include "model/Keys.h"
#include "model/Level.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/MusicLoader.h"
#include "platform/audio/Synth.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/EndStageController.h"
#include "scenes/EndStagePanel.h"
#include "scenes/NoticeBanner.h"
#include "scenes/PauseCard.h"
#include "scenes/RateUsWindow.h"
#include "scenes/RecapView.h"
#include "scenes/Soundtrack.h"
#include "skins/SkinArray.h"
#include "skins/SkinSystem.h"

namespace {

// The rate-us window's canvas: above the HUD (10) and the recap (30), below the ads' overlay.
constexpr int c_rate_us_canvas_order = 40;

// The state objects of a stage, each with its region display, under `parent`.
std::vector<bl::GameObject*> BuildStates(bl::Engine& engine, bl::GameObject& parent,
                                         bl::SpriteRenderer& backdrop, const StageData& layout,
                                         const BattleSettings& settings) {
    std::vector<bl::GameObject*> states;
    states.reserve(layout.States.size());
    for (std::size_t i = 0; i < layout.States.size(); ++i) {
        const StateData& data = layout.States[i];
        bl::GameObject& state = engine.CreateObject("State " + std::to_string(i), &parent);
        state.GetTransform().LocalPosition = {data.Position, 0};
        AddRegionDisplay(state, data.Polygon, settings);
        AddRegionPattern(state, data.Polygon, settings.PatternSpacing, settings.PatternMarkRadius);
        states.push_back(&state);
    }
    if (!layout.Backdrop.is_null()) {
        backdrop.Sprite = std::make_shared<bl::Sprite>(
            bl::Sprite::Parse(layout.Backdrop, layout.File + ": Backdrop", engine.Log()));
    }
    return states;
}

// The heads-up display: the progress bar across the top, the speed and pause buttons, the
// pause card and the panel that ends the stage. Answers the battle's clock control.
GameSpeed& BuildHud(bl::Engine& engine, GameManager& manager) {
    namespace ui = bl::ui;
    auto& canvas = ui::CreateCanvas(engine, "Hud", 10);
    ui::CreateEventSystem(engine);
    bl::GameObject& root = canvas.GetGameObject();

    auto& frame = ui::CreateImage(
        root,
        {.Name = "ProgressFrame", .Color = bl::palette::c_progress_frame, .CornerRadius = 14});
    ui::EnsureRect(frame.GetGameObject()).Place({0.5f, 1}, {460, 34}, {0, -40});
    frame.RaycastTarget = false;
    auto& bar = ui::CreateImage(frame.GetGameObject(), {.Name = "ProgressBar", .CornerRadius = 10});
    ui::EnsureRect(bar.GetGameObject()).Stretch(5);
    bar.RaycastTarget = false;
    auto& progress = root.AddComponent<ProgressBar>();
    progress._manager = &manager;
    progress._firstSlider = &bar;

    // The clock controls: the speed button steps 0.5x, 1x, 2x, 3x (showing the speed it runs
    // at), the pause button opens the pause card. Both go when the stage is over, whose end
    // screens run at normal speed.
    auto& speed = root.AddComponent<GameSpeed>();
    auto& fast = ui::CreateButton(root, {.Name = "SpeedButton",
                                         .Label = speed.Label(),
                                         .Color = bl::palette::c_frosted,
                                         .LabelSize = 26,
                                         .LabelColor = bl::palette::c_ink,
                                         .CornerRadius = 18});
    ui::EnsureRect(fast.GetGameObject()).Place({1, 0}, {86, 64}, {-60, 50});
    fast.OnClick.AddListener(speed, [&speed] { speed.StepSpeed(); });
    bl::GameObject* fastObject = &fast.GetGameObject();
    speed.OnSpeedChange.AddListener(speed, [&speed, fastObject] {
        if (auto* label = fastObject->FindChild("Label")) {
            label->GetComponent<ui::Text>()->String = speed.Label();
        }
    });
    auto& pause = ui::CreateButton(root, {.Name = "PauseButton",
                                          .Label = "II",
                                          .Color = bl::palette::c_frosted,
                                          .LabelColor = bl::palette::c_ink,
                                          .CornerRadius = 18});
    ui::EnsureRect(pause.GetGameObject()).Place({0, 0}, {86, 64}, {60, 50});
    pause.GetGameObject().FindChild("Label")->GetComponent<ui::Text>()->Bold = true;
    pause.OnClick.AddListener(speed, [&speed] { speed.SetPaused(true); });
    bl::GameObject* pauseObject = &pause.GetGameObject();
    for (bl::Event<>* ended : {&manager.OnWinEvent, &manager.OnLoseEvent}) {
        ended->AddListener(speed, [&speed, fastObject, pauseObject] {
            speed.EndOfStage();
            fastObject->SetActive(false);
            pauseObject->SetActive(false);
        });
    }

    // The end of the stage: a loss offers a retry or the menu; a win pays its reward in the win
    // window, whose done event goes back to the menu through the ad gate.
    auto& endControl = BuildEndStageController(root);
    auto& endScreen = BuildEndStagePanel(root, endControl);
    BuildPauseCard(root, speed, endControl);
    manager.OnLoseEvent.AddListener(endScreen, [&endScreen] { endScreen.ShowLose(); });
    auto& income = root.AddComponent<IncomeUpgrade>();
    // The win owes its plain reward from the moment it stores the next level (this listener
    // comes before the recorder's, which saves both at once) until the window settles it.
    manager.OnStageOver.AddListener(income, [&income](bool won) {
        if (won) {
            OnWinBonusReward::Owe(income.GetEngine(), std::llround(income.Value()));
        }
    });
    bl::GameObject* canvasObject = &root;
    manager.OnWinEvent.AddListener(endControl, [canvasObject, &income, &endControl] {
        auto& reward = CreateWinRewardWindow(*canvasObject, "WinReward", income);
        reward.EventOnGetMoney.AddListener(endControl, [&endControl] { endControl.LoadMenu(); });
    });
    // Over everything, the recap's button included: while it shows, its shade takes every press.
    BuildRateUsWindow(
        ui::CreateCanvas(root.GetEngine(), "RateUsCanvas", c_rate_us_canvas_order).GetGameObject());
    bl::Engine* e = &engine;
    manager.BeforeWinEvent = [e] { RateUsWindow::AfterWin(*e); };
    return speed;
}

// The drag control the battle settings choose; the single drag's arrow is one line of the
// arrows' look, hidden until a drag begins.
PlayerControl& AddPlayerControl(bl::GameObject& object, ControlKind kind) {
    if (kind == ControlKind::MultiSelect) {
        return object.AddComponent<MultiControlSystem>();
    }
    auto& single = object.AddComponent<ControlSystem>();
    bl::GameObject& arrow = object.GetEngine().Instantiate(ArrowTemplate(), &object);
    arrow.SetActive(false);
    single._arrow = arrow.GetComponent<bl::LineRenderer>();
    return single;
}

}  // namespace

void BuildGameplayScene(bl::Engine& engine, const GameplayOptions& options) {
    // Problems with the stores are told on screen in every scene.
    NoticeBanner::Ensure(engine);
    auto& services = engine.Services();
    BattleSettings settings = BattleSettings::Load(
        options.BattleFile.empty() ? services.ContentDir() / "battle.json" : options.BattleFile,
        engine.Log());
    ConfigureBattleLayers(engine.Physics());

    bl::GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.Tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<bl::Camera>();
    camera.BackgroundColor = bl::palette::c_sea;
    // The music switch comes first, so that switched-off music never starts (components start
    // in the order they were added).
    cameraObject.AddComponent<InGameSettings>();
    auto& music = cameraObject.AddComponent<bl::AudioSource>();
    music.Music = true;
    // The stage's set has its own piece: asked for once the stage is chosen.
    cameraObject.AddComponent<bl::MusicLoader>().Piece =
        [e = &engine,
         soundtrack = Soundtrack::Load(services.ContentDir() / "music", engine.Log())] {
            const GameManager* manager = e->FindObjectOfType<GameManager>();
            return soundtrack.ForStage(manager ? manager->StageIndex() : 0);
        };
    music.Volume = Soundtrack::c_volume;
    music.PlayOnAwake = true;

    bl::GameObject& map = engine.CreateObject("Map");
    auto& backdrop = map.AddComponent<bl::SpriteRenderer>();
    backdrop.SortingOrder = c_backdrop_order;
    bl::GameObject& statesRoot = engine.CreateObject("States");

    engine.CreateObject("SkinArray").AddComponent<SkinArray>();
    auto& skinSystem = engine.CreateObject("SkinSystem").AddComponent<SkinSystem>();
    if (Keys::ColorBlind.Read(engine) == 1) {
        if (settings.PaletteFractions.empty()) {
            engine.Log().Warning(
                "battle.json: ColorBlindPalette: no colours; the flags keep their own");
        } else {
            skinSystem.Palette =
                SkinSystem::TeamPalette{settings.PaletteNeutral, settings.PaletteFractions};
        }
    }

    auto& levels = engine.CreateObject("LevelController").AddComponent<LevelController>();
    if (!options.StagesDir.empty()) {
        levels.LoadFrom(options.StagesDir);
    }

    bl::GameObject& upgrades = engine.CreateObject("Upgrades");
    auto& startUnits = upgrades.AddComponent<StartUnitUpgrade>();
    auto& production = upgrades.AddComponent<ProductionUpgrade>();
    if (const auto& resume = BattleRecorder::PendingResume) {
        if (resume->StartUnitCount >= 0) {
            startUnits.UseCount(resume->StartUnitCount);
        }
        if (resume->ProductionCount >= 0) {
            production.UseCount(resume->ProductionCount);
        }
    }

    auto& generator = engine.CreateObject("MapGenerator").AddComponent<MapGenerator>();
    generator.NodeTemplate = NodeTemplate(settings, NodeSounds::Load(engine));
    generator.StartUnits = &startUnits;

    auto& pool = engine.CreateObject("PoolUnits").AddComponent<PoolUnits>();
    pool.UnitTemplate = UnitTemplate(settings);
    pool._unitCount = settings.PoolUnitCount;

    bl::Engine* e = &engine;
    GameSpeed* speed = nullptr;
    BattleRecorder* recorder = nullptr;
    engine.Instantiate([&](bl::GameObject& root) {
        root.Name = "GameManager";
        auto& manager = root.AddComponent<GameManager>();
        manager._generator = &generator;
        manager._camera = &camera;
        manager._skinSystem = &skinSystem;
        manager._usMap = bl::Handle<bl::Transform>(&map.GetTransform(), map.Life());
        manager._levelController = &levels;
        auto& ai = root.AddComponent<AiController>();
        ai._manager = &manager;
        manager._aiController = &ai;
        manager._balanceSave = LoadBalance(services.ContentDir() / "balance.json", engine.Log());
        manager.BuildStates = [e, &statesRoot, &backdrop, settings](const StageData& layout) {
            return BuildStates(*e, statesRoot, backdrop, layout, settings);
        };
        // The recorder comes before the map's input, so the orders it plays back in the update
        // pass reach the battle before its routines run, as the player's and the bot's do.
        recorder = &root.AddComponent<BattleRecorder>();
        recorder->Manager = &manager;
        recorder->Resume = std::exchange(BattleRecorder::PendingResume, std::nullopt);
        recorder->WatchOnly = std::exchange(BattleRecorder::PendingIsReplay, false);
        recorder->WatchAtRecordedPace = options.WatchAtRecordedPace;
        recorder->RestartStage = [e] { e->Scenes().LoadScene(c_gameplay_scene); };
        if (options.PlayerBot) {
            auto& bot = root.AddComponent<PlayerBot>();
            bot.Manager = &manager;
            bot.Interval = options.PlayerBotInterval;
            bot.Strong = options.PlayerBotStrong;
            bot.LookAhead.On = options.PlayerBotLooksAhead;
        }
        auto& intro = root.AddComponent<CamIn>();
        intro.cam = &camera;
        manager._camaeraStarter = &intro;
        root.AddComponent<TeamMarks>().Manager = &manager;
        root.AddComponent<ControlBannerAdSceenSize>()._mainCamera = &camera;
        root.AddComponent<FPSUnlock>();

        // The tutorial hand shows the first drag on the first level, until the player lets go.
        if (Level::Current(engine) == 0 && !Keys::TutorFinish.Read(engine)) {
            bl::GameObject& hand = engine.CreateObject("TutorialArrow");
            auto& picture = hand.AddComponent<bl::SpriteRenderer>();
            picture.Sprite = settings.TutorialHand.Sprite;
            picture.SortingOrder = c_label_order + 5;
            hand.GetTransform().LocalScale = {2.2f, 2.2f, 1};
            manager._tutor = &hand.AddComponent<TutorialArrow>();
        }
        speed = &BuildHud(engine, manager);
        recorder->Speed = speed;
        BuildRecap(engine, manager, *recorder);
    });

    auto& arrows = engine.CreateObject("ArrowPool").AddComponent<ArrowPool>();
    arrows.LineTemplate = ArrowTemplate();
    bl::GameObject& controlObject = engine.CreateObject("Control");
    PlayerControl& control = AddPlayerControl(controlObject, settings.Control);
    control.Reach = {settings.NodePickMargin, settings.NodePickMinDiameter};
    recorder->Control = &control;
    // A drag let go over nothing answers with a soft sound, silenced with the ball sounds.
    auto& miss = controlObject.AddComponent<bl::AudioSource>();
    miss.Clip = bl::Synth::Load(services.ContentDir() / "sounds" / "miss.json", engine.Log());
    miss.Volume = 0.8f;
    miss.SetEnabled(Keys::Voices.Read(engine) != 1);
    control._missSound = &miss;

    // A paused battle takes no orders: the drag under way is let go and the map ignores the
    // pointer until the battle resumes (the tutorial hand waits too).
    // Recorded frames take no orders either: a watched replay resumed from its pause stays a
    // replay.
    speed->OnPauseChange.AddListener(control, [&control, recorder](bool paused) {
        control.Cancel();
        control.SetEnabled(!paused && !recorder->Replaying());
    });
    if (GameManager* manager = engine.FindObjectOfType<GameManager>(); manager && manager->_tutor) {
        TutorialArrow* tutor = manager->_tutor.Get();
        speed->OnPauseChange.AddListener(*tutor,
                                         [tutor](bool paused) { tutor->SetEnabled(!paused); });
    }
}

void RegisterGameplayScene(bl::Engine& engine, GameplayOptions options) {
    engine.Scenes().Register(c_gameplay_scene,
                             [options](bl::Engine& e) { BuildGameplayScene(e, options); });
}
