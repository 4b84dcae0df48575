/*
 * Simulates an advertising SDK inside the engine: it loads ads per unit, plays a fake video over
 * the game, and shows a banner strip and a debugger window. Public calls mostly record a wish (a
 * load, a display failure, a close, a banner payment), and Update then turns these into events, in
 * a fixed order. A unit goes from loading to ready in _units; Show takes the ready ad and moves it
 * into _show, which RunShow carries through display, reward and close. Outcomes come either from
 * seeded random draws or from scripted calls, which makes a run repeatable.
 */
#include "platform/services/AdNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace bl {

namespace {

// The three canvases keep this order among themselves: banner lowest, then the video, then the
// debugger.
constexpr int c_overlay_order = 1000;
constexpr int c_banner_order = 900;
constexpr int c_debugger_order = 1100;
// BuildOverlay names the blobs by index and UpdateOverlay looks them up with the same count. When
// raising it, add a colour to blobColors too, as further elements would get a default Color.
constexpr int c_blob_count = 4;

// The enumerator's value indexes the per-format arrays _scriptedLoads and _loadsStarted, so their
// sizes must cover every format.
int Index(AdFormat format) {
    return static_cast<int>(format);
}

// The last four characters only: enough to tell units apart on the debugger.
std::string Masked(const std::string& unit) {
    // A unit of four characters or fewer would be shown whole, so it gives only the stars;
    // "abcdef12" gives "****ef12".
    if (unit.size() <= 4) {
        return "****";
    }
    return "****" + unit.substr(unit.size() - 4);
}

std::string Seconds(double s) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(std::ceil(std::max(0.0, s))));
    return buffer;
}

}  // namespace

std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded:
            return "rewarded";
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::Banner:
            return "banner";
    }
    // Reached only by a value outside the enumerators; it keeps the return defined.
    return "rewarded";
}

// Compares against AdFormatName, so the spelling lives in one place. The match is exact, case
// included, and a new format must also be added to this list to be found.
std::optional<AdFormat> AdFormatFromName(std::string_view name) {
    for (AdFormat f : {AdFormat::Rewarded, AdFormat::Interstitial, AdFormat::Banner}) {
        if (AdFormatName(f) == name) {
            return f;
        }
    }
    return std::nullopt;
}

// Finds the engine's instance or creates one on an object of its own, kept across scene changes so
// that loaded ads and listeners outlast the scene that asked first.
AdNetwork& AdNetwork::Get(Engine& engine) {
    if (auto* found = engine.FindObjectOfType<AdNetwork>(true)) {
        return *found;
    }
    GameObject& object = engine.CreateObject("AdNetwork");
    engine.DontDestroyOnLoad(object);
    return object.AddComponent<AdNetwork>();
}

void AdNetwork::Awake() {
    _random.Seed(_settings.Seed);
}

// Copies the settings and then brings the copy into the ranges the rest of the class relies on.
// Non-finite values are replaced first, because clamp and max do not reliably remove a NaN.
void AdNetwork::Configure(const AdNetworkSettings& settings) {
    _settings = settings;
    _settings.FillRate =
        std::clamp(std::isfinite(settings.FillRate) ? settings.FillRate : 1.0, 0.0, 1.0);
    _settings.LatencyMin =
        std::max(0.0, std::isfinite(settings.LatencyMin) ? settings.LatencyMin : 0.0);
    // Never below LatencyMin, so Draw gets an ordered range: a minimum of 2 with a maximum of 1
    // gives 2 for both.
    _settings.LatencyMax = std::max(_settings.LatencyMin,
                                    std::isfinite(settings.LatencyMax) ? settings.LatencyMax : 0.0);
    // Kept above zero because UpdateOverlay divides by it for the progress bar.
    _settings.VideoSeconds =
        std::max(0.5, std::isfinite(settings.VideoSeconds) ? settings.VideoSeconds : 5.0);
    // FinishLoad picks a name by index from this list, so it must hold at least one.
    if (_settings.Networks.empty()) {
        _settings.Networks.push_back("Bloblands Local");
    }
    // Restarts the random sequence, so the same settings followed by the same calls give the same
    // fills, delays and revenues.
    _random.Seed(_settings.Seed);
}

