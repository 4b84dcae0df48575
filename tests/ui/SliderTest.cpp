// A slider follows presses and drags along its track, clamps, and rounds whole numbers.

#include "tests/ui/UiScene.h"

namespace bl::ui {
namespace {

// The fixture puts a slider in the middle of the canvas and records each value its listener hears.
// The tests move it by pointer or by setter, then check the value, the recorded changes and the
// rectangles of fill and handle. The range starts as 0 to 1, and tests that need another one set
// it first.
class Sliders : public UiScene {
protected:
    // The track covers x 170 … 370 at y 480.
    Sliders() : slider(CreateSlider(root(), {.Name = "Volume", .Fill = Color::White()})) {
        EnsureRect(slider.GetGameObject()).Place({0.5f, 0.5f}, {200, 40});
        slider.OnValueChanged.AddListener([this](float v) { changes.push_back(v); });
    }
    Slider& slider;
    std::vector<float> changes;
};

TEST_F(Sliders, PressingAndDraggingAlongTheTrackSetsTheValue) {
    struct Case {
        const char* what;
        float min, max;
        bool whole;
        float pressX, dragX;
        float wantPressed, wantDragged;
    };
    for (const Case& c : std::vector<Case>{
             {"a quarter, then three quarters", 0, 1, false, 220, 320, 0.25f, 0.75f},
             {"dragged past the right end", 0, 1, false, 175, 500, 0.025f, 1},
             {"dragged past the left end", 0, 1, false, 365, 0, 0.975f, 0},
             {"a range of its own", 10, 20, false, 270, 370, 15, 20},
             // 2.5 and 3.5 round to their even neighbours.
             {"whole numbers, halves to even", 0, 10, true, 220, 240, 2, 4},
             {"whole numbers", 0, 10, true, 232, 368, 3, 10},
         }) {
        SCOPED_TRACE(c.what);
        slider.MinValue = c.min;
        slider.MaxValue = c.max;
        slider.WholeNumbers = c.whole;
        // Puts the slider back to the start of the new range without adding to the recorded
        // changes.
        slider.SetValueWithoutNotify(c.min);
        world.PointerDown({c.pressX, 480});
        // The value is the share of the 200 pixel track left of the pointer, scaled to the range:
        // x 220 gives 50 / 200 = 0.25, and x 232 on 0 to 10 gives 3.1, rounded to 3.
        EXPECT_FLOAT_EQ(slider.Value(), c.wantPressed);
        // The slider follows from the first small move, without a drag threshold.
        world.PointerMove({c.dragX, 470});
        EXPECT_FLOAT_EQ(slider.Value(), c.wantDragged);
        world.PointerUp({c.dragX, 470});
        EXPECT_FLOAT_EQ(slider.Value(), c.wantDragged);
    }
}

TEST_F(Sliders, ListenersHearEveryChangeAndOnlyChanges) {
    world.PointerDown({220, 480});
    world.PointerMove({220, 470});  // the same value again
    world.PointerMove({270, 480});
    world.PointerUp({270, 480});
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.5f}));

    slider.SetValueWithoutNotify(0.9f);
    slider.SetValue(7);
    EXPECT_FLOAT_EQ(slider.Value(), 1) << "clamped";
    slider.SetValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(slider.Value(), 0) << "a value that is not a number reads as the minimum";
    // The silent 0.9 is missing from the list, and the 7 is heard as the clamped 1.
    EXPECT_EQ(changes, (std::vector<float>{0.25f, 0.5f, 1, 0}));
}

TEST_F(Sliders, TheFillAndHandleShowTheValue) {
    slider.SetValue(0.3f);
    world.Step();
    Rect fill = EnsureRect(*engine().Find("Fill")).GetRect();
    Rect handle = EnsureRect(*engine().Find("Handle")).GetRect();
    EXPECT_NEAR(fill.min.x, 170, 1e-3f);
    // The fill ends at 170 + 0.3 * 200 = 230, where the handle is centred.
    EXPECT_NEAR(fill.max.x, 230, 1e-3f);
    EXPECT_NEAR(handle.Center().x, 230, 1e-3f);
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0.3f);
}

TEST_F(Sliders, AnEmptyRangeAndALockedSliderStayPut) {
    slider.MinValue = slider.MaxValue = 5;
    EXPECT_FLOAT_EQ(slider.Value(), 5);
    // An empty range has no width to divide by, so the share is defined as 0.
    EXPECT_FLOAT_EQ(slider.NormalizedValue(), 0);
    slider.MaxValue = 10;
    slider.Interactable = false;
    // Unlocked, this press would give 5 + 0.65 * 5 = 8.25, so a value still at 5 shows that the
    // lock held.
    world.PointerDown({300, 480});
    world.PointerUp({300, 480});
    EXPECT_FLOAT_EQ(slider.Value(), 5);
    EXPECT_TRUE(changes.empty());
}

}  // namespace
}  // namespace bl::ui
