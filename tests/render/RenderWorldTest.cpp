// The frame's draw order: displays of one sorting order are drawn in the order they were last
// enabled, whatever order they leave and come back in (as pooled units do).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Renderer.h"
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

}  // namespace
}  // namespace bl