AdNetworkEvents& AdNetwork::EventsOf(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return Interstitial;
        case AdFormat::Banner:
            return Banner;
        case AdFormat::Rewarded:
            break;
    }
    // Rewarded is returned after the switch so that an unexpected value also gets a valid set of
    // events.
    return Rewarded;
}

void AdNetwork::SetSdkKey(std::string key) {
    _sdkKey = std::move(key);
}

// Needs the key set beforehand. It only raises a flag: the next Update marks the SDK initialised
// and raises SdkInitialized, so a caller can still add its listener after this call.
void AdNetwork::InitializeSdk() {
    if (_sdkKey.empty()) {
        GetLog().Error("AdNetwork: cannot start without an SDK key");
        return;
    }
    _initializing = true;
}

// Real time, not game time: loads and videos go on while the game is paused with a time scale of
// 0.
double AdNetwork::Now() const {
    return GetTime().RealtimeSinceStartup();
}

// Maps one random value linearly onto the range: with 0.5 to 1.5, a value of 0.25 gives 0.75. Each
// call uses up one value of the sequence, so adding or reordering draws changes all later results
// for a seed.
double AdNetwork::Draw(double min, double max) {
    return min + (max - min) * static_cast<double>(_random.Value());
}

void AdNetwork::Load(AdFormat format, const std::string& unit) {
    UnitState& state = _units[unit];
    // A unit has one load or one ready ad at a time; asking again is harmless and is not counted
    // as a load.
    if (state.loading || state.ready) {
        return;
    }
    // Clears what an earlier failed or shown ad left behind before the new load is described.
    state = UnitState{};
    state.format = format;
    state.loading = true;
    state.startedAt = Now();
    // Increasing numbers record which load came first; ScriptLoad and Update both depend on them.
    state.order = ++_loadOrder;
    ++_loadsStarted[Index(format)];
    auto& queue = _scriptedLoads[Index(format)];
    // An outcome scripted ahead of the load is used first, whether or not the settings are
    // scripted, and is due at once, so the load finishes in the next Update that runs.
    if (!queue.empty()) {
        state.outcomeKnown = true;
        state.fills = queue.front().fills;
        state.failCode = queue.front().code;
        queue.pop_front();
        state.dueAt = state.startedAt;
    } else if (!_settings.Scripted) {
        DecideOutcome(state);
    }
    if (_verbose) {
        GetLog().Info("AdNetwork: loading a " + std::string(AdFormatName(format)) + " ad for " +
                      Masked(unit));
    }
}

void AdNetwork::DecideOutcome(UnitState& state) {
    state.outcomeKnown = true;
    // The draw is made even at a fill rate of 1, which keeps the random sequence in step across
    // fill rates. The second test makes that rate certain whatever value is drawn.
    state.fills = Draw(0, 1) < _settings.FillRate || _settings.FillRate >= 1;
    state.failCode = c_ad_error_no_fill;
    // The delay counts from the start of the load: started at 10 with a draw of 0.8, it finishes
    // in the first Update at or after 10.8.
    state.dueAt = state.startedAt + Draw(_settings.LatencyMin, _settings.LatencyMax);
}

// Answers no until the SDK is initialised, even for a unit whose load has already finished.
bool AdNetwork::IsReady(const std::string& unit) const {
    auto it = _units.find(unit);
    return _initialized && it != _units.end() && it->second.ready;
}

void AdNetwork::Fill(AdFormat format) {
    ScriptLoad(format, std::nullopt);
}

void AdNetwork::Fail(AdFormat format, int code) {
    ScriptLoad(format, code);
}

