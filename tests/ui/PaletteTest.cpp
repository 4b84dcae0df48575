// The screens take their colours from the palette: a builder's unnamed fields give the palette's
// look, and the screen code names every colour instead of typing one.

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/Palette.h"
#include "tests/ui/UiScene.h"

namespace bl::ui {
namespace {

namespace fs = std::filesystem;

using UiDefaults = UiScene;

// The UiDefaults tests build widgets with few named fields and read colours, radii and sizes back
// from the components, so a changed default shows up as a failure. The ScreenColours tests work on
// source text instead: TypedColours searches it line by line for colours given as numbers. It is
// first tried on sample lines with known answers, then run over the screen folders, where a single
// find fails the test and is listed with its file and line.
TEST_F(UiDefaults, ABuilderGivenOnlyANameHasThePalettesLook) {
    Button& button = CreateButton(root(), {.Name = "Go", .Label = "GO"});
    const Image* face = button.GetGameObject().GetComponent<Image>();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->Color, palette::c_green);
    EXPECT_EQ(face->CornerRadius, 16);
    // The builder puts the face image on the button's own object and points TargetGraphic at that
    // same image, not at a second one.
    EXPECT_EQ(button.TargetGraphic.Get(), face);
    const GameObject* labelObject = button.GetGameObject().FindChild("Label");
    ASSERT_NE(labelObject, nullptr);
    const Text* label = labelObject->GetComponent<Text>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->String, "GO");
    EXPECT_EQ(label->Color, palette::c_white);
    EXPECT_EQ(label->FontSize, 30);
    EXPECT_TRUE(label->Bold);
    EXPECT_FALSE(label->RaycastTarget) << "the label must let a press through to its button";

    Text& text = CreateText(root(), {.Name = "Line", .Text = "hello"});
    EXPECT_EQ(text.Color, palette::c_ink);
    EXPECT_EQ(text.FontSize, 24);

    Image& image = CreateImage(root(), {.Name = "Plain"});
    EXPECT_EQ(image.Color, palette::c_white);
    EXPECT_EQ(image.CornerRadius, 0);

    // The returned image is the inner card. The shade is its parent, so it is reached through
    // Parent() below.
    Image& card =
        CreateShadedCard(root(), {.ShadeName = "Shade", .CardName = "Card", .Size = {300, 200}});
    EXPECT_EQ(card.Color, palette::c_dark_card);
    EXPECT_EQ(card.CornerRadius, 28);
    // SizeDelta is the full size only while both anchors meet in a point; between spread anchors
    // it is added to the span. Here just the field itself is compared.
    EXPECT_EQ(EnsureRect(card.GetGameObject()).SizeDelta, (Vec2{300, 200}));
    const GameObject* shadeObject = card.GetGameObject().Parent();
    ASSERT_NE(shadeObject, nullptr);
    EXPECT_EQ(shadeObject->Name, "Shade");
    const Image* shade = shadeObject->GetComponent<Image>();
    ASSERT_NE(shade, nullptr);
    EXPECT_EQ(shade->Color, palette::c_shade);
    EXPECT_TRUE(shade->RaycastTarget) << "the shade keeps presses off the screen behind it";

    Slider& slider = CreateSlider(root(), {.Name = "Volume"});
    EXPECT_EQ(slider.GetGameObject().GetComponent<Image>()->Color, palette::c_white);
    // The track image sits on the slider's own object and the fill on a separate one reached
    // through FillRect, so the reference is checked before it is followed.
    ASSERT_NE(slider.FillRect.Get(), nullptr);
    EXPECT_EQ(slider.FillRect->GetGameObject().GetComponent<Image>()->Color, palette::c_green);

    ScrollRect& list = CreateScrollList(root(), {.Name = "List"});
    EXPECT_EQ(list.GetGameObject().GetComponent<Image>()->Color, palette::c_clear);
    EXPECT_TRUE(list.GetGameObject().GetComponent<Image>()->RaycastTarget)
        << "a transparent list still catches the drags between its cells";
}

