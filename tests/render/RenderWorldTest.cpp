// The frame's draw order: displays of one sorting order are drawn in the order they were last
// enabled, whatever order they leave and come back in (as pooled units do).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Transform.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace bl {
namespace {

// Notes its object's name when drawn.
class NameDisplay : public Renderer {
public:
    explicit NameDisplay(std::vector<std::string>& out) : _out(out) {}
    void Draw(RenderContext&) const override { _out.push_back(GetGameObject().Name); }

private:
    std::vector<std::string>& _out;
};

TEST(RenderWorldOrder, DisplaysLeavingAndComingBackAreDrawnInEnableOrder) {
    test::HeadlessWorld world;
    Engine& engine = world.GetEngine();
    engine.CreateObject("camera").AddComponent<Camera>();
    std::vector<std::string> drawn;
    std::vector<GameObject*> objects;
    for (const char* name : {"a", "b", "c", "d", "e"}) {
        GameObject& o = engine.CreateObject(name);
        o.AddComponent<NameDisplay>(drawn);
        objects.push_back(&o);
    }
    GameObject& top = engine.CreateObject("top");
    top.AddComponent<NameDisplay>(drawn).SortingOrder = 1;
    auto frame = [&] {
        drawn.clear();
        DrawList list;
        engine.Render().Build(list);
        return drawn;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(frame(), (Names{"a", "b", "c", "d", "e", "top"}));

    objects[1]->SetActive(false);  // b, from the middle
    objects[4]->SetActive(false);  // e, the last
    objects[0]->SetActive(false);  // a, the first
    EXPECT_EQ(frame(), (Names{"c", "d", "top"}));
    EXPECT_EQ(engine.Render().DrawnLastFrame(), 3u);

    objects[4]->SetActive(true);
    objects[1]->SetActive(true);
    objects[1]->SetActive(false);  // off again before a frame
    objects[0]->SetActive(true);
    objects[1]->SetActive(true);
    EXPECT_EQ(frame(), (Names{"c", "d", "e", "a", "b", "top"}));

    objects[2]->GetComponent<NameDisplay>()->SetEnabled(false);
    engine.Destroy(*objects[3]);
    world.Step();
    EXPECT_EQ(frame(), (Names{"e", "a", "b", "top"}));
}

// A sprite with a floor is drawn no smaller than it on screen, however far the camera zooms
// out, and as it is when the camera is near enough; the floor keeps its object's place.
TEST(SpriteFloor, AFarCameraDrawsTheSpriteAtItsFloorAndANearOneAsItIs) {
    struct Case {
        float orthographicSize;
        float minPixelsPerUnit;
        float wantScale;  // logical pixels per sprite unit
    };
    // 960 px tall: a camera of size s shows 480 / s pixels per world unit; the object's scale
    // is 0.01, so 480 / s / 100 pixels per sprite unit.
    const Case cases[] = {
        {4, 0, 1.2f}, {8, 0, 0.6f}, {4, 0.9f, 1.2f}, {8, 0.9f, 0.9f}, {16, 0.9f, 0.9f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "camera " << c.orthographicSize << ", floor " << c.minPixelsPerUnit);
        test::HeadlessWorld world;
        Engine& engine = world.GetEngine();
        engine.CreateObject("camera").AddComponent<Camera>().OrthographicSize = c.orthographicSize;
        GameObject& ball = engine.CreateObject("ball");
        ball.GetTransform().LocalPosition = {1, 1, 0};
        ball.GetTransform().LocalScale = {0.01f, 0.01f, 1};
        auto& picture = ball.AddComponent<SpriteRenderer>();
        picture.Sprite = std::make_shared<const Sprite>(Sprite::Circle(4, Color::White()));
        picture.MinPixelsPerUnit = c.minPixelsPerUnit;
        DrawList list;
        engine.Render().Build(list);
        const SpriteQuad* quad = nullptr;
        for (const DrawCommand& command : list.commands) {
            if (const auto* batch = std::get_if<SpriteBatch>(&command);
                batch && !batch->sprites.empty()) {
                quad = &batch->sprites.front();
            }
        }
        ASSERT_NE(quad, nullptr);
        EXPECT_NEAR(quad->transform.a, c.wantScale, 1e-3f);
        EXPECT_NEAR(quad->transform.d, c.wantScale, 1e-3f);
        float ppu = 480.0f / c.orthographicSize;
        EXPECT_NEAR(quad->transform.tx, 270 + ppu, 1e-2f) << "drawn where its object is";
    }
}

}  // namespace
}  // namespace bl