// No failure code means the load fills. The outcome goes to a load already waiting or is queued
// for a later one, so a script may act before or after the game calls Load.
void AdNetwork::ScriptLoad(AdFormat format, std::optional<int> failure) {
    const bool fills = !failure;
    // The oldest load of the format still waiting for its outcome takes it; without one, the
    // next load does.
    UnitState* oldest = nullptr;
    // The whole map is searched for the lowest order, as its own iteration order says nothing
    // about age: with loads 3 and 5 waiting, 3 is chosen.
    for (auto& [unit, state] : _units) {
        if (state.format == format && state.loading && !state.outcomeKnown &&
            (!oldest || state.order < oldest->order)) {
            oldest = &state;
        }
    }
    if (oldest) {
        oldest->outcomeKnown = true;
        oldest->fills = fills;
        oldest->failCode = failure.value_or(oldest->failCode);
        // Due now, but still finished by Update, so LoadFailed and Loaded are not raised inside
        // the scripting call.
        oldest->dueAt = Now();
    } else {
        _scriptedLoads[Index(format)].push_back({fills, failure.value_or(0)});
    }
}

void AdNetwork::FinishLoad(const std::string& unit, UnitState& state) {
    // Cleared before any event, so a handler can start a new load of the same unit after a
    // failure.
    state.loading = false;
    double latency = std::max(0.0, Now() - state.startedAt) * 1000.0;
    // Connectivity is checked when the load ends, not when it starts, and being offline overrides
    // even a scripted fill.
    bool online = GetEngine().Services().Device().Reachable();
    if (state.fills && online) {
        state.ready = true;
        state.info = AdNetworkInfo{};
        state.info.AdUnitIdentifier = unit;
        state.info.Format = state.format;
        state.info.NetworkName = _settings.Networks[static_cast<std::size_t>(
            _random.Range(0, static_cast<int>(_settings.Networks.size())))];
        state.info.Revenue = Draw(_settings.RevenueMin, _settings.RevenueMax);
        state.info.LatencyMillis = latency;
        // The handler gets a copy, because it may call back into this class and change the unit's
        // state.
        AdNetworkInfo info = state.info;
        EventsOf(state.format).Loaded.Invoke(unit, info);
        return;
    }
    AdNetworkError error;
    // Being offline replaces the drawn or scripted code, so the game can tell a lost connection
    // from an empty answer.
    error.Code = online ? state.failCode : c_ad_error_no_network;
    error.Message = online ? (error.Code == c_ad_error_no_fill ? "No fill" : "Load failed")
                           : "No network connection";
    error.AdLoadFailureInfo = online ? "waterfall exhausted" : "offline";
    error.LatencyMillis = latency;
    EventsOf(state.format).LoadFailed.Invoke(unit, error);
}

void AdNetwork::ShowRewardedAd(const std::string& unit, std::string placement) {
    Show(AdFormat::Rewarded, unit, std::move(placement));
}

void AdNetwork::ShowInterstitial(const std::string& unit, std::string placement) {
    Show(AdFormat::Interstitial, unit, std::move(placement));
}

void AdNetwork::Show(AdFormat format, const std::string& unit, std::string placement) {
    // Only one ad can be up. The refusal is queued and raised by the next Update pass over the
    // list, so DisplayFailed does not arrive while the caller is still inside Show.
    if (_show) {
        _pendingDisplayFails.push_back(
            {format, unit, {c_ad_error_already_showing, "An ad is already showing", "", 0}});
        return;
    }
    auto it = _units.find(unit);
    // The format must match as well: a unit loaded as an interstitial cannot be shown through
    // ShowRewardedAd.
    if (!_initialized || it == _units.end() || !it->second.ready || it->second.format != format) {
        _pendingDisplayFails.push_back(
            {format, unit, {c_ad_error_not_ready, "Ad not ready", "", 0}});
        return;
    }
    // An ad is used up when it is shown, so the unit needs a new Load. RunShow gives it back only
    // for a display failure that keeps the ad.
    it->second.ready = false;
    Showing show;
    show.unit = unit;
    show.info = it->second.info;
    // The placement belongs to this showing, so it is written to the copy and not to the unit's
    // own info.
    show.info.Placement = std::move(placement);
    show.startedAt = Now();
    GetEngine().Services().GetTrace().Write(
        "ad_shown",
        {{"format", std::string(AdFormatName(format))}, {"placement", show.info.Placement}});
    // Must be set before BuildOverlay, which reads the format and network name from it.
    _show = std::move(show);
    BuildOverlay();
    while (!_scriptedShows.empty() && _show) {
        auto [outcome, code] = _scriptedShows.front();
        _scriptedShows.pop_front();
        ApplyShowOutcome(outcome, code);
        if (outcome != ShowOutcome::Click) {
            break;
        }
    }
}

