/*
 * Shows queued notices to the player one at a time on a card that outlives scene changes. Ensure
 * builds the canvas, the card and its text lines once. After that, Update moves new notices into a
 * queue, takes down the current one when its time is up and shows the next. An empty _showing
 * marks the card as free, which is how Dismiss, from the OK button or the timer, lets the next
 * notice through.
 */
#include "scenes/NoticeBanner.h"

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Palette.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace {
// Above the scenes' windows, below the developer console.
constexpr int c_sorting_order = 900;
// Used both to place the lines and to size the card, so the two stay in step.
constexpr float c_line_height = 30;
}  // namespace

NoticeBanner& NoticeBanner::Ensure(bl::Engine& engine) {
    // Reuses a banner that already exists, so repeated calls do not stack up canvases.
    if (NoticeBanner* banner = engine.FindObjectOfType<NoticeBanner>()) {
        return *banner;
    }
    namespace ui = bl::ui;
    auto& canvas = ui::CreateCanvas(engine, "NoticeBanner", c_sorting_order);
    bl::GameObject& root = canvas.GetGameObject();
    engine.DontDestroyOnLoad(root);
    auto& card = ui::CreateImage(
        root, {.Name = "NoticeCard", .Color = bl::palette::c_dark_card, .CornerRadius = 24});
    auto& banner = root.AddComponent<NoticeBanner>();
    banner._card = &card.GetGameObject();
    for (std::size_t i = 0; i < c_max_lines; ++i) {
        auto& line = ui::CreateText(card.GetGameObject(), {.Name = "NoticeLine" + std::to_string(i),
                                                           .Text = "",
                                                           .FontSize = 21,
                                                           .Color = bl::palette::c_white});
        line.GetRectTransform().Place({0.5f, 1}, {480, c_line_height},
                                      {0, -30 - c_line_height * static_cast<float>(i)});
        banner._lines.emplace_back(&line);
    }
    auto& ok = ui::CreateButton(
        card.GetGameObject(),
        {.Name = "NoticeOkButton", .Label = "OK", .LabelSize = 24, .CornerRadius = 18});
    ui::EnsureRect(ok.GetGameObject()).Place({0.5f, 0}, {140, 50}, {0, 45});
    ok.OnClick.AddListener(banner, [&banner] { banner.Dismiss(); });
    // Only the card is hidden. The banner sits on the root, which stays active, so Update keeps
    // running and can bring the card back.
    card.GetGameObject().SetActive(false);
    return banner;
}

std::vector<std::string> NoticeBanner::Wrap(const std::string& text, std::size_t length) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        std::string word = text.substr(start, end == std::string::npos ? end : end - start);
        start = end == std::string::npos ? text.size() : end + 1;
        // A word longer than a line is cut into full pieces and its rest joins the normal flow: at
        // length 10, 23 characters give 10, 10 and 3. The length must be above zero, or the cut
        // would remove nothing and the loop would never end.
        while (word.size() > length) {
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            lines.push_back(word.substr(0, length));
            word.erase(0, length);
        }
        // The 1 is the joining space: at length 10, "hello" and "four" fit exactly, while "hello"
        // and "world" need 11 and wrap.
        if (!line.empty() && line.size() + 1 + word.size() > length) {
            lines.push_back(line);
            line.clear();
        }
        // Doubled spaces produce empty words, which are dropped here.
        if (!word.empty()) {
            line += (line.empty() ? "" : " ") + word;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

void NoticeBanner::Update() {
    for (std::string& text : GetEngine().Services().Notices().Take()) {
        GetLog().Info("Shown to the player: " + text);
        _queue.push_back(std::move(text));
    }
    const double now = GetTime().RealtimeSinceStartup();
    if (!_showing.empty() && now - _shownAt >= c_show_seconds) {
        Dismiss();
    }
    if (_showing.empty() && !_queue.empty()) {
        // Show receives a reference into the queue, so the entry is popped only afterwards.
        Show(_queue.front());
        _queue.pop_front();
        _shownAt = now;
    }
}

void NoticeBanner::Show(const std::string& text) {
    _showing = text;
    std::vector<std::string> lines = Wrap(text, c_line_length);
    if (lines.size() > c_max_lines) {
        lines.resize(c_max_lines);
        lines.back() += "…";
    }
    // Goes over all the labels, not just the used ones, so a short notice blanks what a longer one
    // left behind.
    for (std::size_t i = 0; i < _lines.size(); ++i) {
        if (bl::ui::Text* line = _lines[i].Get()) {
            line->String = i < lines.size() ? lines[i] : "";
        }
    }
    // The card fits its lines: a margin, the lines, the OK button.
    const float height = 40 + c_line_height * static_cast<float>(lines.size()) + 95;
    if (bl::GameObject* card = _card.Get()) {
        // Two lines give a height of 195 and an offset of -117.5; taking off half the height keeps
        // the top edge at -20 for any line count.
        bl::ui::EnsureRect(*card).Place({0.5f, 1}, {510, height}, {0, -20 - height / 2});
        card->SetActive(true);
        card->SetAsLastSibling();
    }
}

void NoticeBanner::Dismiss() {
    _showing.clear();
    if (bl::GameObject* card = _card.Get()) {
        card->SetActive(false);
    }
}
