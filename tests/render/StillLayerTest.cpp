// The world's still layer: the lowest sorting orders that did not change are handed over as one
// kept picture, and whatever changes in them (a region's owner colour, a sprite, a place, the
// camera, the clear colour) shows in the very frame it changes; no frame shows a stale map.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace bl {
namespace {

// Vertices and texts of a frame, with layers and quads spelled out, for comparing two frames.
std::string Picture(const DrawList& list) {
    // Red, green and position go into the string; blue and alpha do not. A change these tests are
    // to notice has to touch one of the first three. std::to_string writes six decimals, so
    // smaller differences vanish.
    DrawList flat = AsGeometry(list);
    std::string out = std::to_string(flat.clear.r) + "," + std::to_string(flat.clear.g) + "|";
    for (const DrawCommand& command : flat.commands) {
        if (const auto* batch = std::get_if<GeometryBatch>(&command)) {
            for (const Vertex& v : batch->vertices) {
                out += std::to_string(v.position.x) + " " + std::to_string(v.position.y) + " " +
                       std::to_string(v.color.r) + " " + std::to_string(v.color.g) + ";";
            }
            // The slash ends a batch, so two frames compare equal when the same vertices come in
            // the same order and are split over the same batches.
            out += "/";
        } else if (const auto* text = std::get_if<TextItem>(&command)) {
            out += text->text + "@" + std::to_string(text->position.x) + "/";
        }
    }
    return out;
}

const StillLayer* FirstStill(const DrawList& list) {
    // The front command alone is looked at, since the lowest orders are drawn first. The pointer
    // goes into the list itself, so the list has to outlive it.
    return list.commands.empty() ? nullptr : std::get_if<StillLayer>(&list.commands.front());
}

// A small map: a sea, two regions and a label in the low orders, a unit above them.
struct Map {
    // Has to stay the first member: engine is taken from it while the members are initialised in
    // order. The raw pointers below point at components of objects created in this world, and Map
    // does not delete them.
    test::HeadlessWorld world;
    Engine& engine = world.GetEngine();
    Camera* camera = nullptr;
    SpriteRenderer* sea = nullptr;
    SpriteRenderer* regions[2] = {};
    TextMesh* label = nullptr;
    SpriteRenderer* unit = nullptr;

