/*
 * Asks the player for a store review and falls back to opening the store page when that review
 * cannot run. A preparation starts with the window, and its result waits in `_playReviewInfo`
 * until ActiveWindow launches the review; without a result the launch first runs a preparation of
 * its own. The two coroutines meet through `_initRunning`, which one sets and the other waits on.
 * Static calls reach the window through `_instance`, so they do nothing until Start has run.
 */
#include "scenes/RateUs.h"

#include "battle/Level.h"
#include "economy/Keys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"
#include "platform/services/analytics/AnalyticsClients.h"
#include "platform/store/DataFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"

// Each early return hands back the default settings, whose StorePage is empty; OpenStorePage takes
// that as nothing to open.
RateUsSettings RateUsSettings::Load(const std::filesystem::path& file, bl::Log& log) {
    RateUsSettings settings;
    auto f = bl::DataFile::Read(file, "rateus.schema.json", log, file.string());
    if (f.GetStatus() == bl::DataFile::Status::Unreadable) {
        log.Error(file.string() + ": missing; the store page stays unset");
        return settings;
    }
    if (!f.Checked()) {
        log.Error(file.string() + ": not a JSON object; the store page stays unset");
        return settings;
    }
    const auto* page = f.At("/store_page");
    if (!page) {
        // A field already reported while the file was read is not reported a second time.
        if (!f.Reported("store_page")) {
            f.Bad("store_page", "missing", "the store page stays unset");
        }
        return settings;
    }
    // The address is copied into the settings only after this check, so a StorePage from here that
    // is not empty has passed it.
    if (!bl::Device::IsOpenableUrl(page->get<std::string>())) {
        f.Bad("store_page", "must be an http or https address", "the store page stays unset");
        return settings;
    }
    settings.StorePage = page->get<std::string>();
    return settings;
}

void RateUsWindow::ActiveWindow(bool /*status*/) {
    RateUsWindow* window = _instance.Get();
    if (!window) {
        return;
    }
    window->StartCoroutine(window->LaunchReview());
}

// The comparison is for equality, so a win that leaves any other level index stored asks for
// nothing.
void RateUsWindow::AfterWin(bl::Engine& engine) {
    if (Level::Current(engine) == c_review_level) {
        ActiveWindow(true);
    }
}

void RateUsWindow::Awake() {
    Settings = RateUsSettings::Load(GetEngine().Services().ContentDir() / "rateus.json", GetLog());
}

void RateUsWindow::Start() {
    // The latest window to start replaces an earlier one as the target of ActiveWindow.
    _instance = *this;
    // Not forced: a failure here stays silent, as the player has not reached the review yet. The
    // id is kept so that LaunchReview can stop this routine.
    _initRoutine = StartCoroutine(InitReview(false));
}

// Creates the manager on first use and keeps it, so the preparation and the launch talk to the
// same one. A replacement in MakeReviewManager must be set before Start, which already makes the
// first request.
bl::ReviewManager& RateUsWindow::Manager() {
    if (!_reviewManager) {
        _reviewManager =
            MakeReviewManager ? MakeReviewManager() : std::make_unique<bl::DesktopReviewManager>();
    }
    return *_reviewManager;
}

// Only a forced preparation opens the store page on failure. The number taken here guards the
// flag: if preparation 1 is replaced by preparation 2, then 1 finds 1 != 2 at its end and leaves
// `_initRunning` to 2.
bl::Routine RateUsWindow::InitReview(bool force) {
    const int generation = ++_initGeneration;
    _initRunning = true;
    bl::ReviewOperationPtr request = Manager().RequestReviewFlow();
    // The routine's frame keeps the answer alive; the condition only looks at it.
    const bl::ReviewOperation* answer = request.get();
    co_await bl::WaitUntil{[answer] { return answer->Done; }};
    if (request->Error.empty()) {
        // A success that carries no info still stores a default one, because a filled optional is
        // what marks the review as prepared.
        _playReviewInfo = request->Info.value_or(bl::ReviewInfo{});
    } else if (force) {
        OpenStorePage();
        _storeOpenedByReview = true;
    }
    if (generation == _initGeneration) {
        _initRunning = false;
    }
}

