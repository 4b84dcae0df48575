#pragma once
// A whole stage of the shipped game on the headless fixture: the gameplay scene built for a
// level (tutorial done), its trace kept line by line, keys and the pointer at hand.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "battle/GameManager.h"
#include "battle/GameSpeed.h"
#include "battle/Node.h"
#include "model/Keys.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderWorld.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "scenes/GameplayScene.h"
#include "tests/fixtures/HeadlessWorld.h"

// A stage of `level` played in `dataDir` (a fresh folder when empty), with its trace kept;
// `before` may set stored values before the scene is built.
struct Battle {
    explicit Battle(int level, bool bot = false, std::filesystem::path dataDir = {},
                    const std::function<void(bl::Engine&)>& before = {})
        : world(1.0 / 60, 7, std::move(dataDir)) {
        bl::Engine& engine = world.GetEngine();
        world.GetBackend().SetWantsFrames(false);
        Keys::Level.Write(engine, level);
        Keys::TutorFinish.Write(engine, true);
        if (before) {
            before(engine);
        }
        engine.Services().GetTrace().SetClock([&engine] {
            return std::pair{engine.Time().FrameCount(), engine.Time().TimeSinceStart()};
        });
        engine.Services().GetTrace().SetSink(
            [this](const std::string& line) { trace.push_back(line); });
        GameplayOptions options;
        options.PlayerBot = bot;
        BuildGameplayScene(engine, options);
        world.Step(3);
        manager = engine.FindObjectOfType<GameManager>();
        speed = engine.FindObjectOfType<GameSpeed>();
    }

    void Key(bl::Key key) {
        world.GetBackend().QueueKeyDown(key);
        world.Step(1);
        world.GetBackend().QueueKeyUp(key);
        world.Step(1);
    }
    std::vector<int> Counts() const {
        std::vector<int> counts;
        for (Node* node : manager->Nodes) {
            counts.push_back(node->UnitCount());
        }
        return counts;
    }
    bool CardShown() {
        bl::GameObject* panel = world.GetEngine().Find("PausePanel");
        return panel && panel->ActiveInHierarchy();
    }
    std::string SpeedLabel() {
        bl::GameObject* button = world.GetEngine().Find("SpeedButton");
        bl::GameObject* label = button ? button->FindChild("Label") : nullptr;
        return label ? label->GetComponent<bl::ui::Text>()->String : "(no speed button)";
    }
    // The screen point of a node, for the pointer.
    bl::Vec2 ScreenOf(const Node& node) {
        bl::Camera* camera = world.GetEngine().Render().MainCamera();
        bl::Vec3 p = camera->WorldToScreenPoint({node.WorldPosition(), 0});
        return {p.x, p.y};
    }

    bl::test::HeadlessWorld world;
    std::vector<std::string> trace;
    GameManager* manager = nullptr;
    GameSpeed* speed = nullptr;
};
