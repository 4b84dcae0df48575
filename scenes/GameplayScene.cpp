#include "scenes/GameplayScene.h"

#include "battle/AiController.h"
#include "battle/BalanceData.h"
#include "battle/BattleSettings.h"
#include "battle/BattleTemplates.h"
#include "battle/GameManager.h"
#include "battle/MapGenerator.h"
#include "battle/PlayerBot.h"
#include "battle/PoolUnits.h"
#include "economy/Upgrades.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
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
    generator.NodeTemplate = NodeTemplate(settings);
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
    });
}

void RegisterGameplayScene(bl::Engine& engine, GameplayOptions options) {
    engine.Scenes().Register(c_gameplay_scene,
                             [options](bl::Engine& e) { BuildGameplayScene(e, options); });
}
