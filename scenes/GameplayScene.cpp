#include "scenes/GameplayScene.h"

#include "battle/AiController.h"
#include "battle/BalanceData.h"
#include "battle/BattleSettings.h"
#include "battle/BattleTemplates.h"
#include "battle/ControlSystem.h"
#include "battle/GameManager.h"
#include "battle/Level.h"
#include "battle/MapGenerator.h"
#include "battle/PlayerBot.h"
#include "battle/PoolUnits.h"
#include "battle/Presentation.h"
#include "economy/Keys.h"
#include "economy/Upgrades.h"
#include "economy/WinReward.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "scenes/EndOfStage.h"
#include "scenes/Palette.h"
#include "scenes/RateUs.h"
#include "skins/SkinArray.h"
#include "skins/SkinSystem.h"

namespace {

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
        states.push_back(&state);
    }
    if (!layout.Backdrop.is_null()) {
        backdrop.Sprite = std::make_shared<bl::Sprite>(
            bl::Sprite::Parse(layout.Backdrop, layout.File + ": Backdrop", engine.Log()));
    }
    return states;
}

// The heads-up display: the progress bar across the top, the speed button, and the panel
// that ends the stage.
void BuildHud(bl::Engine& engine, GameManager& manager) {
    namespace ui = bl::ui;
    auto& canvas = ui::CreateCanvas(engine, "Hud", 10);
    ui::CreateEventSystem(engine);
    bl::GameObject& root = canvas.GetGameObject();

    auto& frame = ui::CreateImage(root, "ProgressFrame", {1, 1, 1, 0.85f}, 14);
    ui::EnsureRect(frame.GetGameObject()).Place({0.5f, 1}, {460, 34}, {0, -40});
    frame.RaycastTarget = false;
    auto& bar = ui::CreateImage(frame.GetGameObject(), "ProgressBar", bl::Color::White(), 10);
    ui::EnsureRect(bar.GetGameObject()).Stretch(5);
    bar.RaycastTarget = false;
    auto& progress = root.AddComponent<ProgressBar>();
    progress._manager = &manager;
    progress._firstSlider = &bar;

    auto& speed = root.AddComponent<GameSpeed>();
    auto& fast =
        ui::CreateButton(root, "SpeedButton", {1, 1, 1, 0.9f}, "x2", 26, palette::c_ink, 18);
    ui::EnsureRect(fast.GetGameObject()).Place({1, 0}, {86, 64}, {-60, 50});
    fast.OnClick.AddListener(speed, [&speed, &fast] {
        speed.Toggle();
        if (auto* label = fast.GetGameObject().FindChild("Label")) {
            label->GetComponent<ui::Text>()->String = speed.Fast() ? "x1" : "x2";
        }
    });

    // A finished stage runs its end screens at normal speed, without the speed button.
    for (bl::Event<>* ended : {&manager.OnWinEvent, &manager.OnLoseEvent}) {
        ended->AddListener(speed, [&speed, &fast] {
            if (speed.Fast()) {
                speed.Toggle();
            }
            fast.GetGameObject().SetActive(false);
        });
    }

    // The end of the stage: a loss offers a retry or the menu; a win pays its reward in the win
    // window, whose done event goes back to the menu through the ad gate.
    auto& endControl = BuildEndStageController(root);
    auto& endScreen = BuildEndStagePanel(root, endControl);
    manager.OnLoseEvent.AddListener(endScreen, [&endScreen] { endScreen.ShowLose(); });
    auto& income = root.AddComponent<IncomeUpgrade>();
    bl::GameObject* canvasObject = &root;
    manager.OnWinEvent.AddListener(endControl, [canvasObject, &income, &endControl] {
        auto& reward = CreateWinRewardWindow(*canvasObject, "WinReward", income);
        reward.EventOnGetMoney.AddListener(endControl, [&endControl] { endControl.LoadMenu(); });
    });
    BuildRateUsWindow(root);
    bl::Engine* e = &engine;
    manager.OnWinEvent.AddListener(endControl, [e] { RateUsWindow::AfterWin(*e); });
}

}  // namespace