void AdNetwork::Script(ShowOutcome outcome, int code) {
    if (_show) {
        ApplyShowOutcome(outcome, code);
    } else {
        _scriptedShows.emplace_back(outcome, code);
    }
}

void AdNetwork::ApplyShowOutcome(ShowOutcome outcome, int code) {
    switch (outcome) {
        case ShowOutcome::Watch:
            // Runs the video to its end at once; the reward and the close follow in Update.
            _show->startedAt = Now() - _settings.VideoSeconds;
            _show->closeAsked = true;
            break;
        case ShowOutcome::CloseEarly:
            // Without the moved start, the close comes before the video's end and a rewarded ad
            // gives no reward, unless its time has already run out.
            _show->closeAsked = true;
            break;
        case ShowOutcome::FailDisplay:
        case ShowOutcome::FailDisplayAdKept:
            // Display can fail only before Displayed has been raised; afterwards the request is
            // ignored.
            if (!_show->displayed) {
                _show->displayFail = code;
                _show->keepAdAfterFail = outcome == ShowOutcome::FailDisplayAdKept;
            }
            break;
        case ShowOutcome::Click:
            if (_show->displayed) {
                AdNetworkInfo info = _show->info;
                // Raised straight from this call, unlike the other events of a showing, which
                // RunShow raises.
                EventsOf(info.Format).Clicked.Invoke(_show->unit, info);
            } else {
                _scriptedShows.emplace_front(outcome, code);
            }
            break;
    }
}

// Only asks for the close. Since the close button calls this, the overlay is not destroyed in the
// middle of its own button's click.
void AdNetwork::CloseAd() {
    if (_show) {
        _show->closeAsked = true;
    }
}

void AdNetwork::Update() {
    if (_initializing) {
        // Lowered before the event, so a handler that touches initialisation does not have its
        // flag overwritten.
        _initializing = false;
        _initialized = true;
        GetLog().Info(std::string("AdNetwork: initialised, consent ") +
                      (_consent ? "given" : "not given"));
        SdkInitialized.Invoke();
    }
    // Moved out first: a handler may call Show again and be refused again, which would otherwise
    // grow the list being walked. That new refusal waits for the next frame.
    auto fails = std::move(_pendingDisplayFails);
    _pendingDisplayFails.clear();
    for (auto& fail : fails) {
        AdNetworkInfo info;
        info.AdUnitIdentifier = fail.unit;
        info.Format = fail.format;
        EventsOf(fail.format).DisplayFailed.Invoke(fail.unit, fail.error, info);
    }
    double now = Now();
    // Names are collected first because handlers of the load events may call Load and add to
    // _units, which must not happen while it is being iterated.
    std::vector<std::string> due;
    for (auto& [unit, state] : _units) {
        if (state.loading && state.outcomeKnown && state.dueAt <= now) {
            due.push_back(unit);
        }
    }
    // Finishes loads in the order they were started, whatever their delays, so that events and
    // random draws come in a repeatable order.
    std::sort(due.begin(), due.end(), [this](const std::string& a, const std::string& b) {
        return _units[a].order < _units[b].order;
    });
    for (const auto& unit : due) {
        auto it = _units.find(unit);
        // Looked up again, as the handler of an earlier unit in this list may have changed this
        // one.
        if (it != _units.end() && it->second.loading) {
            FinishLoad(unit, it->second);
        }
    }
    if (_bannerRevenueDue) {
        // Lowered before the event, so a handler that hides and shows the banner again earns a
        // payment in the next Update.
        _bannerRevenueDue = false;
        auto it = _units.find(_bannerUnit);
        if (it != _units.end() && it->second.ready) {
            AdNetworkInfo info = it->second.info;
            Banner.RevenuePaid.Invoke(_bannerUnit, info);
        }
    }
    // The overlay is refreshed after the showing has moved on, so its label reflects a video that
    // ended in this very frame, and nothing is drawn for one just closed.
    RunShow();
    UpdateOverlay();
}

