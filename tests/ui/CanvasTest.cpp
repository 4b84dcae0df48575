// What a canvas draws: fill amounts that cut the right share, hierarchy order, and few batches.

#include "tests/ui/UiScene.h"

namespace bl::ui {
namespace {

using Canvases = UiScene;

// Area of the opaque triangles (the fading fringe along the edges left out).
float BodyArea(const GeometryBatch& batch) {
    float area = 0;
    // The bound t + 2 < size leaves out an incomplete last triple and also holds for an empty
    // index list, where the area stays 0.
    for (std::size_t t = 0; t + 2 < batch.indices.size(); t += 3) {
        const Vertex& a = batch.vertices[batch.indices[t]];
        const Vertex& b = batch.vertices[batch.indices[t + 1]];
        const Vertex& c = batch.vertices[batch.indices[t + 2]];
        // One faded corner drops the whole triangle. A batch whose own colour is see-through
        // therefore measures 0, so the images measured here have to be opaque.
        if (a.color.a < 0.999f || b.color.a < 0.999f || c.color.a < 0.999f) {
            continue;
        }
        // Half the cross product of two edges. The absolute value makes the winding order
        // irrelevant. Corners (0,0), (200,0), (0,200) give |200 * 200 - 0 * 0| / 2 = 20000, half
        // of a 200 × 200 square. Triangles that overlap are counted twice.
        area += std::abs((b.position.x - a.position.x) * (c.position.y - a.position.y) -
                         (c.position.x - a.position.x) * (b.position.y - a.position.y)) /
                2;
    }
    return area;
}

Rect Bounds(const GeometryBatch& batch) {
    // Starts inside out, so the first opaque vertex replaces both corners. Without an opaque
    // vertex the result stays inverted, with min above max.
    Rect r{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const Vertex& v : batch.vertices) {
        // The test is made per vertex, not per triangle as in BodyArea, so an opaque corner counts
        // even when it belongs to a fading triangle.
        if (v.color.a >= 0.999f) {
            r.min = {std::min(r.min.x, v.position.x), std::min(r.min.y, v.position.y)};
            r.max = {std::max(r.max.x, v.position.x), std::max(r.max.y, v.position.y)};
        }
    }
    return r;
}

// One image serves all the cases: its fields are changed, the world is stepped to draw again, and
// area and bounds are read from the new frame.
TEST_F(Canvases, AFillAmountShowsThatShareOfTheImage) {
    // A 200 × 200 square at (170, 380) … (370, 580): radial fills by eighths cut exact shares.
    Image& image = CreateImage(root(), {.Name = "Bar"});
    EnsureRect(image.GetGameObject()).Place({0.5f, 0.5f}, {200, 200});
    struct Case {
        FillMethod method;
        float amount;
        float wantShare;
        Rect wantBounds;
    };
    // Horizontal keeps the left part: 0.3 * 200 = 60, so x ends at 230. Vertical keeps the bottom:
    // 0.75 * 200 = 150, so y ends at 530. Radial360 runs clockwise from the top: an eighth is the
    // triangle from the centre to the top middle to the top right corner, 100 * 100 / 2 = 5000 of
    // 40000. An amount of 1.5 counts as 1.
    for (const Case& c : std::vector<Case>{
             {FillMethod::Horizontal, 1, 1, {{170, 380}, {370, 580}}},
             {FillMethod::Horizontal, 0.3f, 0.3f, {{170, 380}, {230, 580}}},
             {FillMethod::Vertical, 0.75f, 0.75f, {{170, 380}, {370, 530}}},
             {FillMethod::Radial360, 0.125f, 0.125f, {{270, 480}, {370, 580}}},
             {FillMethod::Radial360, 0.375f, 0.375f, {{270, 380}, {370, 580}}},
             {FillMethod::Radial360, 0.625f, 0.625f, {{170, 380}, {370, 580}}},
             {FillMethod::Radial360, 0.875f, 0.875f, {{170, 380}, {370, 580}}},
             {FillMethod::Horizontal, 1.5f, 1, {{170, 380}, {370, 580}}},
         }) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " at " << c.amount);
        image.FillMethod = c.method;
        image.FillAmount = c.amount;
        world.Step();
        auto batches = Commands<GeometryBatch>(world.GetBackend().LastFrame());
        // Has to be an ASSERT, because the lines below read batches[0].
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_NEAR(BodyArea(*batches[0]) / (200 * 200), c.wantShare, 2e-3f);
        Rect got = Bounds(*batches[0]);
        // The fading fringe is not part of the opaque body, so its edge may lie a fraction of a
        // pixel off the rect's edge.
        EXPECT_NEAR(got.min.x, c.wantBounds.min.x, 0.6f);
        EXPECT_NEAR(got.min.y, c.wantBounds.min.y, 0.6f);
        EXPECT_NEAR(got.max.x, c.wantBounds.max.x, 0.6f);
        EXPECT_NEAR(got.max.y, c.wantBounds.max.y, 0.6f);
    }
    // The method is still Horizontal from the last case. NaN needs its own entry because it fails
    // every ordered comparison, so a check like amount <= 0 would let it through.
    for (float nothing : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        image.FillAmount = nothing;
        world.Step();
        EXPECT_TRUE(Commands<GeometryBatch>(world.GetBackend().LastFrame()).empty()) << nothing;
    }
}

