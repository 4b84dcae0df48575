/*
 * Draws a finished battle from the recorder's data: unit and region counts as stacked columns over
 * time, with captures and orders as marks on strips below them. BuildRecap makes the canvas, a
 * button that appears when the stage ends, and an empty charts object; Open fills that object anew
 * on each press and Close merely hides the panel. Team colours are looked up once per opening and
 * shared by the charts and capture marks, so they rely on the order of the recap's team list.
 */
#include "scenes/RecapView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "battle/BattleRecorder.h"
#include "battle/GameManager.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "skins/SkinSystem.h"

namespace ui = bl::ui;

namespace {
// The card and its charts, in logical pixels.
constexpr float c_card_width = 500;
constexpr float c_card_height = 640;
// Leaves (500 - 440) / 2 = 30 on each side of the card.
constexpr float c_chart_width = 440;
// The heights add up in Open: from 100 the two strips take 56 each, the regions 150 and the units
// 190, which ends at 552. The top label is 24 high and reaches 576 of the card's 640, so a taller
// chart needs a taller card.
constexpr float c_units_height = 190;
constexpr float c_regions_height = 120;
constexpr float c_strip_height = 26;
// At most this many columns; longer stages merge samples.
constexpr std::size_t c_max_columns = 80;

// Falls back to the neutral colour when the team has no skin or the skin has no fraction part.
bl::Color TeamColor(int fraction) {
    bl::Color color = bl::palette::c_neutral_team;
    if (auto skin = SkinSystem::GetSkin(fraction); skin && skin->FractionSkin()) {
        color = skin->FractionSkin()->FractionColor;
    }
    // Alpha is forced to full, so a translucent skin colour cannot let the card show through.
    color.a = 1;
    return color;
}

// `at` is measured from the parent's lower left corner, which lets Open stack everything upwards.
// Boxes are only pictures and take no presses.
ui::Image& Box(bl::GameObject& parent, const char* name, bl::Color color, bl::Vec2 at,
               bl::Vec2 size, float radius = 0) {
    ui::Image& image =
        ui::CreateImage(parent, {.Name = name, .Color = color, .CornerRadius = radius});
    ui::EnsureRect(image.GetGameObject()).Place({0, 0}, size, at);
    image.RaycastTarget = false;
    return image;
}

// The height is the font size plus 8: 24 for the charts' size 16, which fits the gap of 30 left
// between rows.
void Label(bl::GameObject& parent, const std::string& text, bl::Vec2 at, float width,
           float size = 18, bl::TextAlign align = bl::TextAlign::Left) {
    ui::Text& label = ui::CreateText(parent, {.Name = "Label", .Text = text, .FontSize = size});
    label.Alignment = align;
    label.Bold = true;
    ui::EnsureRect(label.GetGameObject()).Place({0, 0}, {width, size + 8}, at);
}

// Stacked columns, one per merged run of samples: `values(sample)` gives the parts, bottom up.
template <class Values>
void Columns(bl::GameObject& parent, const BattleRecap& recap, bl::Vec2 origin, float height,
             const std::vector<bl::Color>& colors, Values values) {
    const std::size_t samples = recap.Samples.size();
    const std::size_t columns = std::min(samples, c_max_columns);
    if (columns == 0) {
        return;
    }
    // Starts at 1, so a recap whose counts are all zero does not divide by zero.
    double most = 1;
    // Takes the peak over every sample, not only the drawn ones. A peak inside a merged run can
    // therefore leave all columns below full height.
    for (const auto& s : recap.Samples) {
        const std::vector<int>& parts = values(s);
        double total = 0;
        for (int v : parts) {
            total += v;
        }
        most = std::max(most, total);
    }
    const float width = c_chart_width / static_cast<float>(columns);
    // With 200 samples in 80 columns, column 0 shows sample 200 / 80 - 1 = 1, column 1 sample 400
    // / 80 - 1 = 4 and column 79 sample 199. Up to 80 samples, each has its own column.
    for (std::size_t c = 0; c < columns; ++c) {
        // Each column shows the last sample of its run, so the final one is the stage's end.
        const auto& s = recap.Samples[(c + 1) * samples / columns - 1];
        const std::vector<int>& parts = values(s);
        float y = origin.y;
        // Parts and colours are matched by index; a part without a colour is not drawn, though it
        // still counts towards the peak.
        for (std::size_t p = 0; p < parts.size() && p < colors.size(); ++p) {
            // `most` is a double, so the division keeps its fraction: 30 units at a peak of 80 in
            // a height of 190 give 71.25.
            float h = static_cast<float>(parts[p] / most) * height;
            if (h > 0) {
                // One pixel of the width is the gap to the next column: 80 columns are 5.5 apart
                // and 4.5 wide.
                Box(parent, "Column", colors[p], {origin.x + width * static_cast<float>(c), y},
                    {std::max(1.0f, width - 1), h});
                y += h;
            }
        }
    }
}

std::string Clock(double seconds) {
    // Rounds before splitting, so 59.6 becomes 1:00 and not 0:60; 125.4 gives 2:05, and a negative
    // time 0:00.
    long long whole = std::llround(std::max(0.0, seconds));
    char text[32];
    std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}
}  // namespace