// Moves the showing through its stages: display or failure, the end of the video, then the close.
// A single call can pass through several, always in that order, so a reward precedes Hidden.
void AdNetwork::RunShow() {
    if (!_show) {
        return;
    }
    AdNetworkEvents& events = EventsOf(_show->info.Format);
    if (!_show->displayed) {
        if (_show->displayFail) {
            AdNetworkError error{*_show->displayFail, "Display failed", "", 0};
            // Copied because Hide resets _show, and the event is raised only after that, when a
            // handler can already show another ad.
            std::string unit = _show->unit;
            AdNetworkInfo info = _show->info;
            if (_show->keepAdAfterFail) {
                if (auto it = _units.find(unit); it != _units.end()) {
                    // Undoes the use made by Show, so the same ad can be tried again without a new
                    // load.
                    it->second.ready = true;
                }
            }
            Hide();
            events.DisplayFailed.Invoke(unit, error, info);
            return;
        }
        // Set before the events so that this stage runs once per showing and a click scripted from
        // a handler counts as made on a visible ad.
        _show->displayed = true;
        std::string unit = _show->unit;
        AdNetworkInfo info = _show->info;
        events.Displayed.Invoke(unit, info);
        events.RevenuePaid.Invoke(unit, info);
        // Handlers run arbitrary code, so _show is tested again before it is next dereferenced;
        // the same is done after the reward.
        if (!_show) {
            return;
        }
    }
    // The small tolerance absorbs rounding: the start that Watch computes by subtraction may give
    // back a hair less than VideoSeconds. The ended flag limits the reward to one per showing.
    if (!_show->ended && Now() - _show->startedAt >= _settings.VideoSeconds - 1e-9) {
        _show->ended = true;
        if (_show->info.Format == AdFormat::Rewarded) {
            std::string unit = _show->unit;
            AdNetworkInfo info = _show->info;
            events.ReceivedReward.Invoke(unit, info);
        }
        if (!_show) {
            return;
        }
    }
    if (_show->closeAsked) {
        std::string unit = _show->unit;
        AdNetworkInfo info = _show->info;
        // The showing is gone before Hidden is raised, so a handler may call Show for another unit
        // without being refused as already showing.
        Hide();
        events.Hidden.Invoke(unit, info);
    }
}

void AdNetwork::Hide() {
    _show.reset();
    if (GameObject* overlay = _overlay.Get()) {
        GetEngine().Destroy(*overlay);
    }
    _overlay.Reset();
}

// The canvases are separate objects kept across scenes, so they would outlive this component if
// they were not destroyed here.
void AdNetwork::OnDestroy() {
    for (auto* handle : {&_overlay, &_banner, &_debugger}) {
        if (GameObject* object = handle->Get()) {
            GetEngine().Destroy(*object);
        }
    }
}

