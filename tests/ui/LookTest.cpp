// A menu to look at: a shop card with tabs, a scrolling grid of skin cells, a volume slider, a
// bonus ring and the play button, drawn offscreen to PNG files. Runs only when
// BLOBLANDS_UI_LOOK names a folder for the pictures:
//   BLOBLANDS_UI_LOOK=/tmp build/release/tests/test_ui --gtest_filter=UiLook*

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/backend/sdl/SdlBackend.h"
#include "platform/base/Log.h"
#include "tests/ui/UiScene.h"

namespace bl::ui {
namespace {

namespace fs = std::filesystem;

// Builds a sample shop menu, lets the headless world lay it out and record a frame, and turns that
// frame into pictures at two sizes. BuildMenu assembles the scene from small helpers: SkinFiles
// and SkinPart read skin sprites from the data folder, Layer stacks them into a ball, Raised and
// Label make the plates and captions. The test then scrolls the grid, holds down the play button
// and passes the last frame through Flattened, which uses ClipTo to apply the clip commands before
// rendering. The pictures are for the eye; the checks cover just the file writing and the batch
// count.
Color Hex(const char* hex) {
    // The result is dereferenced at once, so a caller has to pass a string that parses as a
    // colour; the callers here pass literals.
    return *Color::FromHex(hex);
}

std::vector<fs::path> SkinFiles(const std::string& folder) {
    std::vector<fs::path> files;
    for (const auto& entry :
         fs::directory_iterator(fs::path(BLOBLANDS_DATA) / "Resources/Skins" / folder)) {
        files.push_back(entry.path());
    }
    // A directory is walked in no specified order. Sorting keeps the cells, and which of them are
    // owned or in use, the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

std::shared_ptr<const Sprite> SkinPart(const fs::path& file, const char* key, Log& log) {
    std::ifstream in(file);
    // The last argument turns exceptions off, so a file that is missing or malformed yields a
    // discarded value and the caller gets nullptr, which Layer skips.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains(key)) {
        return nullptr;
    }
    return std::make_shared<const Sprite>(Sprite::Parse(j[key], file.string(), log));
}

// One layer of a ball: an image placed where its picture sits on a ball of `unit` px a sprite unit.
void Layer(GameObject& ball, const std::shared_ptr<const Sprite>& sprite, float unit) {
    if (!sprite || sprite->Empty()) {
        return;
    }
    Image& image = CreateImage(ball, {.Name = "Layer"});
    image.Sprite = sprite;
    // The cell under the ball is the button; its pictures must not take the pointer from it.
    image.RaycastTarget = false;
    // The bounds are in sprite units around the ball's centre. With unit 9, bounds from (-1, 0) to
    // (1, 2) give an 18 × 18 px image whose centre sits 9 px above the ball's.
    SpriteBounds b = sprite->Bounds();
    EnsureRect(image.GetGameObject())
        .Place({0.5f, 0.5f}, b.Size() * unit, (b.min + b.max) * 0.5f * unit);
}

// A rounded shape with a darker copy under it, the chunky look of the game's buttons.
Image& Raised(GameObject& parent, const char* name, Color color, Color shade, float radius,
              Vec2 anchor, Vec2 size, Vec2 offset, float depth = 6) {
    Image& shadow = CreateImage(
        parent, {.Name = std::string(name) + "Shade", .Color = shade, .CornerRadius = radius});
    // The shade is made before the face, so the face is drawn over it and `depth` px of it show
    // below. It takes no hits, which leaves the face as the part to press.
    shadow.RaycastTarget = false;
    EnsureRect(shadow.GetGameObject()).Place(anchor, size, offset - Vec2{0, depth});
    Image& face = CreateImage(parent, {.Name = name, .Color = color, .CornerRadius = radius});
    EnsureRect(face.GetGameObject()).Place(anchor, size, offset);
    // Callers get the face, so buttons, captions and children go on it; the shade is its sibling
    // and does not follow later changes to the face.
    return face;
}

Text& Label(GameObject& parent, const char* name, const char* text, float size, Color color,
            Color outline = Color::Clear()) {
    Text& label =
        CreateText(parent, {.Name = name, .Text = text, .FontSize = size, .Color = color});
    label.Bold = true;
    label.Outline = outline;
    // Captions lie on top of buttons and would otherwise catch the press meant for them.
    label.RaycastTarget = false;
    return label;
}

// Lays the menu out for a 540 × 960 canvas. Objects are created back to front, sky first, because
// later ones are drawn over earlier ones; moving a block changes what covers what.
void BuildMenu(GameObject& root, Log& log) {
    const Color ink = Hex("#2B3A55"), orange = Hex("#FF8A3D"), orangeShade = Hex("#D9662A");
    const Color white = Color::White(), pale = Hex("#EEF3FA");

    Image& sky = CreateImage(root, {.Name = "Sky", .Color = Hex("#62C1EF")});
    EnsureRect(sky.GetGameObject()).Stretch();
    for (auto [x, y, r] : std::vector<std::tuple<float, float, float>>{
             {60, 880, 140}, {500, 640, 180}, {40, 260, 120}, {480, 90, 150}}) {
        Image& bubble = CreateImage(
            root, {.Name = "Bubble", .Color = Color{1, 1, 1, 0.10f}, .CornerRadius = r});
        bubble.RaycastTarget = false;
        // x and y name the circle's centre, measured from the canvas's bottom-left corner, so the
        // radius is taken off both. The first one, 280 px wide at (-80, 740), runs over the left
        // and top edges.
        EnsureRect(bubble.GetGameObject()).Place({0, 0}, {2 * r, 2 * r}, {x - r, y - r});
    }

    // Top bar: coins on the left, the level on the right.
    Image& pill = CreateImage(
        root, {.Name = "CoinPill", .Color = Color{0.1f, 0.2f, 0.35f, 0.35f}, .CornerRadius = 26});
    EnsureRect(pill.GetGameObject()).Place({0, 1}, {190, 52}, {20, -22});
    Image& coin = CreateImage(pill.GetGameObject(), {.Name = "Coin", .Color = Hex("#FFC93C")});
    std::vector<Vec2> round;
    // 32 points on the unit circle, 11.25 degrees apart and counter-clockwise from (1, 0), close
    // enough to round at 40 px.
    for (int i = 0; i < 32; ++i) {
        float a = static_cast<float>(i) * 6.2831853f / 32;
        round.push_back({std::cos(a), std::sin(a)});
    }
    coin.Sprite = std::make_shared<const Sprite>(
        Sprite::Polygon(round, Color::White(), Hex("#E0961B"), 0.2f));
    coin.PreserveAspect = true;
    EnsureRect(coin.GetGameObject()).Place({0, 0.5f}, {40, 40}, {8, 0});
    coin.GetRectTransform().Pivot = {0, 0.5f};
    Text& coins = Label(pill.GetGameObject(), "Coins", "1,250", 30, white, ink);
    EnsureRect(coins.GetGameObject()).Place({1, 0.5f}, {130, 52}, {-18, 0});
    coins.Alignment = TextAlign::Right;
    Text& level = Label(root, "Level", "LEVEL 7", 30, white, ink);
    EnsureRect(level.GetGameObject()).Place({1, 1}, {200, 52}, {-24, -22});
    level.Alignment = TextAlign::Right;

    Text& title = Label(root, "Title", "SKIN SHOP", 56, white, Hex("#2A5C8C"));
    EnsureRect(title.GetGameObject()).Place({0.5f, 1}, {500, 70}, {0, -100});

    // The card.
    Image& card =
        Raised(root, "Card", white, Hex("#3C8FC4"), 36, {0.5f, 0.5f}, {500, 540}, {0, 40}, 10);
    // From here on the tabs, the grid and the volume row are children of the card's face, so their
    // positions count from the card's edges and not the canvas's.
    GameObject& c = card.GetGameObject();
    const char* tabs[] = {"FLAGS", "HATS", "FACES"};
    for (int i = 0; i < 3; ++i) {
        // The first tab alone is drawn as selected. The three centres are at -152, 0 and 152 from
        // the card's middle, which leaves 12 px between tabs 140 px wide.
        bool on = i == 0;
        Image& tab =
            Raised(c, tabs[i], on ? orange : pale, on ? orangeShade : Hex("#C9D5E6"), 20, {0.5f, 1},
                   {140, 52}, {-152.0f + 152.0f * static_cast<float>(i), -30}, 5);
        tab.GetGameObject().AddComponent<Button>();
        Text& t = Label(tab.GetGameObject(), "Label", tabs[i], 24, on ? white : ink);
        EnsureRect(t.GetGameObject()).Stretch();
    }

    // The grid of skins, clipped to its viewport.
    ScrollRect& list = CreateScrollList(c, {.Name = "Grid"});
    EnsureRect(list.GetGameObject()).Place({0.5f, 1}, {452, 330}, {0, -100});
    GridLayoutGroup& grid = *list.Content->GetGameObject().GetComponent<GridLayoutGroup>();
    // Three columns fill the 452 px viewport exactly: 3 × 140 + 2 × 16, with no padding at the
    // sides. A change to one of these numbers needs the others adjusted.
    grid.CellSize = {140, 160};
    grid.Spacing = {16, 16};
    grid.Padding = {0, 0, 6, 6};
    grid.ConstraintCount = 3;
    auto bodies = SkinFiles("Bodes"), faces = SkinFiles("Faces");
    // One cell per body file, so the length of the list follows the data folder.
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        // The chosen cell is one of the owned ones, and has to be, since its "IN USE" tag is made
        // in the owned branch below.
        bool owned = i < 4, chosen = i == 1;
        GameObject& content = list.Content->GetGameObject();
        Image& cell = CreateImage(content, {.Name = "Cell" + std::to_string(i),
                                            .Color = chosen ? orange : pale,
                                            .CornerRadius = 24});
        cell.GetGameObject().AddComponent<Button>();
        GameObject& cellObject = cell.GetGameObject();
        if (chosen) {
            // A pale plate inset by 5 px leaves the cell's orange showing as a border around the
            // chosen skin.
            Image& inner =
                CreateImage(cellObject, {.Name = "Inner", .Color = pale, .CornerRadius = 20});
            inner.RaycastTarget = false;
            EnsureRect(inner.GetGameObject()).Stretch(5);
        }
        GameObject& ball = CreateUiObject(cellObject, "Ball");
        EnsureRect(ball).Place({0.5f, 1}, {90, 90}, {0, -16});
        ball.GetComponent<RectTransform>()->Pivot = {0.5f, 1};
        // Pixels per sprite unit, the same for the three layers so that they stay aligned; the 90
        // px box spans 10 units.
        float unit = 9;
        Layer(ball, SkinPart(bodies[i], "Flag", log), unit);
        // Drawn after the flag so the face lies on top. Faces are reused in turn when there are
        // more bodies than faces, which needs at least one face file; eye and mouth come from the
        // same one.
        Layer(ball, SkinPart(faces[i % faces.size()], "Eye", log), unit);
        Layer(ball, SkinPart(faces[i % faces.size()], "Mouth", log), unit);
        if (owned) {
            Text& tag = Label(cellObject, "Owned", chosen ? "IN USE" : "OWNED", 20,
                              chosen ? orangeShade : Hex("#7A8BA6"));
            EnsureRect(tag.GetGameObject()).Place({0.5f, 0}, {120, 36}, {0, 10});
            tag.GetRectTransform().Pivot = {0.5f, 0};
        } else {
            Image& price = Raised(cellObject, "Price", Hex("#4CD07D"), Hex("#2FA85C"), 16,
                                  {0.5f, 0}, {110, 36}, {0, 14}, 4);
            price.GetRectTransform().Pivot = {0.5f, 0};
            Text& cost = Label(price.GetGameObject(), "Cost", "100", 22, white, Hex("#1F7A43"));
            EnsureRect(cost.GetGameObject()).Stretch();
        }
    }

