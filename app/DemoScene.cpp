/*
 * Builds a small scene in code: drifting balls of two teams, a contact counter, a sound button, a
 * title and a blinking marker. RegisterDemoScene hands BuildDemo to the scene manager as the
 * scene's builder. BuildDemo creates the objects and wires their components together with plain
 * pointers, so the counter has to exist before the balls that report to it. After that the
 * components run by themselves through their update, physics and coroutine methods.
 */
#include "app/DemoScene.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/audio/AudioSource.h"
#include "platform/audio/Synth.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace app {

namespace {

using namespace bl;

// Blinks its sprite on and off, twice a second.
class Blinker : public Component {
public:
    // Not tested for null: it must be set before the first half second is over. BuildDemo sets it
    // right after adding the component.
    SpriteRenderer* Target = nullptr;

protected:
    void Start() override { StartCoroutine(Blink()); }

private:
    Routine Blink() {
        // Each pass toggles once after half a second, so a full cycle of off and on takes one
        // second.
        for (;;) {
            co_await WaitForSeconds{0.5};
            Target->SetEnabled(!Target->Enabled());
        }
    }
};

// Drifts inside the field under physics, bounces off its edges and puffs up when a ball of
// the other team touches it.
class Drifter : public Component {
public:
    Vec2 HalfField{2.1f, 3.6f};
    Rigidbody2D* Body = nullptr;
    // Points to a count shared by several drifters and owned elsewhere; null means contacts are
    // not counted.
    int* Contacts = nullptr;