// [Overlay] The "video": a dark screen with blobs bouncing in a frame, the network's name, a
// countdown, a progress bar and a close button.
void AdNetwork::BuildOverlay() {
    Engine& engine = GetEngine();
    ui::Canvas& canvas = ui::CreateCanvas(engine, "AdOverlay", c_overlay_order);
    GameObject& root = canvas.GetGameObject();
    engine.DontDestroyOnLoad(root);
    _overlay = Handle<GameObject>(root);
    auto& back =
        ui::CreateImage(root, {.Name = "AdBackground", .Color = Color{0.05f, 0.06f, 0.12f, 0.97f}});
    ui::EnsureRect(back.GetGameObject()).Stretch();
    auto& frame = ui::CreateImage(
        root, {.Name = "AdVideo", .Color = Color{0.18f, 0.45f, 0.85f, 1}, .CornerRadius = 24});
    ui::EnsureRect(frame.GetGameObject()).Place({0.5f, 0.55f}, {460, 560});
    const Color blobColors[c_blob_count] = {{1.0f, 0.45f, 0.35f, 1},
                                            {1.0f, 0.85f, 0.3f, 1},
                                            {0.45f, 0.9f, 0.5f, 1},
                                            {0.95f, 0.95f, 1, 1}};
    for (int i = 0; i < c_blob_count; ++i) {
        auto& blob = ui::CreateImage(
            frame.GetGameObject(),
            {.Name = "AdBlob" + std::to_string(i), .Color = blobColors[i], .CornerRadius = 60});
        blob.RaycastTarget = false;
        ui::EnsureRect(blob.GetGameObject()).Place({0.5f, 0.5f}, {110, 110});
        for (float side : {-1.0f, 1.0f}) {
            auto& eye = ui::CreateImage(blob.GetGameObject(), {.Name = "Eye", .CornerRadius = 14});
            eye.RaycastTarget = false;
            ui::EnsureRect(eye.GetGameObject()).Place({0.5f, 0.5f}, {28, 28}, {side * 20, 14});
            auto& pupil = ui::CreateImage(
                eye.GetGameObject(),
                {.Name = "Pupil", .Color = Color{0.1f, 0.1f, 0.15f, 1}, .CornerRadius = 7});
            pupil.RaycastTarget = false;
            ui::EnsureRect(pupil.GetGameObject()).Place({0.5f, 0.5f}, {14, 14}, {side * 3, -2});
        }
    }
    bool rewarded = _show->info.Format == AdFormat::Rewarded;
    auto& title = ui::CreateText(frame.GetGameObject(),
                                 {.Name = "AdTitle",
                                  .Text = rewarded ? "Rewarded video" : "Sponsored video",
                                  .FontSize = 40,
                                  .Color = Color::White()});
    title.Bold = true;
    ui::EnsureRect(title.GetGameObject()).Place({0.5f, 1}, {440, 60}, {0, -50});
    auto& network = ui::CreateText(frame.GetGameObject(), {.Name = "AdNetworkName",
                                                           .Text = _show->info.NetworkName,
                                                           .Color = Color{0.9f, 0.95f, 1, 1}});
    ui::EnsureRect(network.GetGameObject()).Place({0.5f, 0}, {440, 40}, {0, 40});
    auto& countdown =
        ui::CreateText(root, {.Name = "AdCountdown", .FontSize = 34, .Color = Color::White()});
    ui::EnsureRect(countdown.GetGameObject()).Place({0.5f, 0}, {500, 50}, {0, 150});
    auto& track = ui::CreateImage(
        root, {.Name = "AdProgressTrack", .Color = Color{1, 1, 1, 0.2f}, .CornerRadius = 8});
    track.RaycastTarget = false;
    ui::EnsureRect(track.GetGameObject()).Place({0.5f, 0}, {440, 16}, {0, 110});
    auto& bar = ui::CreateImage(
        track.GetGameObject(),
        {.Name = "AdProgress", .Color = Color{1.0f, 0.85f, 0.3f, 1}, .CornerRadius = 8});
    bar.RaycastTarget = false;
    bar.FillAmount = 0;
    ui::EnsureRect(bar.GetGameObject()).Stretch();
    auto& close = ui::CreateButton(root, {.Name = "AdClose",
                                          .Label = "X",
                                          .Color = Color{1, 1, 1, 0.9f},
                                          .LabelSize = 36,
                                          .LabelColor = Color{0.1f, 0.1f, 0.15f, 1},
                                          .CornerRadius = 32});
    ui::EnsureRect(close.GetGameObject()).Place({1, 1}, {64, 64}, {-24, -24});
    // Passing this component ties the listener to it, and the click itself only sets a flag for
    // RunShow.
    close.OnClick.AddListener(*this, [this] { CloseAd(); });
    // Fills in the countdown at once, as its text was created without a string.
    UpdateOverlay();
}