TEST_F(Canvases, AFilledSpriteIsCutInsideItsPlaceInTheRect) {
    auto disc = std::make_shared<const Sprite>(Sprite::Circle(50, Color::White(), 64));
    Image& image = CreateImage(root(), {.Name = "Icon"});
    image.Sprite = disc;
    // The sprite is as wide as it is tall, so the rect's shorter side sets the scale: 100 of the
    // 300 × 100, centred on x 270.
    image.PreserveAspect = true;
    EnsureRect(image.GetGameObject()).Place({0.5f, 0.5f}, {300, 100});
    world.Step();
    auto full = Commands<GeometryBatch>(world.GetBackend().LastFrame());
    ASSERT_EQ(full.size(), 1u);
    // Kept round: a disc of diameter 100 in the middle of the 300 × 100 rect.
    Rect disc_bounds = Bounds(*full[0]);
    EXPECT_NEAR(disc_bounds.Size().x, 100, 1);
    EXPECT_NEAR(disc_bounds.Center().x, 270, 0.5f);
    // The measured area, not the formula, is the base for the half below, so the small gap between
    // a polygon and a true circle cancels out.
    float fullArea = BodyArea(*full[0]);
    EXPECT_NEAR(fullArea, 3.14159f * 50 * 50, 0.01f * 3.14159f * 50 * 50);

    // The amount is a share of the height, not of the area. The two agree here because a disc is
    // symmetric about its middle; at 0.25 the cut would hold about 20% of the disc.
    image.FillMethod = FillMethod::Vertical;
    image.FillAmount = 0.5f;
    world.Step();
    auto half = Commands<GeometryBatch>(world.GetBackend().LastFrame());
    ASSERT_EQ(half.size(), 1u);
    EXPECT_NEAR(BodyArea(*half[0]) / fullArea, 0.5f, 0.01f);
}

TEST_F(Canvases, ManyLabelledButtonsMakeOneBatchWithTheirLabelsOverIt) {
    Image& panel = CreateImage(
        root(), {.Name = "Panel", .Color = Color{0.2f, 0.4f, 0.9f, 1}, .CornerRadius = 24});
    EnsureRect(panel.GetGameObject()).Stretch(10);
    for (int i = 0; i < 20; ++i) {
        // Buttons 40 px tall sit 44 px apart, which leaves 4 px between them. No button covers an
        // earlier label, so nothing forces the batch to be cut.
        ButtonAt("Button" + std::to_string(i), {270, 60 + 44.0f * static_cast<float>(i)}, {300, 40},
                 &panel.GetGameObject());
    }
    world.Step();
    const DrawList& frame = world.GetBackend().LastFrame();
    EXPECT_EQ(Commands<GeometryBatch>(frame).size(), 1u);
    EXPECT_EQ(Commands<TextItem>(frame).size(), 20u);
    EXPECT_EQ(canvas.BatchesLastFrame(), 1u);
    // With a single geometry batch in the frame, finding it in front means that all 20 labels come
    // after it.
    ASSERT_TRUE(std::holds_alternative<GeometryBatch>(frame.commands.front()))
        << "the labels come after the geometry under them";
}

TEST_F(Canvases, AGraphicOverAnEarlierLabelCutsTheBatchSoTheLabelStaysUnderIt) {
    ButtonAt("Play", {270, 480}, {200, 60});
    Image& curtain = CreateImage(root(), {.Name = "Curtain", .Color = Color{0, 0, 0, 0.5f}});
    // Stretched over the whole root, the curtain covers the button's label. Drawn in the button's
    // batch it would end up under that label, so it needs a second batch.
    EnsureRect(curtain.GetGameObject()).Stretch();
    CreateText(root(),
               {.Name = "Title", .Text = "PAUSED", .FontSize = 40, .Color = Color::White()});
    world.Step();
    const auto& commands = world.GetBackend().LastFrame().commands;
    // Button, its label, then the curtain over both, then the title over the curtain.
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<GeometryBatch>(commands[0]));
    // "Go" is the caption ButtonAt gives its buttons; "Play" above is the object's name. std::get
    // throws if the command is of another kind, which also fails the test.
    EXPECT_EQ(std::get<TextItem>(commands[1]).text, "Go");
    EXPECT_TRUE(std::holds_alternative<GeometryBatch>(commands[2]));
    EXPECT_EQ(std::get<TextItem>(commands[3]).text, "PAUSED");
}

