// Where anchors, pivots, positions and sizes put a rectangle, and how a scale moves what is drawn.

#include "tests/ui/UiScene.h"

namespace bl::ui {
namespace {

using RectTransforms = UiScene;

// The tests set anchors, pivot, position and size on objects under the canvas and compare the
// resulting corners, within a thousandth of a pixel, with values worked out by hand. The origin is
// the bottom left of a 540 by 960 screen and y grows upwards. GetRect gives the layout before
// scaling; ScreenRect gives what is drawn and hit.
void ExpectRect(const Rect& got, Vec2 min, Vec2 max) {
    EXPECT_NEAR(got.min.x, min.x, 1e-3f);
    EXPECT_NEAR(got.min.y, min.y, 1e-3f);
    EXPECT_NEAR(got.max.x, max.x, 1e-3f);
    EXPECT_NEAR(got.max.y, max.y, 1e-3f);
}

TEST_F(RectTransforms, AnchorsPivotsPositionAndSizePlaceTheRectInsideItsParent) {
    // The parent panel covers (170, 430) … (370, 530).
    GameObject& panel = CreateUiObject(root(), "Panel");
    EnsureRect(panel).Place({0.5f, 0.5f}, {200, 100});
    struct Case {
        const char* what;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Vec2 wantMin, wantMax;
    };
    for (const Case& c : std::vector<Case>{
             {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {}, {50, 20}, {245, 470}, {295, 490}},
             {"stretched with insets",
              {0, 0},
              {1, 1},
              {.5f, .5f},
              {},
              {-20, -10},
              {180, 435},
              {360, 525}},
             {"top-left corner",
              {0, 1},
              {0, 1},
              {0, 1},
              {10, -5},
              {40, 30},
              {180, 495},
              {220, 525}},
             {"bottom-right corner",
              {1, 0},
              {1, 0},
              {1, 0},
              {-10, 5},
              {40, 30},
              {320, 435},
              {360, 465}},
             {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {-40, 30}, {190, 490}, {350, 520}},
             {"pivot at its corner",
              {.5f, .5f},
              {.5f, .5f},
              {0, 0},
              {5, 5},
              {10, 10},
              {275, 485},
              {285, 495}},
             {"middle half across",
              {.25f, .5f},
              {.75f, .5f},
              {.5f, .5f},
              {},
              {0, 40},
              {220, 460},
              {320, 500}},
         }) {
        SCOPED_TRACE(c.what);
        GameObject& child = CreateUiObject(panel, c.what);
        RectTransform& rt = EnsureRect(child);
        rt.AnchorMin = c.anchorMin;
        rt.AnchorMax = c.anchorMax;
        rt.Pivot = c.pivot;
        rt.AnchoredPosition = c.position;
        rt.SizeDelta = c.sizeDelta;
        // The anchors mark a span of the parent, SizeDelta is added to it, and the pivot is set at
        // the anchored position. Stretched with insets: 200 - 20 = 180 wide about 270, so x runs
        // from 180 to 360. Top-left corner: the anchor (170, 530) moved by (10, -5) puts the
        // rectangle's top-left at (180, 525).
        ExpectRect(rt.GetRect(), c.wantMin, c.wantMax);
    }
}

TEST_F(RectTransforms, TheCanvasCoversTheScreenWhateverItsOwnValues) {
    RectTransform& rt = EnsureRect(root());
    // These values would give a small rectangle near the corner, but a canvas ignores them and
    // fills the screen.
    rt.Place({0, 0}, {10, 10}, {30, 30});
    ExpectRect(rt.GetRect(), {0, 0}, {540, 960});
    GameObject& full = CreateUiObject(root(), "Full");
    EnsureRect(full).Stretch(20);
    ExpectRect(EnsureRect(full).GetRect(), {20, 20}, {520, 940});
}

TEST_F(RectTransforms, AScaleShrinksWhatIsDrawnAndHitAboutThePivotForChildrenToo) {
    GameObject& panel = CreateUiObject(root(), "Panel");
    EnsureRect(panel).Place({0.5f, 0.5f}, {200, 100});
    panel.GetTransform().LocalScale = {0.5f, 0.5f, 1};
    GameObject& child = CreateUiObject(panel, "Child");
    // Anchoring at {0, 0} puts the pivot there too, so the child starts at the corner instead of
    // being centred on it.
    EnsureRect(child).Place({0, 0}, {40, 20});  // at the panel's bottom-left corner
    // The layout is untouched; the screen rectangle is squeezed towards the panel's centre.
    ExpectRect(EnsureRect(child).GetRect(), {170, 430}, {210, 450});
    ExpectRect(EnsureRect(panel).ScreenRect(), {220, 455}, {320, 505});
    // Each point moves half way to the panel's centre (270, 480): x 170 becomes 220, x 210 becomes
    // 240, and y 450 becomes 465.
    ExpectRect(EnsureRect(child).ScreenRect(), {220, 455}, {240, 465});
}

}  // namespace
}  // namespace bl::ui