bl::Routine RateUsWindow::LaunchReview() {
    _storeOpenedByReview = false;
    if (!_playReviewInfo) {
        if (_initRunning) {
            // The preparation from Start would fail silently, so a forced one takes its place
            // instead of being waited for.
            StopCoroutine(_initRoutine);
            // A stopped routine does not reach its own clearing of the flag.
            _initRunning = false;
        }
        _initRoutine = StartCoroutine(InitReview(true));
        // InitReview clears the flag after success and failure alike, so a failed preparation ends
        // this wait too.
        co_await bl::WaitUntil{[this] { return !_initRunning; }};
    }
    bl::ReviewOperationPtr launch = Manager().LaunchReviewFlow(_playReviewInfo);
    const bl::ReviewOperation* answer = launch.get();
    co_await bl::WaitUntil{[answer] { return answer->Done; }};
    // Every review needs a fresh preparation.
    _playReviewInfo.reset();
    // One review opens the store page at most once: when the forced preparation already fell
    // back to it, a failing launch after it does not open a second one.
    if (!launch->Error.empty() && !_storeOpenedByReview) {
        OpenStorePage();
    }
}

void RateUsWindow::OpenStorePage() {
    if (Settings.StorePage.empty()) {
        GetLog().Error("No store page to open (store_page in rateus.json)");
        return;
    }
    GetEngine().Services().Device().OpenURL(Settings.StorePage);
}

void RateUsWindow::MoveToStore() {
    // The buffered events go out before the store page takes the player out of the game.
    bl::AnalyticsClients::Of(GetEngine()).AppMetrica().SendEventsBuffer();
    Keys::RateUs.Write(GetEngine(), 1);
    OpenStorePage();
    GetLog().Warning("Link only for android");
}

void RateUsWindow::SendRateUsData(int score) {
    bl::AnalyticsClients::Of(GetEngine())
        .AppMetrica()
        .ReportEvent("rate_us",
                     {{"show_reason", std::string("new_player")}, {"rate_result", score}});
}

void RateUsTest::Start() {
    StartCoroutine(Wait());
}

// Goes straight to ActiveWindow, past the level check in AfterWin.
bl::Routine RateUsTest::Wait() {
    co_await bl::WaitForSeconds{c_delay_seconds};
    RateUsWindow::ActiveWindow(true);
}

// The component sits on the root, which stays active; only the panel below it is switched off, so
// hiding the panel leaves the component's coroutines running.
RateUsWindow& BuildRateUsWindow(bl::GameObject& canvas) {
    auto& root = bl::ui::CreateUiObject(canvas, "RateUs");
    bl::ui::EnsureRect(root).Stretch();
    auto& window = root.AddComponent<RateUsWindow>();
    auto& panel = bl::ui::CreateImage(root, "RateUsPanel", bl::Color{1, 1, 1, 1}, 24);
    panel.GetRectTransform().Place({0.5f, 0.5f}, {420, 260});
    auto& store =
        bl::ui::CreateButton(panel.GetGameObject(), "RateUsStore", bl::Color{0.3f, 0.7f, 0.3f, 1},
                             "RATE US", 30, bl::Color{1, 1, 1, 1});
    bl::ui::EnsureRect(store.GetGameObject()).Place({0.5f, 0.65f}, {300, 80});
    store.PersistentOnClick.AddListener(window, [&window] { window.MoveToStore(); });
    auto& five =
        bl::ui::CreateButton(panel.GetGameObject(), "RateUsFive", bl::Color{0.95f, 0.75f, 0.2f, 1},
                             "5 STARS", 30, bl::Color{1, 1, 1, 1});
    bl::ui::EnsureRect(five.GetGameObject()).Place({0.5f, 0.3f}, {300, 80});
    five.PersistentOnClick.AddListener(window, [&window] { window.SendRateUsData(5); });
    panel.GetGameObject().SetActive(false);
    return window;
}