    // Music volume.
    Text& music = Label(c, "MusicLabel", "MUSIC", 26, ink);
    EnsureRect(music.GetGameObject()).Place({0, 0}, {120, 40}, {34, 58});
    music.Alignment = TextAlign::Left;
    Slider& volume =
        CreateSlider(c, {.Name = "Volume", .Track = pale, .Fill = orange, .Handle = white});
    EnsureRect(volume.GetGameObject()).Place({1, 0}, {290, 24}, {-34, 66});
    // Half the 24 px height, so the track's ends are full half circles.
    volume.GetGameObject().GetComponent<Image>()->CornerRadius = 12;
    RectTransform& knob = *volume.HandleRect.Get();
    knob.SizeDelta = {40, 16};
    knob.GetGameObject().GetComponent<Image>()->CornerRadius = 20;
    volume.SetValue(0.7f);

    // The daily bonus ring and the play button.
    Image& ringBack =
        CreateImage(root, {.Name = "RingBack", .Color = Color{1, 1, 1, 0.35f}, .CornerRadius = 40});
    EnsureRect(ringBack.GetGameObject()).Place({1, 0}, {80, 80}, {-26, 134});
    Image& ring = CreateImage(ringBack.GetGameObject(),
                              {.Name = "Ring", .Color = Hex("#FFC93C"), .CornerRadius = 40});
    EnsureRect(ring.GetGameObject()).Stretch();
    // The ring is made of three stacked discs: a pale 80 px one, a yellow one of the same size cut
    // to 0.65 of a turn, or 234 degrees, and the hole.
    ring.FillMethod = FillMethod::Radial360;
    ring.FillAmount = 0.65f;
    Image& hole = CreateImage(ringBack.GetGameObject(),
                              {.Name = "Hole", .Color = Hex("#4FA9DA"), .CornerRadius = 30});
    // Inset by 10 px, the hole is 60 px wide, so a radius of 30 makes it a circle and a band 10 px
    // thick stays visible around it.
    EnsureRect(hole.GetGameObject()).Stretch(10);
    Text& gift = Label(ringBack.GetGameObject(), "Gift", "2h", 22, white, ink);
    EnsureRect(gift.GetGameObject()).Stretch();