// Needs all three handles; with one missing it returns before anything is changed.
void RecapView::Open() {
    bl::GameObject* panel = Panel.Get();
    bl::GameObject* charts = Charts.Get();
    const BattleRecorder* recorder = Recorder.Get();
    if (!panel || !charts || !recorder) {
        return;
    }
    // The drawing of the previous opening goes first, or the charts would pile up.
    for (bl::GameObject* child : charts->Children()) {
        GetEngine().Destroy(*child);
    }
    const BattleRecap& recap = recorder->Recap();
    std::vector<bl::Color> teams;
    for (int fraction : recap.Teams) {
        teams.push_back(TeamColor(fraction));
    }
    // One colour more than there are teams: a part of Nodes after the last team's is drawn as
    // neutral.
    std::vector<bl::Color> regions = teams;
    regions.push_back(bl::palette::c_neutral_team);

    bl::GameObject& root = GetEngine().CreateObject("Charts", charts);
    ui::EnsureRect(root).Stretch();
    const float left = (c_card_width - c_chart_width) / 2;
    float y = 100;
    // From the bottom up: sends, captures, regions, units.
    Box(root, "SendsStrip", bl::palette::c_chart_strip, {left, y}, {c_chart_width, c_strip_height},
        6);
    // Keeps the division in xAt defined for a recap of zero length.
    const double duration = std::max(recap.Duration, 0.001);
    // Maps a time to the strip, held within its ends: 30 s of 120 is 30 + 0.25 * 436 = 139. The 4
    // taken off the width keep a send mark, 3 wide, inside the strip at the very end.
    auto xAt = [&](double t) {
        return left + static_cast<float>(std::clamp(t / duration, 0.0, 1.0)) * (c_chart_width - 4);
    };
    for (double t : recap.Sends) {
        Box(root, "Send", bl::palette::c_ink, {xAt(t), y + 5}, {3, c_strip_height - 10}, 1);
    }
    // A drag from several nodes at once is one order.
    std::vector<double> orders = recap.Sends;
    // Only equal neighbours collapse, so this counts on sends of one order standing next to each
    // other: 3.0, 3.0, 7.5 counts as 2 orders. The marks above still use the full list.
    orders.erase(std::unique(orders.begin(), orders.end()), orders.end());
    Label(root, "your orders " + std::to_string(orders.size()), {left, y + c_strip_height},
          c_chart_width, 16);
    y += c_strip_height + 30;
    Box(root, "CapturesStrip", bl::palette::c_chart_strip, {left, y},
        {c_chart_width, c_strip_height}, 6);
    for (const auto& capture : recap.Captures) {
        // `teams` was filled in the order of recap.Teams, so the position found here is also the
        // colour's index. An owner not in the list gets the neutral colour.
        auto at = std::find(recap.Teams.begin(), recap.Teams.end(), capture.Owner);
        bl::Color color = at == recap.Teams.end()
                              ? bl::palette::c_neutral_team
                              : teams[static_cast<std::size_t>(at - recap.Teams.begin())];
        Box(root, "Capture", color, {xAt(capture.Time) - 6, y + 4}, {16, 16}, 8);
    }
    Label(root, "captures " + std::to_string(recap.Captures.size()), {left, y + c_strip_height},
          c_chart_width, 16);
    y += c_strip_height + 30;
    Columns(root, recap, {left, y}, c_regions_height, regions,
            [](const BattleRecap::Sample& s) -> const std::vector<int>& { return s.Nodes; });
    Label(root, "regions", {left, y + c_regions_height}, c_chart_width, 16);
    y += c_regions_height + 30;
    Columns(root, recap, {left, y}, c_units_height, teams,
            [](const BattleRecap::Sample& s) -> const std::vector<int>& { return s.Units; });
    Label(root, "units", {left, y + c_units_height}, c_chart_width, 16);
    Label(root, "time " + Clock(recap.Duration), {left, y + c_units_height}, c_chart_width, 16,
          bl::TextAlign::Right);
    // Shown last, once the charts are complete.
    panel->SetActive(true);
}

