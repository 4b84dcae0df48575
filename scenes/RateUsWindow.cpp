/*
 * Runs the store's in-app review after a win and, where that fails, shows the game's own window
 * with stars, a store button and a way out. The review is prepared in Start, launched through
 * ActiveWindow, and its prepared info is dropped after each launch. `_initRunning` links the two
 * coroutines, while `_storeOpenedByReview` keeps the fallback to one showing per review.
 * BuildRateUsWindow connects the buttons and fills `_panel`, which ShowWindow and HideWindow need
 * to do anything.
 */
#include "scenes/RateUsWindow.h"

#include <string>

#include "model/Keys.h"
#include "model/Level.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"
#include "platform/services/analytics/AnalyticsClients.h"
#include "platform/store/DataFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

// Checks go from the file to the field to the address, and the first failure ends the load with
// StorePage empty. Every failure is logged or reported, and none stops the game from running
// without a store page.
RateUsSettings RateUsSettings::Load(const std::filesystem::path& file, bl::Log& log) {
    RateUsSettings settings;
    auto f = bl::DataFile::Read(file, "rateus.schema.json", log, file.string());
    if (f.GetStatus() == bl::DataFile::Status::Unreadable) {
        log.Error(file.string() + ": missing; the store page stays unset");
        return settings;
    }
    if (!f.Checked()) {
        log.Error(file.string() + ": " + f.Error() + "; the store page stays unset");
        return settings;
    }
    const auto* page = f.At("/store_page");
    if (!page) {
        // Keeps to one report per field: when reading the file already complained about
        // store_page, nothing is added.
        if (!f.Reported("store_page")) {
            f.Bad("store_page", "missing", "the store page stays unset");
        }
        return settings;
    }
    if (!bl::Device::IsOpenableUrl(page->get<std::string>())) {
        f.Bad("store_page", "must be an http or https address", "the store page stays unset");
        return settings;
    }
    settings.StorePage = page->get<std::string>();
    return settings;
}

// Static, so callers need no window of their own. The coroutine is started on the window found,
// not on the caller.
void RateUsWindow::ActiveWindow(bool /*status*/) {
    RateUsWindow* window = _instance.Get();
    if (!window) {
        return;
    }
    window->StartCoroutine(window->LaunchReview());
}

void RateUsWindow::AfterWin(bl::Engine& engine) {
    // With c_review_level at 2, a stored index of 1 or 3 starts nothing. The index must already be
    // raised for the win when this runs.
    if (Level::Current(engine) == c_review_level) {
        ActiveWindow(true);
    }
}

void RateUsWindow::Awake() {
    Settings = RateUsSettings::Load(GetEngine().Services().ContentDir() / "rateus.json", GetLog());
}

void RateUsWindow::Start() {
    // Set in Start, so an ActiveWindow call before this finds no window and returns.
    _instance = *this;
    // The argument false keeps a failed early preparation quiet: the window must not appear at the
    // start of a battle.
    _initRoutine = StartCoroutine(InitReview(false));
}

bl::ReviewManager& RateUsWindow::Manager() {
    if (!_reviewManager) {
        // The factory is consulted once per window, at the first request; changing
        // MakeReviewManager later does not affect a window that already has its manager.
        _reviewManager =
            MakeReviewManager ? MakeReviewManager() : std::make_unique<bl::DesktopReviewManager>();
    }
    return *_reviewManager;
}

// Fills `_playReviewInfo` on success. On failure it stays empty, and only a forced run shows the
// window, since then a review is really under way.
bl::Routine RateUsWindow::InitReview(bool force) {
    const int generation = ++_initGeneration;
    _initRunning = true;
    bl::ReviewOperationPtr request = Manager().RequestReviewFlow();
    // The routine's frame keeps the answer alive; the condition only looks at it.
    const bl::ReviewOperation* answer = request.get();
    co_await bl::WaitUntil{[answer] { return answer->Done; }};
    if (request->Error.empty()) {
        // An answer without info becomes a default ReviewInfo, so HasPreparedReview is true after
        // any successful request.
        _playReviewInfo = request->Info.value_or(bl::ReviewInfo{});
    } else if (force) {
        ShowWindow();
        // Tells LaunchReview, which is waiting for this routine, that the window has already been
        // shown for this review.
        _storeOpenedByReview = true;
    }
    // Start takes number 1 and a forced run number 2. Should 1 still get here, it leaves the flag
    // alone, and the wait in LaunchReview goes on until 2 is done.
    if (generation == _initGeneration) {
        _initRunning = false;
    }
}

// With a prepared review this goes straight to the launch. Otherwise it replaces a preparation
// still running, or one that failed, by a forced one and waits for it.
bl::Routine RateUsWindow::LaunchReview() {
    // Cleared per review; left set from an earlier one, it would suppress the window when this
    // launch fails.
    _storeOpenedByReview = false;
    if (!_playReviewInfo) {
        if (_initRunning) {
            StopCoroutine(_initRoutine);
            // The stopped routine cannot clear the flag itself any more.
            _initRunning = false;
        }
        _initRoutine = StartCoroutine(InitReview(true));
        co_await bl::WaitUntil{[this] { return !_initRunning; }};
    }
    bl::ReviewOperationPtr launch = Manager().LaunchReviewFlow(_playReviewInfo);
    const bl::ReviewOperation* answer = launch.get();
    co_await bl::WaitUntil{[answer] { return answer->Done; }};
    // Every review needs a fresh preparation.
    _playReviewInfo.reset();
    // A review that cannot run in place (the desktop has no store review) shows the game's
    // own window instead, once per review; its button opens the store page when the player
    // asks for it.
    if (!launch->Error.empty() && !_storeOpenedByReview) {
        ShowWindow();
    }
}

