#include "app/DemoScene.h"

#include <cmath>
#include <memory>

#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/runtime/Engine.h"

namespace app {

namespace {

using namespace bl;

// Blinks its sprite on and off, twice a second.
class Blinker : public Component {
public:
    SpriteRenderer* Target = nullptr;

protected:
    void Start() override { StartCoroutine(Blink()); }

private:
    Routine Blink() {
        for (;;) {
            co_await WaitForSeconds{0.5};
            Target->SetEnabled(!Target->Enabled());
        }
    }
};

// Drifts inside the field and bounces off its edges.
class Drifter : public Component {
public:
    Vec2 Velocity;
    Vec2 HalfField{2.4f, 4.2f};

protected:
    void Update() override {
        auto dt = static_cast<float>(GetTime().DeltaTime());
        Vec3 p = GetTransform().Position();
        p.x += Velocity.x * dt;
        p.y += Velocity.y * dt;
        if (std::abs(p.x) > HalfField.x) {
            Velocity.x = -Velocity.x;
        }
        if (std::abs(p.y) > HalfField.y) {
            Velocity.y = -Velocity.y;
        }
        GetTransform().SetPosition(p);
    }
};

void BuildDemo(Engine& engine) {
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.Tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.OrthographicSize = 5;
    camera.BackgroundColor = {0.16f, 0.42f, 0.62f, 1};

    auto island = std::make_shared<Sprite>(Sprite::RoundedRect({4.6f, 8}, 0.8f, Color::White()));
    auto& land = engine.CreateObject("Island").AddComponent<SpriteRenderer>();
    land.Sprite = island;
    land.Tint = {0.55f, 0.78f, 0.42f, 1};
    land.SortingOrder = -10;

    const Color teams[] = {{0.0f, 0.45f, 0.7f, 1}, {0.84f, 0.37f, 0.0f, 1}};
    auto ball = std::make_shared<Sprite>(Sprite::Circle(0.18f, Color::White()));
    Random& random = engine.Random();
    for (int i = 0; i < 40; ++i) {
        GameObject& object = engine.CreateObject("Ball");
        object.GetTransform().LocalPosition = {random.Range(-2.2f, 2.2f),
                                               random.Range(-4.0f, 4.0f)};
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.Sprite = ball;
        sprite.Tint = teams[i % 2];
        auto& drift = object.AddComponent<Drifter>();
        drift.Velocity = {random.Range(-0.6f, 0.6f), random.Range(-0.6f, 0.6f)};
    }

    GameObject& title = engine.CreateObject("Title");
    title.GetTransform().LocalPosition = {0, 4.3f};
    auto& text = title.AddComponent<TextMesh>();
    text.Text = "Bloblands";
    text.Size = 0.6f;
    text.Outline = {0, 0, 0, 0.6f};
    text.SortingOrder = 10;

    GameObject& marker = engine.CreateObject("Marker");
    marker.GetTransform().LocalPosition = {0, -4.3f};
    auto& markerSprite = marker.AddComponent<SpriteRenderer>();
    markerSprite.Sprite = std::make_shared<Sprite>(Sprite::Circle(0.2f, {1, 0.85f, 0.2f, 1}));
    markerSprite.SortingOrder = 10;
    marker.AddComponent<Blinker>().Target = &markerSprite;
}

}  // namespace

void RegisterDemoScene(Engine& engine) {
    engine.Scenes().Register(c_demo_scene, BuildDemo);
}

}  // namespace app