    Image& play = Raised(root, "Play", Hex("#3DDC84"), Hex("#25A35E"), 40, {0.5f, 0}, {300, 96},
                         {-30, 126}, 9);
    // Makes the face pressable, so the test can hold it down and get the pressed look.
    play.GetGameObject().AddComponent<Button>();
    Text& playLabel = Label(play.GetGameObject(), "Label", "PLAY", 48, white, Hex("#1C7A45"));
    EnsureRect(playLabel.GetGameObject()).Stretch();

    Button& ad = CreateButton(root, {.Name = "WatchAd",
                                     .Label = "WATCH AD  x2",
                                     .Color = Hex("#8E6CF0"),
                                     .LabelSize = 26,
                                     .LabelColor = white,
                                     .CornerRadius = 28});
    EnsureRect(ad.GetGameObject()).Place({0.5f, 0}, {300, 60}, {-30, 36});
    // Switched off on purpose to have the disabled look in the picture as well.
    ad.Interactable = false;
}

// Cuts a triangle list to a rectangle (what a backend does for ClipRect with its own clipping).
GeometryBatch ClipTo(const GeometryBatch& in, const Rect& r) {
    struct V {
        Vec2 p;
        Color c;
    };
    // Inside when Dot(n, p) <= d: right, top, left and bottom edges.
    const std::pair<Vec2, float> edges[] = {
        {{1, 0}, r.max.x}, {{0, 1}, r.max.y}, {{-1, 0}, -r.min.x}, {{0, -1}, -r.min.y}};
    GeometryBatch out;
    // Triangles are cut one at a time and share no vertices in the result; indices left over after
    // the last full triple are ignored.
    for (std::size_t t = 0; t + 2 < in.indices.size(); t += 3) {
        std::vector<V> poly;
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = in.vertices[in.indices[t + k]];
            poly.push_back({v.position, v.color});
        }
        // Each edge cuts what the previous one left, so a triangle can grow corner by corner, up
        // to seven, or vanish. An empty polygon skips the inner loop, and with it the modulo by
        // its size.
        for (auto [n, d] : edges) {
            std::vector<V> next;
            for (std::size_t i = 0; i < poly.size(); ++i) {
                const V& a = poly[i];
                const V& b = poly[(i + 1) % poly.size()];
                // Distance to the edge's line, positive inside and negative outside; a point on
                // the line counts as inside.
                float da = d - Vec2::Dot(n, a.p), db = d - Vec2::Dot(n, b.p);
                if (da >= 0) {
                    next.push_back(a);
                }
                if ((da >= 0) != (db >= 0)) {
                    // The side changes between a and b, so da and db differ and the division is
                    // sound. With da 3 and db -1, u is 0.75: the new corner lies three quarters of
                    // the way to b. The colour is mixed by the same share, which keeps gradients
                    // unbroken at the cut.
                    float u = da / (da - db);
                    next.push_back({Vec2::Lerp(a.p, b.p, u), Color::Lerp(a.c, b.c, u)});
                }
            }
            poly = std::move(next);
        }
        auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (const V& v : poly) {
            out.vertices.push_back({v.p, v.c});
        }
        // The cut polygon is convex, so a fan from its first corner fills it: four corners at base
        // 10 give 10, 11, 12 and 10, 12, 13. Fewer than three corners add no triangle.
        for (std::uint32_t k = 1; k + 1 < poly.size(); ++k) {
            out.indices.insert(out.indices.end(), {base, base + k, base + k + 1});
        }
    }
    return out;
}