void RecapView::Close() {
    if (bl::GameObject* panel = Panel.Get()) {
        panel->SetActive(false);
    }
}

RecapView& BuildRecap(bl::Engine& engine, GameManager& manager, const BattleRecorder& recorder) {
    // Above the end screens, which are made later on the HUD's canvas.
    auto& canvas = ui::CreateCanvas(engine, "Recap", 30);
    bl::GameObject& root = canvas.GetGameObject();
    auto& view = root.AddComponent<RecapView>();
    view.Recorder = &recorder;

    auto& button = ui::CreateButton(root, {.Name = "RecapButton",
                                           .Label = "RECAP",
                                           .Color = bl::palette::c_pale_button,
                                           .LabelSize = 24,
                                           .LabelColor = bl::palette::c_ink,
                                           .CornerRadius = 18});
    ui::EnsureRect(button.GetGameObject()).Place({0, 1}, {130, 56}, {20, -96});
    button.OnClick.AddListener(view, [&view] { view.Open(); });
    bl::GameObject* buttonObject = &button.GetGameObject();
    buttonObject->SetActive(false);

    auto& dim = ui::CreateImage(root, {.Name = "RecapPanel", .Color = bl::palette::c_shade});
    ui::EnsureRect(dim.GetGameObject()).Stretch();
    bl::Color paper = bl::palette::c_light_card;
    // Opaque, so the dimmed battle does not show through behind the charts.
    paper.a = 1;
    auto& card = ui::CreateImage(dim.GetGameObject(),
                                 {.Name = "RecapCard", .Color = paper, .CornerRadius = 28});
    ui::EnsureRect(card.GetGameObject()).Place({0.5f, 0.5f}, {c_card_width, c_card_height});
    auto& title = ui::CreateText(card.GetGameObject(),
                                 {.Name = "RecapTitle", .Text = "RECAP", .FontSize = 40});
    title.Bold = true;
    ui::EnsureRect(title.GetGameObject()).Place({0.5f, 1}, {400, 56}, {0, -20});
    bl::GameObject& charts = engine.CreateObject("RecapCharts", &card.GetGameObject());
    ui::EnsureRect(charts).Stretch();
    auto& close = ui::CreateButton(
        card.GetGameObject(),
        {.Name = "RecapClose", .Label = "CLOSE", .LabelSize = 26, .CornerRadius = 22});
    ui::EnsureRect(close.GetGameObject()).Place({0.5f, 0}, {200, 64}, {0, 20});
    close.OnClick.AddListener(view, [&view] { view.Close(); });
    view.Panel = bl::Handle<bl::GameObject>(&dim.GetGameObject());
    view.Charts = bl::Handle<bl::GameObject>(&charts);
    // Only the dim and the card in it are hidden; the canvas root stays active and carries the
    // view and the button.
    dim.GetGameObject().SetActive(false);

    // A win and a loss both bring up the button, and nothing here hides it again, so the recap can
    // be reopened after CLOSE.
    for (bl::Event<>* ended : {&manager.OnWinEvent, &manager.OnLoseEvent}) {
        ended->AddListener(view, [buttonObject] { buttonObject->SetActive(true); });
    }
    return view;
}