// Finds the parts by the names BuildOverlay gave them. A renamed child is skipped without an
// error, so both methods must change together.
void AdNetwork::UpdateOverlay() {
    GameObject* root = _overlay.Get();
    if (!root || !_show) {
        return;
    }
    double elapsed = Now() - _show->startedAt;
    double left = _settings.VideoSeconds - elapsed;
    bool rewarded = _show->info.Format == AdFormat::Rewarded;
    if (GameObject* text = root->FindChild("AdCountdown")) {
        auto* label = text->GetComponent<ui::Text>();
        if (_show->ended) {
            label->String = rewarded ? "Reward earned!" : "Video over";
        } else {
            label->String = (rewarded ? "Reward in " : "Video ends in ") + Seconds(left) + " s";
        }
    }
    if (GameObject* track = root->FindChild("AdProgressTrack")) {
        if (GameObject* bar = track->FindChild("AdProgress")) {
            // Clamped to the bar's range: 2 seconds of a 5-second video give 0.4, and a video left
            // open past its end stays at 1.
            bar->GetComponent<ui::Image>()->FillAmount =
                static_cast<float>(std::clamp(elapsed / _settings.VideoSeconds, 0.0, 1.0));
        }
    }
    if (GameObject* frame = root->FindChild("AdVideo")) {
        for (int i = 0; i < c_blob_count; ++i) {
            GameObject* blob = frame->FindChild("AdBlob" + std::to_string(i));
            if (!blob) {
                continue;
            }
            // Each blob gets its own speed and starting phase so that they do not move together:
            // at time 0 blob 0 is in the centre and blob 1 about 149 to the right.
            double phase = elapsed * (1.3 + 0.4 * i) + i * 1.7;
            auto& rect = ui::EnsureRect(*blob);
            rect.AnchoredPosition = {static_cast<float>(150 * std::sin(phase)),
                                     static_cast<float>(170 * std::sin(phase * 0.8 + i))};
            float squash = static_cast<float>(1 + 0.15 * std::sin(phase * 3));
            // Width and height change inversely, so the area stays the same: a squash of 1.1 gives
            // 121 by 100.
            rect.SizeDelta = {110 * squash, 110 / squash};
        }
    }
}

// [Banner]
void AdNetwork::CreateBanner(const std::string& unit, BannerPosition position, Color background) {
    _bannerUnit = unit;
    _bannerPosition = position;
    _bannerBackground = background;
    Load(AdFormat::Banner, unit);
}

void AdNetwork::BuildBanner() {
    Engine& engine = GetEngine();
    ui::Canvas& canvas = ui::CreateCanvas(engine, "AdBanner", c_banner_order);
    engine.DontDestroyOnLoad(canvas.GetGameObject());
    _banner = Handle<GameObject>(canvas.GetGameObject());
    auto& strip = ui::CreateImage(canvas.GetGameObject(),
                                  {.Name = "BannerStrip", .Color = _bannerBackground});
    auto& label = ui::CreateText(
        strip.GetGameObject(),
        {.Name = "BannerText", .Text = "Ad  ·  Bloblands Local", .Color = Color::White()});
    ui::EnsureRect(label.GetGameObject()).Stretch();
    PlaceBanner();
}

// Does nothing before the banner is built; the stored position is then applied by BuildBanner.
// BottomCenter anchors the strip at the bottom and any other position at the top.
void AdNetwork::PlaceBanner() {
    GameObject* root = _banner.Get();
    if (!root) {
        return;
    }
    if (GameObject* strip = root->FindChild("BannerStrip")) {
        float y = _bannerPosition == BannerPosition::BottomCenter ? 0.0f : 1.0f;
        ui::EnsureRect(*strip).Place({0.5f, y}, {540, 84});
    }
}

void AdNetwork::ShowBanner(const std::string& unit) {
    if (unit != _bannerUnit || !_initialized) {
        return;
    }
    if (!_banner) {
        BuildBanner();
    }
    auto it = _units.find(unit);
    // Each time the banner comes on screen with an ad loaded, that impression is paid.
    if (!_bannerVisible && it != _units.end() && it->second.ready) {
        _bannerRevenueDue = true;
    }
    _banner->SetActive(true);
    // Must follow the test above, which pays only on the change from hidden to visible: two calls
    // without a hide between them pay once.
    _bannerVisible = true;
}