// The frame with its ClipRect commands applied: geometry cut, texts outside dropped.
DrawList Flattened(const DrawList& in) {
    DrawList out;
    out.clear = in.clear;
    // Holds for the commands that follow until the next ClipRect, which replaces it rather than
    // narrowing it; empty means no clipping.
    std::optional<Rect> clip;
    for (const DrawCommand& command : in.commands) {
        if (const auto* c = std::get_if<ClipRect>(&command)) {
            clip = c->enabled ? std::optional<Rect>(Rect{c->min, c->max}) : std::nullopt;
        } else if (const auto* t = std::get_if<TextItem>(&command)) {
            // A text is kept or dropped whole by its position, so one that straddles the edge is
            // not cut.
            if (!clip || clip->Contains(t->position)) {
                out.commands.push_back(*t);
            }
        } else {
            // What is neither a clip nor a text has to be a geometry batch; std::get throws on
            // another kind.
            const auto& batch = std::get<GeometryBatch>(command);
            out.commands.push_back(clip ? ClipTo(batch, *clip) : batch);
        }
    }
    return out;
}

TEST(UiLook, ShopMenuToPng) {
    const char* dir = std::getenv("BLOBLANDS_UI_LOOK");
    if (!dir) {
        GTEST_SKIP() << "set BLOBLANDS_UI_LOOK to a folder to get the pictures";
    }
    test::HeadlessWorld world;
    Engine& engine = world.GetEngine();
    Canvas& canvas = CreateCanvas(engine, "Menu");
    CreateEventSystem(engine);
    Log log;
    BuildMenu(canvas.GetGameObject(), log);
    world.Step(2);
    // Scroll the grid a little and hold still before letting go (no glide), so the clipped top
    // edge cuts through the first row.
    world.PointerDown({270, 560});
    for (float y : {570.0f, 580.0f, 590.0f}) {
        // Carries the content 30 px up if the grid has rows enough. That is more than its 6 px top
        // padding, so the first row is cut by 24 px.
        world.PointerMove({270, y});
    }
    world.Step(20);
    world.PointerUp({270, 590});
    world.StepSeconds(1);
    world.PointerDown(test::CentreOf(world, "Play"));  // the pressed look of the play button
    // Taken with the pointer still down; a release before this line would lose the pressed look.
    DrawList frame = Flattened(world.GetBackend().LastFrame());
    std::string error;
    // The same draw list is rendered twice, at 540 × 960 and 1080 × 1920, so the two pictures
    // differ in resolution and not in content.
    for (int scale : {1, 2}) {
        fs::path path = fs::path(dir) / ("ui_menu_" + std::to_string(scale) + "x.png");
        ASSERT_TRUE(RenderDrawListToPng(frame, 540 * scale, 960 * scale, path.string(), error))
            << error;
        std::printf("wrote %s\n", path.string().c_str());
    }
    // Holds the canvas's own batch counter against the batches found in the recorded frame.
    EXPECT_EQ(canvas.BatchesLastFrame(),
              Commands<GeometryBatch>(world.GetBackend().LastFrame()).size());
    std::printf("%zu commands, %zu geometry batches, %zu texts\n",
                world.GetBackend().LastFrame().commands.size(), canvas.BatchesLastFrame(),
                Commands<TextItem>(world.GetBackend().LastFrame()).size());
}

}  // namespace
}  // namespace bl::ui
