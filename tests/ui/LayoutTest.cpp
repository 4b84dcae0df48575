// Grid cells in rows from the top-left, and a scrolling list whose drags scroll instead of
// clicking.

#include "tests/ui/UiScene.h"

namespace bl::ui {
namespace {

// Drives one scroll list of 20 buttons through the headless world's pointer and wheel, then checks
// where the grid put the cells, how far the content moved and which buttons counted a click. The
// constructor builds list and grid, hooks a counter to each cell and steps the world so a layout
// exists before a test body runs. The tests read their result from the content's anchored
// position, the click counters, the scroll velocity or the recorded frame. Positions are screen
// pixels with y growing upwards, so dragging up moves the content up and shows later rows.
class Lists : public UiScene {
protected:
    // A viewport of 300 × 400 at (120, 280) … (420, 680); the content holds 20 cells of 130 × 100,
    // two a row, with 10 px gaps and padding 10 / 10 / 20 / 10: 10 rows, 20 + 1000 + 90 + 10 tall.
    Lists() : scroll(CreateScrollList(root(), {.Name = "Shop"})) {
        EnsureRect(scroll.GetGameObject()).Place({0.5f, 0.5f}, {300, 400});
        GameObject& content = scroll.Content->GetGameObject();
        grid = content.GetComponent<GridLayoutGroup>();
        grid->CellSize = {130, 100};
        grid->Spacing = {10, 10};
        grid->Padding = {10, 10, 20, 10};
        grid->ConstraintCount = 2;
        for (int i = 0; i < 20; ++i) {
            Button& cell = CreateButton(content, {.Name = "Cell" + std::to_string(i),
                                                  .Label = std::to_string(i),
                                                  .Color = Color::White(),
                                                  .LabelSize = 20,
                                                  .LabelColor = Color::Black()});
            // Cells are created in order, so clicks[i] is the counter of the cell named "Cell" +
            // i.
            clicks.push_back(Clicks(cell));
        }
        world.Step();
    }
    // 0 with the list at its top; it grows as the content moves up, to 1120 - 400 = 720 at the
    // bottom.
    float ContentY() const { return scroll.Content->AnchoredPosition.y; }
    int TotalClicks() const {
        int n = 0;
        for (auto& c : clicks) {
            n += *c;
        }
        return n;
    }

