/*
 * Assembles the battle's nodes, units, arrows and regions in code. Each template is a function
 * that receives an empty root object and adds its components and child objects; it holds copies of
 * the settings, sounds and sprites it needs, so it can run after the caller's own are gone. The
 * node template also connects the node's events to its label, animation and sounds. Units are
 * sorted into physics layers by fraction, and ConfigureBattleLayers decides which of those layers
 * meet.
 */
#include "battle/BattleTemplates.h"

#include <algorithm>

#include "battle/BallSounder.h"
#include "battle/Node.h"
#include "battle/TeamShape.h"
#include "battle/Unit.h"
#include "battle/UnitCountShower.h"
#include "platform/audio/Synth.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Physics2D.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/Animator.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/services/Services.h"

// Fractions beyond the last layer share it, and a negative fraction lands on the first, so the
// result stays within the unit layers.
int UnitLayer(int fraction) {
    return c_first_unit_layer + std::clamp(fraction, 0, c_unit_layers - 1);
}

// Teammates pass through each other because a layer does not collide with itself, while different
// teams do meet. For a = b = 0 the pair is switched off; for a = b = the last layer it stays on.
// Nodes are then cut off from all 32 layers, their own included.
void ConfigureBattleLayers(bl::Physics2D& physics) {
    for (int a = 0; a < c_unit_layers; ++a) {
        for (int b = 0; b < c_unit_layers; ++b) {
            // The last layer holds several fractions, which must still meet each other.
            bool same = a == b && a != c_unit_layers - 1;
            physics.SetLayerCollision(c_first_unit_layer + a, c_first_unit_layer + b, !same);
        }
    }
    for (int layer = 0; layer < 32; ++layer) {
        physics.SetLayerCollision(c_node_layer, layer, false);
    }
}

namespace {

// The scale leaves 1, peaks at 35% of the duration and returns to 1, so the ball ends at its
// normal size. Squash(0.22, 1.18, 0.82) is widest and flattest after 0.077 seconds.
bl::AnimationClip Squash(float duration, float x, float y) {
    bl::AnimationClip clip;
    clip.Duration = duration;
    clip.HasScale = true;
    clip.ScaleX =
        bl::AnimationCurve({{0, 1, 0, 0}, {duration * 0.35f, x, 0, 0}, {duration, 1, 0, 0}});
    clip.ScaleY =
        bl::AnimationCurve({{0, 1, 0, 0}, {duration * 0.35f, y, 0, 0}, {duration, 1, 0, 0}});
    return clip;
}

// Both curves begin and end at 0, so the loop has no jump. A zero height or tilt clears its flag:
// Bob(2.8, 0, 4) has no offset and swings to 4 at 0.7 seconds and to -4 at 2.1.
bl::AnimationClip Bob(float duration, float height, float tilt) {
    bl::AnimationClip clip;
    clip.Duration = duration;
    clip.Loop = true;
    clip.HasOffset = height != 0;
    clip.OffsetY =
        bl::AnimationCurve({{0, 0, 0, 0}, {duration / 2, height, 0, 0}, {duration, 0, 0, 0}});
    clip.HasRotation = tilt != 0;
    clip.Rotation = bl::AnimationCurve({{0, 0, 0, 0},
                                        {duration / 4, tilt, 0, 0},
                                        {duration * 3 / 4, -tilt, 0, 0},
                                        {duration, 0, 0, 0}});
    return clip;
}

// The picture gets a child object of its own, so it can be placed and scaled apart from its
// parent. The sprite is left for the caller to set.
bl::SpriteRenderer& AddPicture(bl::Engine& engine, bl::GameObject& parent, const char* name,
                               int order) {
    auto& renderer = engine.CreateObject(name, &parent).AddComponent<bl::SpriteRenderer>();
    renderer.SortingOrder = order;
    return renderer;
}

}  // namespace

NodeSounds NodeSounds::Load(bl::Engine& engine) {
    auto dir = engine.Services().ContentDir() / "sounds";
    auto clip = [&](const char* name) {
        return bl::Synth::Load(dir / name, engine.Log(), engine.Services().Cache());
    };
    // The clips fill NodeSounds by position, so this order must follow the order of its fields.
    return {{clip("hit.json")}, {clip("pop.json")}, {clip("capture.json")}, {clip("lose.json")}};
}