    Map() {
        camera = &engine.CreateObject("camera").AddComponent<Camera>();
        auto sprite = [&](const char* name, int order, std::shared_ptr<const Sprite> picture,
                          Vec3 at) {
            GameObject& o = engine.CreateObject(name);
            o.GetTransform().LocalPosition = at;
            auto& r = o.AddComponent<SpriteRenderer>();
            r.Sprite = std::move(picture);
            r.SortingOrder = order;
            return &r;
        };
        // Five displays share four orders: -20, -10 twice, -5 and 20. That is why the tests count
        // 3 still orders while the unit flies, 4 once it has landed, and 5 displays drawn.
        sea = sprite("sea", -20, Square(20), {});
        // Two units wide and centred at -1.5 and 1.5, the regions span -2.5 to -0.5 and 0.5 to
        // 2.5, so they do not overlap.
        regions[0] = sprite("west", -10, Square(2), {-1.5f, 0, 0});
        regions[1] = sprite("east", -10, Square(2), {1.5f, 0, 0});
        GameObject& text = engine.CreateObject("label");
        label = &text.AddComponent<TextMesh>();
        label->Text = "Isle";
        label->SortingOrder = -5;
        unit = sprite("unit", 20, std::make_shared<Sprite>(Sprite::Circle(0.1f, Color::White())),
                      {0, 2, 0});
    }
    static std::shared_ptr<const Sprite> Square(float side) {
        // The corners go round the centre by half the side: a side of 2 gives -1 to 1 on both
        // axes.
        const Vec2 corners[] = {{-side / 2, -side / 2},
                                {side / 2, -side / 2},
                                {side / 2, side / 2},
                                {-side / 2, side / 2}};
        return std::make_shared<Sprite>(Sprite::Polygon(corners, Color::White()));
    }
    // The frame as the game builds it, and the same frame drawn in full.
    std::pair<DrawList, DrawList> Frame() {
        // Both lists come from the same state of the world, as nothing changes between the two
        // builds. The still layer is switched on again before returning, so the next call starts
        // with it. What a test then reads from the RenderWorld is read after two builds, the
        // second one in full.
        DrawList kept, full;
        engine.Render().Build(kept);
        engine.Render().SetStillLayer(false);
        engine.Render().Build(full);
        engine.Render().SetStillLayer(true);
        return {std::move(kept), std::move(full)};
    }
};

TEST(StillLayer, AMapThatHoldsStillIsKeptAndUnitsFlyingAboveItAreDrawnEveryFrame) {
    Map map;
    auto fly = [&](float x) { map.unit->GetTransform().LocalPosition = {x, 2, 0}; };
    auto [first, firstFull] = map.Frame();
    EXPECT_EQ(FirstStill(first), nullptr) << "nothing is known to be still in the first frame";
    EXPECT_EQ(Picture(first), Picture(firstFull));

    fly(0.5f);
    auto [second, secondFull] = map.Frame();
    ASSERT_NE(FirstStill(second), nullptr);
    EXPECT_EQ(map.engine.Render().StillOrdersLastFrame(), 3u) << "sea, regions, label";
    EXPECT_EQ(Picture(second), Picture(secondFull));

    fly(1);
    auto [third, thirdFull] = map.Frame();
    ASSERT_NE(FirstStill(third), nullptr);
    EXPECT_EQ(FirstStill(third)->version, FirstStill(second)->version)
        << "a flying unit leaves the map's picture alone";
    // Equal version and content together are the sign that the picture was taken over and not made
    // anew.
    EXPECT_EQ(FirstStill(third)->content, FirstStill(second)->content);
    EXPECT_EQ(Picture(third), Picture(thirdFull));
    EXPECT_EQ(map.engine.Render().DrawnLastFrame(), 5u) << "the kept displays are on screen too";

    // Once it lands it is kept with the map, but only after holding still for a while: a unit
    // that pauses for a frame between moves must not make the map be drawn again twice.
    for (int i = 1; i < RenderWorld::c_still_after_change; ++i) {
        // The unit last moved in the third frame. This loop covers c_still_after_change - 1 quiet
        // frames and the frame after it is the one that completes the count: with a value of 10,
        // nine frames here still give 3 orders and the tenth gives 4.
        map.Frame();
        ASSERT_EQ(map.engine.Render().StillOrdersLastFrame(), 3u) << "frame " << i;
        ASSERT_EQ(FirstStill(third)->version, FirstStill(second)->version);
    }
    auto [landed, landedFull] = map.Frame();
    EXPECT_EQ(map.engine.Render().StillOrdersLastFrame(), 4u);
    EXPECT_EQ(Picture(landed), Picture(landedFull));
}

TEST(StillLayer, EveryChangeToTheMapShowsInTheFrameItHappensAndIsKeptAgainAfter) {
    struct Case {
        const char* change;
        std::function<void(Map&)> apply;
    };
    // Each change has to alter what Picture writes down. Mirroring leaves a centred square
    // covering the same area, so that case rests on the vertices coming out differently. Raising
    // the sea to -8 puts it above the regions at -10 but below the label at -5, so the drawing
    // order itself changes.
    std::vector<Case> cases{
        {"a region changes owner",
         [](Map& m) {
             m.regions[1]->Tint = {0.9f, 0.2f, 0.2f, 1};
         }},
        {"a region gets another picture, its old one freed",
         [](Map& m) { m.regions[0]->Sprite = Map::Square(1.5f); }},
        {"a region moves",
         [](Map& m) {
             m.regions[0]->GetTransform().LocalPosition = {-2, 1, 0};
         }},
        {"a region is mirrored", [](Map& m) { m.regions[1]->FlipX = true; }},
        {"a region is switched off", [](Map& m) { m.regions[0]->SetEnabled(false); }},
        {"a display joins the map",
         [](Map& m) {
             auto& r = m.engine.CreateObject("isle").AddComponent<SpriteRenderer>();
             r.Sprite = Map::Square(0.5f);
             // Order -10 already holds the two regions, so the newcomer changes how many displays
             // an order has while the old ones stay as they were.
             r.SortingOrder = -10;
         }},
        {"a display leaves the map",
         [](Map& m) { m.regions[1]->GetGameObject().SetActive(false); }},
        {"the label changes", [](Map& m) { m.label->Text = "Isle 2"; }},
        {"the camera moves",
         [](Map& m) {
             // No display moves here, yet the picture must differ: what a frame holds depends on
             // the camera too.
             m.camera->GetTransform().LocalPosition = {0.5f, 0, 0};
         }},
        {"the camera zooms", [](Map& m) { m.camera->OrthographicSize = 4; }},
        {"the clear colour changes",
         [](Map& m) {
             m.camera->BackgroundColor = {0, 0.3f, 0, 1};
         }},
        {"the sea is raised over the regions", [](Map& m) { m.sea->SortingOrder = -8; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // A new map for each case keeps one change from leaking into the next. The first frame has
        // nothing to compare with, so it takes a second one to get a still layer.
        Map map;
        map.Frame();
        auto [before, beforeFull] = map.Frame();
        ASSERT_NE(FirstStill(before), nullptr);
        std::string stale = Picture(before);

        c.apply(map);
        auto [changed, changedFull] = map.Frame();
        EXPECT_EQ(Picture(changed), Picture(changedFull)) << "the frame of the change";
        // Guards the check above: a change that Picture cannot see would make kept and full agree
        // without proving anything.
        EXPECT_NE(Picture(changed), stale) << "the change shows";
        // The frame of the change may come without a still layer or with one; if there is one, it
        // must not carry the old version.
        if (const StillLayer* kept = FirstStill(changed)) {
            EXPECT_NE(kept->version, FirstStill(before)->version);
        }

        auto [after, afterFull] = map.Frame();
        EXPECT_EQ(Picture(after), Picture(afterFull)) << "the frame after it";
        // With the changed frame and the one after it already built, these c_still_after_change -
        // 1 frames and the held one reach one frame past the waiting time.
        for (int i = 1; i < RenderWorld::c_still_after_change; ++i) {
            map.Frame();
        }
        auto [held, heldFull] = map.Frame();
        EXPECT_EQ(Picture(held), Picture(heldFull));
        ASSERT_NE(FirstStill(held), nullptr) << "kept again once still";
        EXPECT_NE(FirstStill(held)->version, FirstStill(before)->version);
    }
}

// A display that cannot tell its look is drawn every frame, and so is everything above it.
class Sparkle : public Renderer {
public:
    // Draw is the one override, so whatever the base class answers about the look of a display
    // stands.
    void Draw(RenderContext& context) const override {
        Sprite::Circle(0.2f, Color::White()).AppendTo(context.Geometry(), {}, Color::White());
    }
};

TEST(StillLayer, OrdersAboveADisplayOfUnknownLookAreNeverKept) {
    Map map;
    // Order -15 lies between the sea at -20 and the regions at -10. Regions and label hold still
    // but have to be drawn over the sparkle, so they cannot join a picture that lies beneath it.
    map.engine.CreateObject("sparkle").AddComponent<Sparkle>().SortingOrder = -15;
    map.Frame();
    auto [second, secondFull] = map.Frame();
    EXPECT_EQ(map.engine.Render().StillOrdersLastFrame(), 1u) << "the sea alone";
    EXPECT_EQ(Picture(second), Picture(secondFull));
}

}  // namespace
}  // namespace bl