    ScrollRect& scroll;
    GridLayoutGroup* grid = nullptr;
    // Each counter is shared with the listener on its button, so a test can read it after the
    // click.
    std::vector<std::shared_ptr<int>> clicks;
};

TEST_F(Lists, TheGridPlacesActiveCellsInRowsFromTheTopLeft) {
    engine().Find("Cell3")->SetActive(false);
    // Lays out again after the deactivation, so the rects read below belong to 19 cells. Cell0
    // starts at x 120 + 10 and y 680 - 20 - 100 = 560; a column further adds 140 to x and a row
    // further takes 110 from y. Cell19 moves up to place 18, the left cell of the tenth row, at y
    // 560 - 990 = -430.
    canvas.UpdateLayout();
    struct Case {
        const char* cell;
        Vec2 wantMin;
    };
    // Content top at y 680, left at x 120.
    for (const Case& c : std::vector<Case>{{"Cell0", {130, 560}},
                                           {"Cell1", {270, 560}},
                                           {"Cell2", {130, 450}},
                                           {"Cell4", {270, 450}},  // Cell3 is inactive: skipped
                                           {"Cell5", {130, 340}},
                                           {"Cell19", {130, 560 - 110 * 9}}}) {
        SCOPED_TRACE(c.cell);
        Rect r = EnsureRect(*engine().Find(c.cell)).GetRect();
        EXPECT_NEAR(r.min.x, c.wantMin.x, 1e-3f);
        EXPECT_NEAR(r.min.y, c.wantMin.y, 1e-3f);
        EXPECT_NEAR(r.Size().x, 130, 1e-3f);
        EXPECT_NEAR(r.Size().y, 100, 1e-3f);
    }
    // 19 cells: 10 rows.
    Rect content = scroll.Content->GetRect();
    // Nineteen cells in twos still need ten rows, the last half full, so the height stays 1120 as
    // with twenty.
    EXPECT_NEAR(content.Size().y, 20 + 10 + 10 * 100 + 9 * 10, 1e-3f);
    EXPECT_NEAR(content.max.y, 680, 1e-3f);
    EXPECT_NEAR(content.Size().x, 300, 1e-3f);
}

TEST_F(Lists, AGridPrefersTheSizeOfItsRowsAndColumns) {
    struct Case {
        int cells, columns;
        Vec2 want;
    };
    // Padding alone gives 20 × 30. One cell in a two-column grid counts one column: 20 + 130 = 150
    // wide. Three cells make two rows: 20 + 260 + 10 = 290 wide and 30 + 200 + 10 = 240 tall. With
    // 0 columns the three cells stand in one column: 30 + 300 + 20 = 350 tall.
    for (const Case& c : std::vector<Case>{{0, 2, {20, 30}},
                                           {1, 2, {150, 130}},
                                           {2, 2, {290, 130}},
                                           {3, 2, {290, 240}},
                                           {3, 0, {150, 350}}}) {  // at least one column
        SCOPED_TRACE(testing::Message() << c.cells << " cells, " << c.columns << " columns");
        GameObject& holder = CreateUiObject(root(), "Holder");
        auto& g = holder.AddComponent<GridLayoutGroup>();
        g.CellSize = {130, 100};
        g.Spacing = {10, 10};
        g.Padding = {10, 10, 20, 10};
        g.ConstraintCount = c.columns;
        for (int i = 0; i < c.cells; ++i) {
            CreateUiObject(holder, "c");
        }
        // Asked right after the children are added, with no step between, so the preferred size
        // has to come from the current children and not from an earlier layout pass.
        EXPECT_FLOAT_EQ(g.PreferredSize().x, c.want.x);
        EXPECT_FLOAT_EQ(g.PreferredSize().y, c.want.y);
        engine().Destroy(holder);
        world.Step();
    }
}

TEST_F(Lists, ATapOnACellClicksItButADragOverItScrollsInstead) {
    ASSERT_TRUE(test::ClickButton(world, "Cell2"));
    EXPECT_EQ(*clicks[2], 1);

    // A wobble below the drag threshold is still a tap.
    Vec2 cell = test::CentreOf(world, "Cell2");
    world.PointerDown(cell);
    // The finger travels 5 px here, and the point stays good for the next drag because the list
    // must not have moved.
    world.PointerMove(cell + Vec2{3, 4});
    world.PointerUp(cell + Vec2{3, 4});
    EXPECT_EQ(*clicks[2], 2);
    EXPECT_FLOAT_EQ(ContentY(), 0);

    world.PointerDown(cell);
    // Six moves of 25 px add up to 150, and the content has to cover the whole way, including the
    // part before the drag was recognised.
    for (int i = 1; i <= 6; ++i) {
        world.PointerMove(cell + Vec2{0, 25.0f * static_cast<float>(i)});
    }
    EXPECT_NEAR(ContentY(), 150, 1e-3f) << "inside the list's range the content follows the finger";
    // Checked while the finger is still down: the press has to end when the drag begins, not at
    // the release.
    EXPECT_FALSE(engine().Find("Cell2")->GetComponent<Button>()->Pressed());
    world.PointerUp(cell + Vec2{0, 150});
    EXPECT_EQ(TotalClicks(), 2) << "the drag must not click the cell it started on";
}

// The mouse wheel and a touchpad scroll the list under the pointer, a notch at a time, and stop
// at its ends; over anything else they scroll nothing.
TEST_F(Lists, TheWheelScrollsTheListUnderThePointerWithinItsEnds) {
    struct Case {
        const char* name;
        Vec2 pointer;
        float notches;
        float wantY;
    };
    // 1120 px of content in a 400 px view: the content moves 0 … 720.
    const Case cases[] = {
        {"two notches down", {300, 330}, -2, 120},
        {"a touchpad's fraction", {300, 330}, -0.5f, 150},
        {"up past the top stops at it", {300, 330}, 5, 0},
        {"far down stops at the bottom", {200, 650}, -100, 720},
        {"outside the list", {60, 500}, 4, 720},
        {"back up", {300, 500}, 1, 660},
    };
    // The cases run on one list and build on each other, so their order matters. A notch is worth
    // 60 px: -2 gives 120, another half gives 150, 5 up would give -150 and stops at 0. The
    // pointer at x 60 is left of the list, so 720 stays until the last case takes off 60.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.PointerMove(c.pointer);
        world.GetBackend().QueueScroll({0, c.notches});
        world.Step();
        world.Step();
        EXPECT_NEAR(ContentY(), c.wantY, 1e-3f);
    }
    EXPECT_EQ(TotalClicks(), 0);
}

TEST_F(Lists, ACellScrolledOutOfTheViewportCannotBeHitAndIsClipped) {
    // Cell19 lies far below the viewport's bottom edge (y 280).
    Vec2 hidden = test::CentreOf(world, "Cell19");
    // Cell19 is the right cell of the tenth row, so its centre is at y -430 + 50 = -380; the
    // assertion keeps the raycast below from passing for the wrong reason.
    ASSERT_LT(hidden.y, 280);
    EXPECT_EQ(events.RaycastAll(hidden), nullptr);

    const auto clips = Commands<ClipRect>(world.GetBackend().LastFrame());
    // One command opens the clip with the viewport's rectangle and one closes it, so what is drawn
    // after the list is not cut.
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_TRUE(clips[0]->enabled);
    EXPECT_EQ(clips[0]->min, (Vec2{120, 280}));
    EXPECT_EQ(clips[0]->max, (Vec2{420, 680}));
    EXPECT_FALSE(clips[1]->enabled) << "the clip ends with the list";
}

TEST_F(Lists, PulledPastTheTopTheListStretchesLessAndSpringsBack) {
    Vec2 start{270, 500};
    world.PointerDown(start);
    // The finger goes down 100 px while the list is at its top, so unhindered content would stand
    // at -100.
    world.PointerMove(start - Vec2{0, 50});
    world.PointerMove(start - Vec2{0, 100});
    float stretched = ContentY();
    EXPECT_LT(stretched, 0);
    EXPECT_GT(stretched, -100) << "rubber band: less than the finger's travel";
    world.PointerUp(start - Vec2{0, 100});
    world.StepSeconds(1);
    EXPECT_NEAR(ContentY(), 0, 0.5f);
    // Velocity must be exactly 0, while the position may rest within half a pixel of the end.
    EXPECT_FLOAT_EQ(scroll.Velocity(), 0);
}

TEST_F(Lists, AFlickKeepsGlidingThenStopsInsideTheEnds) {
    Vec2 start{270, 300};
    world.PointerDown(start);
    for (int i = 1; i <= 4; ++i) {
        world.PointerMove(start + Vec2{0, 40.0f * static_cast<float>(i)});
    }
    world.PointerUp(start + Vec2{0, 160});
    float released = ContentY();
    // Read straight after the release, before a step can slow the glide.
    EXPECT_GT(scroll.Velocity(), 100);
    world.Step(10);
    EXPECT_GT(ContentY(), released + 50) << "inertia carries the list on";
    world.StepSeconds(8);
    EXPECT_FLOAT_EQ(scroll.Velocity(), 0);
    // The far end: the content's bottom at the viewport's bottom.
    float travel = scroll.Content->GetRect().Size().y - 400;
    // Where the first glide ends is left open; it must only lie between 0 and travel, 1120 - 400 =
    // 720, with half a pixel to spare.
    EXPECT_GE(ContentY(), -0.5f);
    EXPECT_LE(ContentY(), travel + 0.5f);

    // A fast flick far past the bottom end comes to rest exactly at the end.
    Vec2 low{270, 300};
    // Starts from wherever the first glide came to rest, so the check is on the end reached and
    // not on a distance.
    world.PointerDown(low);
    for (int i = 1; i <= 6; ++i) {
        world.PointerMove(low + Vec2{0, 60.0f * static_cast<float>(i)});
    }
    world.PointerUp(low + Vec2{0, 360});
    world.StepSeconds(8);
    EXPECT_NEAR(ContentY(), travel, 0.5f);
    // The normalized position runs the other way from ContentY: 1 at the top, 0 at the bottom.
    EXPECT_NEAR(scroll.VerticalNormalizedPosition(), 0, 1e-3f);
}

TEST_F(Lists, ContentShorterThanTheViewRestsAtTheTop) {
    // Two cells are left in one row, 20 + 100 + 10 = 130 px of content in a 400 px view, so there
    // is nothing to scroll and the 120 px drag must spring back.
    for (int i = 2; i < 20; ++i) {
        engine().Find("Cell" + std::to_string(i))->SetActive(false);
    }
    world.Step();
    Vec2 start{270, 500};
    test::Drag(world, start, start + Vec2{0, 120}, 4);
    world.StepSeconds(1);
    EXPECT_NEAR(ContentY(), 0, 0.5f);
    EXPECT_FLOAT_EQ(scroll.VerticalNormalizedPosition(), 1);
}

}  // namespace
}  // namespace bl::ui