    void OnTriggerEnter2D(Collider2D&) override {
        // Set, not added: a new contact during a puff starts it again at full size and does not
        // stack.
        _puff = 0.3f;
        if (Contacts) {
            ++*Contacts;
        }
    }

protected:
    void FixedUpdate() override {
        Vec2 p = Body->Position();
        Vec2 v = Body->Velocity();
        // The sign test turns a ball only while it is heading outwards. At x = 2.2 with speed 0.5
        // it turns to -0.5; if the next step still finds it beyond 2.1, it is left alone. Without
        // the test it would flip at each step and stick to the edge.
        if ((p.x > HalfField.x && v.x > 0) || (p.x < -HalfField.x && v.x < 0)) {
            v.x = -v.x;
        }
        if ((p.y > HalfField.y && v.y > 0) || (p.y < -HalfField.y && v.y < 0)) {
            v.y = -v.y;
        }
        Body->SetVelocity(v);
    }
    void Update() override {
        // Counts down in seconds and stops at 0. The scale peaks near 1 + 0.3 * 1.5 = 1.45 and is
        // back to 1 after 0.3 s.
        _puff = std::max(0.0f, _puff - static_cast<float>(GetTime().DeltaTime()));
        float s = 1 + _puff * 1.5f;
        GetTransform().LocalScale = {s, s, 1};
    }

private:
    float _puff = 0;
};

// Shows how many contacts the balls have made.
class ContactCounter : public Component {
public:
    int Contacts = 0;
    ui::Text* Label = nullptr;

protected:
    void Update() override { Label->String = "Contacts: " + std::to_string(Contacts); }
};

void BuildDemo(Engine& engine) {
    GameObject& cameraObject = engine.CreateObject("Main Camera");
    cameraObject.Tag = "MainCamera";
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.OrthographicSize = 5;
    camera.BackgroundColor = palette::c_demo_sea;

    // A white shape takes its colour from the renderer's tint. The balls below use the same
    // method, which lets both teams share one sprite.
    auto island = std::make_shared<Sprite>(Sprite::RoundedRect({4.6f, 8}, 0.8f, Color::White()));
    auto& land = engine.CreateObject("Island").AddComponent<SpriteRenderer>();
    land.Sprite = island;
    land.Tint = palette::c_demo_island;
    land.SortingOrder = -10;

    // Two teams on two layers that meet only each other.
    constexpr int c_team_layer = 10;
    Physics2D& physics = engine.Physics();
    // Set for each pairing in turn: 10 with 10 and 11 with 11 are off, 10 with 11 is on. Contacts
    // therefore come from opposing balls, not from team mates.
    physics.SetLayerCollision(c_team_layer, c_team_layer, false);
    physics.SetLayerCollision(c_team_layer + 1, c_team_layer + 1, false);
    physics.SetLayerCollision(c_team_layer, c_team_layer + 1, true);

    auto& canvas = ui::CreateCanvas(engine, "Canvas");
    ui::CreateEventSystem(engine);
    // Made ahead of the balls, which store the address of its Contacts field, and given its label
    // below, before its Update uses it.
    auto& counter = canvas.GetGameObject().AddComponent<ContactCounter>();
    auto& label = ui::CreateText(canvas.GetGameObject(),
                                 {.Name = "Contacts", .FontSize = 30, .Color = Color::White()});
    label.GetGameObject().GetComponent<ui::RectTransform>()->AnchoredPosition = {0, 340};
    label.GetGameObject().GetComponent<ui::RectTransform>()->SizeDelta = {400, 50};
    counter.Label = &label;

    const Color teams[] = {palette::c_demo_team_blue, palette::c_demo_team_orange};
    auto ball = std::make_shared<Sprite>(Sprite::Circle(0.16f, Color::White()));
    Random& random = engine.Random();
    for (int i = 0; i < 40; ++i) {
        GameObject& object = engine.CreateObject("Ball");
        // The parity of i picks both layer and tint, so colour and team agree: twenty balls on
        // layer 10 and twenty on 11.
        object.Layer = c_team_layer + i % 2;
        // The start range lies just inside the drifters' half field of 2.1 by 3.6, so no ball
        // begins beyond an edge.
        object.GetTransform().LocalPosition = {random.Range(-2.0f, 2.0f),
                                               random.Range(-3.5f, 3.5f)};
        auto& sprite = object.AddComponent<SpriteRenderer>();
        sprite.Sprite = ball;
        sprite.Tint = teams[i % 2];
        auto& body = object.AddComponent<Rigidbody2D>();
        body.SetVelocity({random.Range(-0.8f, 0.8f), random.Range(-0.8f, 0.8f)});
        // As a trigger, the collider reports a touch through OnTriggerEnter2D, which Drifter
        // overrides. The radius matches the drawn circle.
        object.AddComponent<CircleCollider2D>(0.16f).IsTrigger = true;
        auto& drift = object.AddComponent<Drifter>();
        // Body is used without a null test in FixedUpdate, so it has to be set here, before the
        // first physics step.
        drift.Body = &body;
        drift.Contacts = &counter.Contacts;
    }

    auto& speaker = engine.CreateObject("Speaker").AddComponent<AudioSource>();
    speaker.Clip =
        Synth::Load(engine.Services().ContentDir() / "sounds" / "capture.json", engine.Log());
    auto& button =
        ui::CreateButton(canvas.GetGameObject(), {.Name = "PlaySound",
                                                  .Label = "Play a sound",
                                                  .Color = palette::c_demo_button,
                                                  .LabelColor = palette::c_demo_button_label,
                                                  .CornerRadius = 24});
    auto* rect = button.GetGameObject().GetComponent<ui::RectTransform>();
    rect->AnchoredPosition = {0, -300};
    rect->SizeDelta = {300, 84};
    // The capture refers to the AudioSource itself, not to the local name, so it stays usable
    // after BuildDemo returns for as long as the component lives. The speaker is also passed as
    // the listener's owner.
    button.OnClick.AddListener(speaker, [&speaker] { speaker.Play(); });

    GameObject& title = engine.CreateObject("Title");
    title.GetTransform().LocalPosition = {0, 4.3f};
    auto& text = title.AddComponent<TextMesh>();
    text.Text = "Bloblands";
    text.Size = 0.6f;
    text.Outline = palette::c_demo_title_outline;
    text.SortingOrder = 10;

    GameObject& marker = engine.CreateObject("Marker");
    marker.GetTransform().LocalPosition = {0, -4.5f};
    auto& markerSprite = marker.AddComponent<SpriteRenderer>();
    markerSprite.Sprite = std::make_shared<Sprite>(Sprite::Circle(0.2f, palette::c_demo_marker));
    markerSprite.SortingOrder = 10;
    marker.AddComponent<Blinker>().Target = &markerSprite;
}

}  // namespace

void RegisterDemoScene(Engine& engine) {
    // Only the function is handed over; no scene object is created at this point.
    engine.Scenes().Register(c_demo_scene, BuildDemo);
}

}  // namespace app