bl::Template NodeTemplate(const BattleSettings& s, const NodeSounds& sounds) {
    return [s, sounds](bl::GameObject& root) {
        bl::Engine& engine = root.GetEngine();
        root.Name = "Node";
        root.Layer = c_node_layer;
        // With the default k of 0.5 the placed scale is 1.5 and the factor below is about 0.667. A
        // count offset of 0.22 is stored as about 0.147, and the placed node scales it back to
        // 0.22.
        float k = s.NodeTemplateScale;
        root.GetTransform().LocalScale = {k, k, k};
        // Offsets and sizes are given at the node's placed scale (three times the template's).
        float local = 1.0f / (3 * k);
        auto& node = root.AddComponent<Node>();
        node._transf = bl::Handle<bl::Transform>(&root.GetTransform(), root.Life());
        auto& pick = root.AddComponent<bl::CircleCollider2D>(s.NodePickRadius * local);
        pick.IsTrigger = true;

        if (s.Shadow.Sprite) {
            auto& shadow = AddPicture(engine, root, "Shadow", c_node_order - 1);
            shadow.Sprite = s.Shadow.Sprite;
            shadow.GetTransform().LocalPosition = {s.Shadow.Offset * local};
            shadow.GetTransform().LocalScale = {local, local, 1};
        }
        // The animator sits on a child that holds only the ball and its face. Its clips work
        // around a scale of 1, which would clash with the template scale on the root, and the
        // label, markers and shadow stay outside the squash.
        bl::GameObject& body = engine.CreateObject("Body", &root);
        auto& animator = body.AddComponent<bl::Animator>();
        animator.AddClip("Hit", Squash(0.22f, 1.18f, 0.82f));
        animator.AddClip("Attack", Squash(0.3f, 0.85f, 1.2f));
        animator.AddClip("Win", Squash(0.6f, 1.25f, 1.25f));
        // The three idles differ in length, so nodes using different ones drift out of step; the
        // first two rise and the third only tilts.
        animator.AddIdle(0, Bob(2.4f, 0.01f, 0));
        animator.AddIdle(1, Bob(1.8f, 0.015f, 0));
        animator.AddIdle(2, Bob(2.8f, 0, 4));
        node._nodeAnimator = &animator;

        bl::GameObject& ball = engine.CreateObject("MainBall", &body);
        node._mainBall = bl::Handle<bl::Transform>(&ball.GetTransform(), ball.Life());
        // Sorting orders stack the face: skin lowest, eye and mouth above it, hat on top.
        node._skinSprite = &AddPicture(engine, ball, "Skin", c_node_order);
        node._eyeRenderer = &AddPicture(engine, ball, "Eye", c_node_order + 1);
        node._mouthRenderer = &AddPicture(engine, ball, "Mouth", c_node_order + 1);
        node._hatRenderer = &AddPicture(engine, ball, "Hat", c_node_order + 2);

        // Unlike the shadow, a marker is created even when its sprite is null, because the node
        // keeps a pointer to it and PauseStatus is switched off through that pointer just below.
        auto status = [&](const PlacedSprite& placed, const char* name) {
            bl::GameObject& marker = engine.CreateObject(name, &root);
            marker.GetTransform().LocalPosition = {placed.Offset * local};
            marker.GetTransform().LocalScale = {local, local, 1};
            auto& picture = marker.AddComponent<bl::SpriteRenderer>();
            picture.Sprite = placed.Sprite;
            picture.SortingOrder = c_label_order - 1;
            return &marker;
        };
        node.AddStatus = status(s.AddStatus, "AddStatus");
        node.PauseStatus = status(s.PauseStatus, "PauseStatus");
        node.PauseStatus->SetActive(false);

        // The count, readable at phone size: bold digits with a dark rim above the ball.
        bl::GameObject& label = engine.CreateObject("Count", &root);
        label.GetTransform().LocalPosition = {s.CountOffset * local};
        auto& text = label.AddComponent<bl::TextMesh>();
        // World sizes are converted with the local factor, but the two pixel limits below are
        // screen measures and go in unchanged.
        text.Size = s.CountSize * local;
        text.TextColor = s.CountColor;
        text.Outline = s.CountOutline;
        text.MinPixelSize = s.CountMinPixels;
        text.OutlinePixels = s.CountOutlinePixels;
        text.SortingOrder = c_label_order;
        auto& shower = root.AddComponent<UnitCountShower>();
        shower.CountText = &text;
        // The lambda holds a reference to the shower, which lives on the same root that is given
        // as the listener's owner.
        node.OnUnitCountChange.AddListener(root,
                                           [&shower](int count) { shower.UpdateCount(count); });

        // Feedback: a squash on hits, a pop on captures, and the node's voice.
        animator.AddClip("Captured", Squash(0.35f, 1.35f, 1.35f));
        auto& sounder = root.AddComponent<BallSounder>();
        sounder.Player = &root.AddComponent<bl::AudioSource>();
        sounder.Player->Volume = 0.6f;
        sounder.Damage = sounds.Damage;
        sounder.Attack = sounds.Attack;
        sounder.Get = sounds.Get;
        sounder.Lose = sounds.Lose;
        // Sounds follow the animation triggers, so code that triggers "Hit" or "Attack" need not
        // call the sounder too. "Win" and "Captured" pass through silently here.
        animator.OnTrigger.AddListener(root, [&sounder](const std::string& trigger) {
            if (trigger == "Hit") {
                sounder.PlayDamage();
            } else if (trigger == "Attack") {
                sounder.PlayAttack();
            }
        });
        // Each change of owner plays the pop, but a sound is heard only when the player gains or
        // loses the node; a capture between two enemies is silent. The loss test needs
        // PreviousFraction to still give the former owner when this event fires.
        node.OnFractionChange.AddListener(root, [&node, &sounder, &animator](int fraction) {
            animator.SetTrigger("Captured");
            if (fraction == c_player_fraction) {
                sounder.PlayGet();
            } else if (node.PreviousFraction() == c_player_fraction) {
                sounder.PlayLose();
            }
        });
    };
}