void AdNetwork::HideBanner(const std::string& unit) {
    if (unit != _bannerUnit) {
        return;
    }
    if (GameObject* banner = _banner.Get()) {
        // The banner is kept but inactive, so showing it again does not rebuild it.
        banner->SetActive(false);
    }
    _bannerVisible = false;
}

void AdNetwork::UpdateBannerPosition(const std::string& unit, BannerPosition position) {
    if (unit == _bannerUnit) {
        _bannerPosition = position;
        PlaceBanner();
    }
}

// [Debugger] A window listing the units' states, consent and keywords (units masked).
void AdNetwork::ShowMediationDebugger() {
    if (_debugger) {
        return;
    }
    Engine& engine = GetEngine();
    ui::Canvas& canvas = ui::CreateCanvas(engine, "AdMediationDebugger", c_debugger_order);
    engine.DontDestroyOnLoad(canvas.GetGameObject());
    _debugger = Handle<GameObject>(canvas.GetGameObject());
    auto& panel = ui::CreateImage(
        canvas.GetGameObject(),
        {.Name = "DebuggerPanel", .Color = Color{0.97f, 0.97f, 0.99f, 1}, .CornerRadius = 20});
    ui::EnsureRect(panel.GetGameObject()).Place({0.5f, 0.5f}, {500, 700});
    // The lines are a snapshot taken when the window opens; later changes appear only after it is
    // closed and opened again.
    std::vector<std::string> lines{
        "Mediation debugger",
        std::string("SDK: ") + (_initialized ? "initialised" : "not initialised"),
        std::string("Consent: ") + (_consent ? "given" : "not given"),
        "Fill rate: " + std::to_string(static_cast<int>(std::lround(_settings.FillRate * 100))) +
            "%",
    };
    std::string keywords = "Keywords:";
    for (const auto& k : _keywords) {
        keywords += " " + k;
    }
    lines.push_back(keywords);
    for (const auto& [unit, state] : _units) {
        lines.push_back(std::string(AdFormatName(state.format)) + " " + Masked(unit) + ": " +
                        (state.ready     ? "ready"
                         : state.loading ? "loading"
                                         : "idle"));
    }
    for (const auto& name : _settings.Networks) {
        lines.push_back("Network: " + name);
    }
    float y = -50;
    // At most 14 lines fit: steps of 44 from -50 put the last at -622 in a panel 700 high. Five
    // are fixed, leaving nine for units and networks; further ones are left out.
    for (std::size_t i = 0; i < lines.size() && i < 14; ++i) {
        auto& text =
            ui::CreateText(panel.GetGameObject(), {.Name = "DebuggerLine" + std::to_string(i),
                                                   .Text = lines[i],
                                                   .FontSize = i == 0 ? 32.0f : 24.0f,
                                                   .Color = Color{0.15f, 0.15f, 0.2f, 1}});
        text.Bold = i == 0;
        ui::EnsureRect(text.GetGameObject()).Place({0.5f, 1}, {460, 40}, {0, y});
        y -= 44;
    }
    auto& close = ui::CreateButton(panel.GetGameObject(), {.Name = "AdDebuggerClose",
                                                           .Label = "Close",
                                                           .Color = Color{0.2f, 0.45f, 0.9f, 1},
                                                           .LabelSize = 28});
    ui::EnsureRect(close.GetGameObject()).Place({0.5f, 0}, {200, 70}, {0, 30});
    close.OnClick.AddListener(*this, [this] { CloseMediationDebugger(); });
}

bool AdNetwork::MediationDebuggerOpen() const {
    GameObject* debugger = _debugger.Get();
    // A window already marked for destruction counts as closed, even if its object still exists.
    return debugger && !debugger->DestroyPending();
}

void AdNetwork::CloseMediationDebugger() {
    if (GameObject* debugger = _debugger.Get()) {
        GetEngine().Destroy(*debugger);
    }
    // Empties the handle at once, so ShowMediationDebugger can open a new window without waiting
    // for the old object to go.
    _debugger.Reset();
}

}  // namespace bl