TEST_F(UiDefaults, ANamedFieldOverridesItsDefaultAndLeavesTheOthers) {
    // Designated initialisers must come in the order the struct declares its fields, and a field
    // left out keeps its default. A new override therefore has to be inserted at its declared
    // place.
    Button& button = CreateButton(root(), {.Name = "Back",
                                           .Label = "MENU",
                                           .Color = palette::c_blue,
                                           .LabelSize = 32,
                                           .CornerRadius = 26});
    const Image* face = button.GetGameObject().GetComponent<Image>();
    const Text* label = button.GetGameObject().FindChild("Label")->GetComponent<Text>();
    EXPECT_EQ(face->Color, palette::c_blue);
    EXPECT_EQ(face->CornerRadius, 26);
    EXPECT_EQ(label->FontSize, 32);
    // LabelColor was not named above, so white has to survive although the face colour, label size
    // and radius all changed.
    EXPECT_EQ(label->Color, palette::c_white);

    Image& card = CreateShadedCard(root(), {.ShadeName = "Shade",
                                            .CardName = "Card",
                                            .Size = {460, 440},
                                            .Shade = palette::c_pause_shade,
                                            .Card = palette::c_paper,
                                            .CornerRadius = 32});
    EXPECT_EQ(card.Color, palette::c_paper);
    EXPECT_EQ(card.CornerRadius, 32);
    EXPECT_EQ(card.GetGameObject().Parent()->GetComponent<Image>()->Color, palette::c_pause_shade);

    Slider& slider = CreateSlider(
        root(), {.Name = "Bar", .Track = palette::c_loading_track, .Handle = palette::c_clear});
    EXPECT_EQ(slider.GetGameObject().GetComponent<Image>()->Color, palette::c_loading_track);
    // Only Track and Handle were named, so the fill stays green.
    EXPECT_EQ(slider.FillRect->GetGameObject().GetComponent<Image>()->Color, palette::c_green);
    EXPECT_EQ(slider.HandleRect->GetGameObject().GetComponent<Image>()->Color, palette::c_clear);
}

// A colour typed from numbers in screen code, in the forms screen code writes one: built from
// numbers, a colour variable or member given numbers, a list of colours given numbers, a colour
// field (a builder's or a component's) set from a list of numbers. Answers the offending lines
// as "file:line: text".
std::vector<std::string> TypedColours(const std::string& file, const std::string& text) {
    // Catches Color{0, 0, 0, 1} and Color(1, 0.5f, 0). The value must open with a digit, a dot or
    // a minus sign, which lets a palette name pass. The patterns are static so that they are
    // compiled once and not again for each file.
    static const std::regex built(R"(\bColor\s*[{(]\s*[-.0-9])");
    // Catches a name between the type and the brace, as in Color c_pill{0.10f, with or without an
    // equals sign.
    static const std::regex declared(R"(\bColor\s+\w+\s*=?\s*\{\s*[-.0-9])");
    // Needs two opening braces before the number, as in teams[] = {{0.0f. The brackets may be
    // empty or hold one word such as c_blob_count.
    static const std::regex listed(R"(\bColor\s+\w+\s*\[\w*\]\s*=?\s*\{\s*\{\s*[-.0-9])");
    // The \w* in front lets a longer name end in one of these words, so LabelColor and
    // BackgroundColor match through Color. Padding ends in none of them, so its list of numbers is
    // left alone.
    static const std::regex assigned(
        R"(\b\w*(Color|Shade|Card|Background|Track|Fill|Handle|Outline|Tint)\s*=\s*\{\s*[-.0-9])");
    std::vector<std::string> found;
    std::istringstream lines(text);
    std::string line;
    // Counting starts at 1 so that the reported number is the one an editor shows.
    for (int number = 1; std::getline(lines, line); ++number) {
        // The patterns are joined by "or", so a line that fits several of them is still reported
        // once.
        if (std::regex_search(line, built) || std::regex_search(line, declared) ||
            std::regex_search(line, listed) || std::regex_search(line, assigned)) {
            found.push_back(file + ":" + std::to_string(number) + ": " + line);
        }
    }
    return found;
}

