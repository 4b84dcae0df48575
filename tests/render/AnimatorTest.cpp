// Animator triggers: each is counted and plays its own clip, whatever trigger came before and
// whenever its clip was registered.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Animator.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace bl {
namespace {

// A clip that holds the scale at `x` times the rest scale for its whole length.
AnimationClip Hold(float x) {
    AnimationClip clip;
    clip.Duration = 1;
    clip.HasScale = true;
    clip.ScaleX = AnimationCurve({{0, x, 0, 0}, {1, x, 0, 0}});
    clip.ScaleY = AnimationCurve({{0, 1, 0, 0}, {1, 1, 0, 0}});
    return clip;
}

TEST(Animator, EachTriggerIsCountedAndPlaysItsOwnClipWhateverCameBefore) {
    test::HeadlessWorld world(0.1);
    GameObject& object = world.GetEngine().CreateObject("ball");
    auto& animator = object.AddComponent<Animator>();
    animator.AddClip("Fight", Hold(2));
    animator.AddClip("Hit", Hold(3));
    std::vector<std::string> heard;
    animator.OnTrigger.AddListener([&](const std::string& t) { heard.push_back(t); });
    world.Step();

    struct Case {
        const char* trigger;
        float wantScaleX;  // one frame later; a trigger without a clip leaves the one playing
    };
    for (const Case& c : std::vector<Case>{
             {"Fight", 2}, {"Fight", 2}, {"Hit", 3}, {"Fight", 2}, {"Win", 2}, {"Hit", 3}}) {
        animator.SetTrigger(c.trigger);
        world.Step();
        EXPECT_FLOAT_EQ(object.GetTransform().LocalScale.x, c.wantScaleX) << c.trigger;
    }
    EXPECT_EQ(animator.TriggerCount("Fight"), 3);
    EXPECT_EQ(animator.TriggerCount("Hit"), 2);
    EXPECT_EQ(animator.TriggerCount("Win"), 1);
    EXPECT_EQ(heard.size(), 6u);
    EXPECT_EQ(animator.LastTrigger(), "Hit");

    // A clip registered after its trigger was fired plays from the next trigger on; so does a
    // clip replaced under the same name.
    animator.SetTrigger("Win");
    animator.AddClip("Win", Hold(4));
    animator.SetTrigger("Win");
    world.Step();
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale.x, 4);
    animator.AddClip("Win", Hold(5));
    animator.SetTrigger("Win");
    world.Step();
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale.x, 5);
    EXPECT_EQ(animator.TriggerCount("Win"), 4);

    // By id: an id taken before its clip was registered plays that clip; an id this animator
    // never gave is ignored.
    const int later = animator.TriggerId("Later");
    EXPECT_EQ(animator.TriggerId("Later"), later);
    animator.AddClip("Later", Hold(6));
    animator.SetTrigger(later);
    world.Step();
    EXPECT_FLOAT_EQ(object.GetTransform().LocalScale.x, 6);
    animator.SetTrigger(later + 1);
    animator.SetTrigger(-1);
    EXPECT_EQ(animator.TriggerCount("Later"), 1);
    EXPECT_EQ(heard.size(), 10u) << "only set triggers are heard";
    EXPECT_EQ(animator.LastTrigger(), "Later");
}

}  // namespace
}  // namespace bl