bl::Template ArrowTemplate() {
    return [](bl::GameObject& root) {
        root.Name = "Arrow";
        auto& line = root.AddComponent<bl::LineRenderer>();
        line.Width = 0.06f;
        line.StartColor = {1, 1, 1, 0.95f};
        line.EndColor = {1, 1, 1, 0.55f};
        // Two below the label order, so the arrow lies under both the counts and the status
        // markers.
        line.SortingOrder = c_label_order - 2;
    };
}

bl::Template UnitTemplate(const BattleSettings& s) {
    // The mark sprites are fetched once per template; the units it builds copy the references and
    // share the pictures.
    std::vector<SpriteRef> marks = UnitMarkSprites();
    return [s, marks](bl::GameObject& root) {
        root.Name = "Unit";
        // Only a starting value: a unit given another fraction must also move to that fraction's
        // layer, or it would meet its own team and miss fraction 0.
        root.Layer = UnitLayer(0);
        auto& unit = root.AddComponent<Unit>();
        unit._rig = &root.AddComponent<bl::Rigidbody2D>();
        auto& trigger = root.AddComponent<bl::CircleCollider2D>(s.UnitColliderRadius);
        trigger.IsTrigger = true;
        auto& animator = root.AddComponent<bl::Animator>();
        animator.AddClip("Fight", Squash(0.3f, 1.3f, 0.7f));
        unit._animator = &animator;
        bl::GameObject& skin = root.GetEngine().CreateObject("Skin", &root);
        // Only the picture is scaled, not the root, so the collider radius needs no conversion as
        // it does for the node.
        skin.GetTransform().LocalScale = {s.UnitSpriteScale, s.UnitSpriteScale, 1};
        auto& picture = skin.AddComponent<bl::SpriteRenderer>();
        picture.SortingOrder = c_unit_order;
        // The ball's sprite spans about its collider; ball and team shape share one floor, so
        // the shape stays the same rim around the ball at any zoom.
        picture.MinPixelsPerUnit = s.UnitMinPixels * s.UnitSpriteScale / (2 * s.UnitColliderRadius);
        unit._skinSprite = &picture;
        bl::GameObject& mark = root.GetEngine().CreateObject("Mark", &root);
        mark.GetTransform().LocalScale = skin.GetTransform().LocalScale;
        auto& shape = mark.AddComponent<bl::SpriteRenderer>();
        // One step behind the ball, so just the part of the shape that reaches past it shows, as a
        // rim.
        shape.SortingOrder = c_unit_order - 1;
        // With the default settings this floor is 8 * 0.011 / (2 * 0.045), about 0.98. The ball is
        // 0.09 across, or about 8.18 sprite units, which at that floor gives the wanted 8 pixels.
        shape.MinPixelsPerUnit = picture.MinPixelsPerUnit;
        unit._markSprite = &shape;
        unit._marks = marks;
    };
}

// Reads battle.json on each call, so keep the returned template instead of asking for one per
// unit. An unreadable file is logged and yields a template with the default sizes.
bl::Template UnitTemplate(bl::Engine& engine) {
    auto& services = engine.Services();
    return UnitTemplate(BattleSettings::Load(services.ContentDir() / "battle.json", engine.Log()));
}

// Adds a new renderer on each call, so call it once per state object. The rim's colour and width
// are fixed when the polygon is made.
void AddRegionDisplay(bl::GameObject& state, std::span<const bl::Vec2> outline,
                      const BattleSettings& s) {
    auto& region = state.AddComponent<bl::SpriteRenderer>();
    region.Sprite = std::make_shared<bl::Sprite>(
        bl::Sprite::Polygon(outline, bl::Color::White(), s.RegionOutline, s.RegionOutlineWidth));
    region.SortingOrder = c_region_order;
}