TEST(ScreenColours, AColourTypedFromNumbersIsFoundAndANamedOneIsNot) {
    struct Case {
        std::string line;
        bool typed;
    };
    // The true cases exercise each of the four patterns. The false ones hold near misses: named
    // colours, a list of names, and number lists that are not colours. A change to a pattern
    // should bring a line of its own here.
    const std::vector<Case> cases = {
        {"auto& b = ui::CreateButton(root, {.Name = \"X\", .Color = {0.2f, 0.3f, 0.4f, 1}});",
         true},
        {"    .LabelColor = {1, 1, 1, 0.9f},", true},
        {"auto& card = CreateShadedCard(root, {.Shade = {0, 0, 0, 0.5f}});", true},
        {"image.Color = bl::Color{0, 0, 0, 1};", true},
        {"const bl::Color c_pill{0.10f, 0.17f, 0.30f, 0.85f};", true},
        {"bl::Color _buyColor{0.30f, 0.75f, 0.35f, 1};", true},
        {"camera.BackgroundColor = {0.16f, 0.55f, 0.78f, 1};", true},
        {"title.Outline = {0.07f, 0.2f, 0.4f, 1};", true},
        {"return Color(1, 0.5f, 0);", true},
        {"const Color teams[] = {{0.0f, 0.45f, 0.7f, 1}, {0.84f, 0.37f, 0.0f, 1}};", true},
        {"const Color blobs[c_blob_count] = {{1.0f, 0.45f, 0.35f, 1},", true},
        {"auto& b = ui::CreateButton(root, {.Name = \"X\", .Color = c_danger});", false},
        {"image.Color = bl::palette::c_white.WithAlpha(0);", false},
        {"menu.ActiveColor = {c_plain, c_green};", false},
        {"const Color teams[] = {palette::c_demo_team_blue, palette::c_demo_team_orange};", false},
        {"bl::Color color = skin->FractionColor;", false},
        {"rect.Place({0.5f, 1}, {500, 80}, {0, -110});", false},
        {"grid->Padding = {4, 4, 10, 10};", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!TypedColours("f.cpp", c.line).empty(), c.typed) << c.line;
    }
}

TEST(ScreenColours, TheScreensNameEveryColourFromThePalette) {
    // parent_path drops the last component, so the screen folders are looked up beside the
    // directory that BLOBLANDS_DATA names.
    const fs::path root = fs::path(BLOBLANDS_DATA).parent_path();
    std::vector<std::string> found;
    int files = 0;
    // The engine's stand-in screens too: the ad network's views and the developer console
    // (platform/services) and the demo scene (app).
    for (const char* folder : {"scenes", "skins", "economy", "ads", "platform/services", "app"}) {
        // The iterator throws if a folder does not exist, so renaming one of them fails the test
        // instead of quietly shrinking the search.
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const fs::path& path = entry.path();
            if (path.extension() != ".cpp" && path.extension() != ".h") {
                continue;
            }
            ++files;
            std::ifstream in(path);
            std::stringstream text;
            // Streaming an empty file sets the fail bit on text, but str() still gives an empty
            // string, so such a file is counted and adds no finds.
            text << in.rdbuf();
            // The loop variable is a non-const reference so that each line can be moved out of the
            // temporary vector, which lives until the loop ends.
            for (std::string& line : TypedColours(fs::relative(path, root).string(), text.str())) {
                found.push_back(std::move(line));
            }
        }
    }
    // Without this check a search that met no source files would find no typed colours and pass.
    ASSERT_GT(files, 0) << "no screen code found under " << root;
    std::string list;
    for (const std::string& line : found) {
        list += "\n  " + line;
    }
    EXPECT_TRUE(found.empty()) << "name these colours in platform/ui/Palette.h:" << list;
}

}  // namespace
}  // namespace bl::ui