TEST_F(Canvases, TheTreeIsDrawnInHierarchyOrderAndSkipsWhatIsInactive) {
    Image& back = CreateImage(root(), {.Name = "Back", .Color = Color{1, 0, 0, 1}});
    Image& front = CreateImage(root(), {.Name = "Front", .Color = Color{0, 0, 1, 1}});
    Image& hidden =
        CreateImage(front.GetGameObject(), {.Name = "Hidden", .Color = Color{0, 1, 0, 1}});
    // Two different ways to hide an image are covered: an inactive object here and a disabled
    // component on an active object below.
    hidden.GetGameObject().SetActive(false);
    Image& off = CreateImage(root(), {.Name = "Off", .Color = Color{0, 1, 0, 1}});
    off.SetEnabled(false);
    world.Step();
    auto batches = Commands<GeometryBatch>(world.GetBackend().LastFrame());
    // With no text between them the two visible images share a batch, so their order has to be
    // read from the vertices, not from the commands.
    ASSERT_EQ(batches.size(), 1u);
    const auto& v = batches[0]->vertices;
    ASSERT_FALSE(v.empty());
    EXPECT_EQ(v.front().color.r, 1) << "the first sibling is drawn first";
    EXPECT_EQ(v.back().color.b, 1) << "the later sibling last, on top";
    for (const Vertex& vertex : v) {
        // Both hidden images are green while the visible ones have no green at all, so a single
        // green vertex would give them away.
        EXPECT_EQ(vertex.color.g, 0) << "inactive objects and disabled graphics are not drawn";
    }

    canvas.SetEnabled(false);
    world.Step();
    EXPECT_TRUE(world.GetBackend().LastFrame().commands.empty());
    (void)back;
}

TEST_F(Canvases, AnObjectMovedToTheLastSiblingIsDrawnAndHitOnTop) {
    Button& panel = ButtonAt("Panel", {270, 480}, {300, 300});
    Button& other = ButtonAt("Other", {270, 480}, {300, 300});
    // A colour without green marks the panel's vertices for the check on the last batch.
    panel.GetGameObject().GetComponent<Image>()->Color = Color{1, 0, 0, 1};
    auto panelClicks = Clicks(panel);
    // Both buttons fill the same square, so sibling order alone decides which one is on top.
    panel.GetGameObject().SetAsLastSibling();
    world.Step();
    auto batches = Commands<GeometryBatch>(world.GetBackend().LastFrame());
    ASSERT_EQ(batches.size(), 2u) << "the label of the first button sits between them";
    EXPECT_EQ(batches.back()->vertices.front().color.g, 0) << "the moved panel is drawn last";
    ASSERT_TRUE(test::ClickButton(world, "Panel"));
    // The click lands where both buttons lie, so the count shows that hits follow the same order
    // as drawing.
    EXPECT_EQ(*panelClicks, 1);
    (void)other;
}

TEST_F(Canvases, TextsSitOnTheMiddleLineAtTheirAlignment) {
    struct Case {
        TextAlign align;
        Vec2 want;
    };
    // The text's rect runs from x 170 to 370 around (270, 480). The position is the left end,
    // middle or right end of its middle line, so y stays 480.
    for (const Case& c : std::vector<Case>{{TextAlign::Left, {170, 480}},
                                           {TextAlign::Center, {270, 480}},
                                           {TextAlign::Right, {370, 480}}}) {
        Text& text = CreateText(
            root(), {.Name = "Coins", .Text = "1250", .FontSize = 32, .Color = Color::White()});
        EnsureRect(text.GetGameObject()).Place({0.5f, 0.5f}, {200, 50});
        text.Alignment = c.align;
        text.Bold = true;
        text.Outline = Color::Black();
        world.Step();
        auto texts = Commands<TextItem>(world.GetBackend().LastFrame());
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->position, c.want);
        EXPECT_EQ(texts[0]->align, c.align);
        EXPECT_EQ(texts[0]->size, 32);
        EXPECT_TRUE(texts[0]->bold);
        EXPECT_EQ(texts[0]->outline, Color::Black());
        // Each case makes its own text. If the old one stayed, the next case would find two and
        // fail its size check.
        engine().Destroy(text.GetGameObject());
        world.Step();
    }
}

}  // namespace
}  // namespace bl::ui