// Does nothing until the builder has set `_panel`, or once the panel is gone.
void RateUsWindow::ShowWindow() {
    if (bl::GameObject* panel = _panel.Get()) {
        // Over every window of the scene (the win window is made after this one).
        GetGameObject().SetAsLastSibling();
        panel->SetActive(true);
    }
}

// Switches off only the shade; the component's own object stays active, so a later ShowWindow
// needs just the panel again.
void RateUsWindow::HideWindow() {
    if (bl::GameObject* panel = _panel.Get()) {
        panel->SetActive(false);
    }
}

bool RateUsWindow::WindowShown() const {
    bl::GameObject* panel = _panel.Get();
    return panel && panel->ActiveSelf();
}

void RateUsWindow::OpenStorePage() {
    // Empty after any failed load: the press then leaves an error in the log and opens nothing.
    if (Settings.StorePage.empty()) {
        GetLog().Error("No store page to open (store_page in rateus.json)");
        return;
    }
    GetEngine().Services().Device().OpenURL(Settings.StorePage);
}

// Events are flushed and the key is written before the page opens, because opening it takes the
// player out of the game. The key becomes 1 on the press itself, even when no page can be opened.
void RateUsWindow::MoveToStore() {
    bl::AnalyticsClients::Of(GetEngine()).AppMetrica().SendEventsBuffer();
    Keys::RateUs.Write(GetEngine(), 1);
    OpenStorePage();
    GetLog().Warning("Link only for android");
}

// The score is only reported; it is not stored, and it does not decide whether the store opens.
void RateUsWindow::SendRateUsData(int score) {
    bl::AnalyticsClients::Of(GetEngine())
        .AppMetrica()
        .ReportEvent("rate_us",
                     {{"show_reason", std::string("new_player")}, {"rate_result", score}});
}

RateUsWindow& BuildRateUsWindow(bl::GameObject& canvas) {
    using namespace bl::ui;
    using namespace bl::palette;
    constexpr int c_star_count = 5;
    auto& root = CreateUiObject(canvas, "RateUs");
    EnsureRect(root).Stretch();
    auto& window = root.AddComponent<RateUsWindow>();
    Image& card = CreateShadedCard(root, {.ShadeName = "RateUsPanel",
                                          .CardName = "RateUsCard",
                                          .Size = {460, 440},
                                          .Card = bl::palette::c_paper,
                                          .CornerRadius = 32});
    bl::GameObject& c = card.GetGameObject();
    Text& title = CreateText(c, {.Name = "RateUsTitle",
                                 .Text = "Enjoying Bloblands?",
                                 .FontSize = 38,
                                 .Color = c_rate_ink});
    title.Bold = true;
    title.BestFit = true;
    EnsureRect(title.GetGameObject()).Place({0.5f, 0.9f}, {420, 56});
    Text& line = CreateText(c, {.Name = "RateUsLine",
                                .Text = "A rating helps other players find us.",
                                .Color = c_rate_ink});
    line.BestFit = true;
    EnsureRect(line.GetGameObject()).Place({0.5f, 0.77f}, {420, 40});
    // Two jobs, two kinds of button: the stars tell the game how much the player likes it, the
    // store button leaves to rate in the store.
    Text& ask = CreateText(c, {.Name = "RateUsStarsLine",
                               .Text = "How many stars would you give it?",
                               .FontSize = 22,
                               .Color = c_rate_later});
    ask.RaycastTarget = false;
    EnsureRect(ask.GetGameObject()).Place({0.5f, 0.65f}, {420, 32});
    for (int score = 1; score <= c_star_count; ++score) {
        auto& star = CreateButton(c, {.Name = "RateUsStar" + std::to_string(score),
                                      .Label = std::to_string(score) + "\u2605",
                                      .Color = bl::palette::c_rate_stars,
                                      .LabelSize = 26,
                                      .LabelColor = c_white,
                                      .CornerRadius = 30});
        // Centres the row on the card: (score - 3) * 76 gives -152, -76, 0, 76 and 152. Buttons 64
        // wide leave gaps of 12, and the row spans 368 of the card's 460. The middle follows
        // c_star_count, but more stars need a smaller step to fit.
        float x = (static_cast<float>(score) - (c_star_count + 1) / 2.0f) * 76;
        EnsureRect(star.GetGameObject()).Place({0.5f, 0.51f}, {64, 64}, {x, 0});
        // `score` is captured by value, so each button keeps its own number after the loop moves
        // on; `window` is a reference to the component, which outlasts this function.
        star.PersistentOnClick.AddListener(window, [&window, score] {
            window.SendRateUsData(score);
            window.HideWindow();
        });
    }
    auto& store = CreateButton(c, {.Name = "RateUsStore",
                                   .Label = "RATE IN THE STORE",
                                   .Color = bl::palette::c_rate_store,
                                   .LabelSize = 26,
                                   .LabelColor = c_white});
    EnsureRect(store.GetGameObject()).Place({0.5f, 0.29f}, {320, 72});
    store.PersistentOnClick.AddListener(window, [&window] {
        window.MoveToStore();
        window.HideWindow();
    });
    auto& later = CreateButton(c, {.Name = "RateUsLater",
                                   .Label = "Not now",
                                   .Color = bl::palette::c_clear,
                                   .LabelSize = 26,
                                   .LabelColor = bl::palette::c_rate_later});
    EnsureRect(later.GetGameObject()).Place({0.5f, 0.11f}, {240, 60});
    // Closes without a report and without writing the key.
    later.PersistentOnClick.AddListener(window, [&window] { window.HideWindow(); });
    // The handle goes to the shade, the card's parent, so showing and hiding it takes the card
    // along.
    window._panel = c.Parent();
    c.Parent()->SetActive(false);
    return window;
}