void BuildGameplayScene(bl::Engine& engine, const GameplayOptions& options) {
    auto& services = engine.Services();
    BattleSettings settings =
        BattleSettings::Load(services.ContentDir() / "battle.json", engine.Log());
    ConfigureBattleLayers(engine.Physics());

    bl::GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.Tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<bl::Camera>();
    camera.BackgroundColor = {0.16f, 0.55f, 0.78f, 1};
    auto& music = cameraObject.AddComponent<bl::AudioSource>();
    music.Clip = bl::Synth::Load(services.ContentDir() / "sounds" / "music.json", engine.Log());
    music.Loop = true;
    music.Volume = 0.35f;
    music.PlayOnAwake = true;

    bl::GameObject& map = engine.CreateObject("Map");
    auto& backdrop = map.AddComponent<bl::SpriteRenderer>();
    backdrop.SortingOrder = c_backdrop_order;
    bl::GameObject& statesRoot = engine.CreateObject("States");

    engine.CreateObject("SkinArray").AddComponent<SkinArray>();
    auto& skinSystem = engine.CreateObject("SkinSystem").AddComponent<SkinSystem>();

    auto& levels = engine.CreateObject("LevelController").AddComponent<LevelController>();
    if (!options.StagesDir.empty()) {
        levels.LoadFrom(options.StagesDir);
    }

    bl::GameObject& upgrades = engine.CreateObject("Upgrades");
    auto& startUnits = upgrades.AddComponent<StartUnitUpgrade>();
    upgrades.AddComponent<ProductionUpgrade>();

    auto& generator = engine.CreateObject("MapGenerator").AddComponent<MapGenerator>();
    generator.NodeTemplate = NodeTemplate(settings, NodeSounds::Load(engine));
    generator.StartUnits = &startUnits;

    auto& pool = engine.CreateObject("PoolUnits").AddComponent<PoolUnits>();
    pool.UnitTemplate = UnitTemplate(settings);
    pool._unitCount = settings.PoolUnitCount;

    bl::Engine* e = &engine;
    engine.Instantiate([&](bl::GameObject& root) {
        root.Name = "GameManager";
        auto& manager = root.AddComponent<GameManager>();
        manager._generator = &generator;
        manager._camera = &camera;
        manager._skinSystem = &skinSystem;
        manager._usMap = &map.GetTransform();
        manager._levelController = &levels;
        auto& ai = root.AddComponent<AiController>();
        ai._manager = &manager;
        manager._aiController = &ai;
        manager._balanceSave = LoadBalance(services.ContentDir() / "balance.json", engine.Log());
        manager.BuildStates = [e, &statesRoot, &backdrop, settings](const StageData& layout) {
            return BuildStates(*e, statesRoot, backdrop, layout, settings);
        };
        if (options.PlayerBot) {
            root.AddComponent<PlayerBot>().Manager = &manager;
        }
        auto& intro = root.AddComponent<CamIn>();
        intro.cam = &camera;
        manager._camaeraStarter = &intro;
        root.AddComponent<InGameSettings>();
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
        BuildHud(engine, manager);
    });

    auto& arrows = engine.CreateObject("ArrowPool").AddComponent<ArrowPool>();
    arrows.LineTemplate = ArrowTemplate();
    bl::GameObject& controlObject = engine.CreateObject("Control");
    auto& control = controlObject.AddComponent<MultiControlSystem>();
    control.Reach = {settings.NodePickMargin, settings.NodePickMinDiameter};
    // A drag let go over nothing answers with a soft sound, silenced with the ball sounds.
    auto& miss = controlObject.AddComponent<bl::AudioSource>();
    miss.Clip = bl::Synth::Load(services.ContentDir() / "sounds" / "miss.json", engine.Log());
    miss.Volume = 0.8f;
    miss.SetEnabled(Keys::Voices.Read(engine) != 1);
    control._missSound = &miss;
}

void RegisterGameplayScene(bl::Engine& engine, GameplayOptions options) {
    engine.Scenes().Register(c_gameplay_scene,
                             [options](bl::Engine& e) { BuildGameplayScene(e, options); });
}
