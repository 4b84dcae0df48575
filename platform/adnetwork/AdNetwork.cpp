/*
 * Simulates an ad network inside the game: loads finish after a drawn delay or by script, and
 * shows run against the real-time clock. Callers only record requests; Update then carries them
 * out in a fixed order: start-up, refused shows, due loads, banner revenue, the running show. Most
 * results therefore reach listeners on a later Update, not inside the call that caused them.
 * _units holds one state per ad unit, and _show the single full-screen ad. The three view
 * components on the same object draw what the events and getters report.
 */
#include "platform/adnetwork/AdNetwork.h"

#include <algorithm>
#include <cmath>

#include "platform/adnetwork/AdBannerView.h"
#include "platform/adnetwork/AdDebuggerView.h"
#include "platform/adnetwork/AdOverlayView.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/services/Services.h"

namespace bl {

namespace {

int Index(AdType format) {
    return static_cast<int>(format);
}

}  // namespace

// Keeps the last four characters, so "abcdefgh" reads "****efgh". An id of four or fewer is hidden
// whole, because its tail would be the entire id.
std::string MaskedAdUnit(const std::string& unit) {
    if (unit.size() <= 4) {
        return "****";
    }
    return "****" + unit.substr(unit.size() - 4);
}

AdNetwork& AdNetwork::Get(Engine& engine) {
    if (auto* found = engine.FindObjectOfType<AdNetwork>(true)) {
        return *found;
    }
    GameObject& object = engine.CreateObject("AdNetwork");
    engine.DontDestroyOnLoad(object);
    // The network is added before the views because each view's Awake looks it up on this object.
    AdNetwork& network = object.AddComponent<AdNetwork>();
    object.AddComponent<AdOverlayView>();
    object.AddComponent<AdBannerView>();
    object.AddComponent<AdDebuggerView>();
    return network;
}

void AdNetwork::Awake() {
    _random.Seed(_settings.Seed);
}

// Brings settings into the ranges the rest of the class relies on. Non-finite numbers are replaced
// before clamping, since NaN would slip through std::clamp. LatencyMax is raised to at least
// LatencyMin: 2 and 1 become 2 and 2. Loads whose outcome is already decided keep their due time.
void AdNetwork::Configure(const AdNetworkSettings& settings) {
    _settings = settings;
    _settings.FillRate =
        std::clamp(std::isfinite(settings.FillRate) ? settings.FillRate : 1.0, 0.0, 1.0);
    _settings.LatencyMin =
        std::max(0.0, std::isfinite(settings.LatencyMin) ? settings.LatencyMin : 0.0);
    _settings.LatencyMax = std::max(_settings.LatencyMin,
                                    std::isfinite(settings.LatencyMax) ? settings.LatencyMax : 0.0);
    _settings.VideoSeconds =
        std::max(0.5, std::isfinite(settings.VideoSeconds) ? settings.VideoSeconds : 5.0);
    // FinishLoad picks a name by random index, so the list must hold at least one.
    if (_settings.Networks.empty()) {
        _settings.Networks.push_back("Bloblands Local");
    }
    // Reseeding restarts the random sequence, so the same seed and the same order of calls give
    // the same outcomes.
    _random.Seed(_settings.Seed);
}

AdNetworkEvents& AdNetwork::EventsOf(AdType format) {
    switch (format) {
        case AdType::interstitial:
            return Interstitial;
        case AdType::banner:
            return Banner;
        case AdType::rewarded:
            break;
    }
    return Rewarded;
}

void AdNetwork::SetSdkKey(std::string key) {
    _sdkKey = std::move(key);
}

void AdNetwork::InitializeSdk() {
    if (_sdkKey.empty()) {
        GetLog().Error("AdNetwork: cannot start without an SDK key");
        return;
    }
    // Only marks the start as wanted; the next Update sets _initialized and raises SdkInitialized,
    // so a listener added right after this call still hears it.
    _initializing = true;
}

double AdNetwork::Now() const {
    return GetTime().RealtimeSinceStartup();
}

double AdNetwork::Draw(double min, double max) {
    return min + (max - min) * static_cast<double>(_random.Value());
}

void AdNetwork::Load(AdType format, const std::string& unit) {
    UnitState& state = _units[unit];
    // A unit holds one ad at a time: asking again while it is loading or ready does nothing.
    if (state.loading || state.ready) {
        return;
    }
    state = UnitState{};
    state.format = format;
    state.loading = true;
    state.startedAt = Now();
    // The growing number records the order of loads, which ScriptLoad and Update use to treat the
    // oldest first.
    state.order = ++_loadOrder;
    ++_loadsStarted[Index(format)];
    auto& queue = _scriptedLoads[Index(format)];
    // A scripted outcome queued for this format wins over chance and is due at once, so the next
    // Update finishes it. In scripted mode with an empty queue, the outcome stays unknown and the
    // load waits for Fill or Fail.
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
        GetLog().Info("AdNetwork: loading a " + std::string(ToString(format)) + " ad for " +
                      MaskedAdUnit(unit));
    }
}

void AdNetwork::DecideOutcome(UnitState& state) {
    state.outcomeKnown = true;
    // With a rate of 0.8, a draw of 0.75 fills and 0.8 does not. The second test makes a rate of 1
    // fill even if the draw is exactly 1. The draw comes first, so it is used up at any rate and
    // later random values do not shift.
    state.fills = Draw(0, 1) < _settings.FillRate || _settings.FillRate >= 1;
    state.failCode = c_ad_error_no_fill;
    state.dueAt = state.startedAt + Draw(_settings.LatencyMin, _settings.LatencyMax);
}

// An ad that finished loading before start-up counts as not ready until the network is
// initialised.
bool AdNetwork::IsReady(const std::string& unit) const {
    auto it = _units.find(unit);
    return _initialized && it != _units.end() && it->second.ready;
}

void AdNetwork::Fill(AdType format) {
    ScriptLoad(format, std::nullopt);
}

void AdNetwork::Fail(AdType format, int code) {
    ScriptLoad(format, code);
}

// An empty `failure` means the load fills; otherwise it holds the error code.
void AdNetwork::ScriptLoad(AdType format, std::optional<int> failure) {
    const bool fills = !failure;
    // The oldest load of the format still waiting for its outcome takes it; without one, the
    // next load does.
    UnitState* oldest = nullptr;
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
        // Due now, but still finished by Update, so Fill and Fail raise no event themselves.
        oldest->dueAt = Now();
    } else {
        _scriptedLoads[Index(format)].push_back({fills, failure.value_or(0)});
    }
}

void AdNetwork::FinishLoad(const std::string& unit, UnitState& state) {
    // Cleared before any event, so a LoadFailed listener can call Load for the same unit straight
    // away.
    state.loading = false;
    double latency = std::max(0.0, Now() - state.startedAt) * 1000.0;
    // The device's connection is checked when the load ends, not when it starts: an ad that was to
    // fill still fails with the no-network error if the device is offline by then.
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
        // Listeners get a copy, because a call they make back into the network may change the
        // stored state.
        AdNetworkInfo info = state.info;
        EventsOf(state.format).Loaded.Invoke(unit, info);
        return;
    }
    AdNetworkError error;
    error.Code = online ? state.failCode : c_ad_error_no_network;
    error.Message = online ? (error.Code == c_ad_error_no_fill ? "No fill" : "Load failed")
                           : "No network connection";
    error.AdLoadFailureInfo = online ? "waterfall exhausted" : "offline";
    error.LatencyMillis = latency;
    EventsOf(state.format).LoadFailed.Invoke(unit, error);
}

void AdNetwork::ShowRewardedAd(const std::string& unit, std::string placement) {
    Show(AdType::rewarded, unit, std::move(placement));
}

void AdNetwork::ShowInterstitial(const std::string& unit, std::string placement) {
    Show(AdType::interstitial, unit, std::move(placement));
}

// Starts a full-screen ad, or queues a DisplayFailed for the next Update when one is already
// showing, the network has not started, or the unit has no ready ad of this format. Displayed is
// not raised here but by RunShow.
void AdNetwork::Show(AdType format, const std::string& unit, std::string placement) {
    if (_show) {
        _pendingDisplayFails.push_back(
            {format, unit, {c_ad_error_already_showing, "An ad is already showing", "", 0}});
        return;
    }
    auto it = _units.find(unit);
    if (!_initialized || it == _units.end() || !it->second.ready || it->second.format != format) {
        _pendingDisplayFails.push_back(
            {format, unit, {c_ad_error_not_ready, "Ad not ready", "", 0}});
        return;
    }
    // The ad is spent by showing it; the unit needs a new Load before the next show.
    it->second.ready = false;
    Showing show;
    show.unit = unit;
    show.info = it->second.info;
    show.info.Placement = std::move(placement);
    show.startedAt = Now();
    GetEngine().Services().GetTrace().Write("ad_shown", {{"format", std::string(ToString(format))},
                                                         {"placement", show.info.Placement}});
    _show = std::move(show);
    ShowStarted.Invoke();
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
            // Leaves the start time alone, so a rewarded ad closed before its video has run out
            // pays no reward.
            _show->closeAsked = true;
            break;
        case ShowOutcome::FailDisplay:
        case ShowOutcome::FailDisplayAdKept:
            // A display failure counts only until Displayed has been raised; after that it is
            // ignored.
            if (!_show->displayed) {
                _show->displayFail = code;
                _show->keepAdAfterFail = outcome == ShowOutcome::FailDisplayAdKept;
            }
            break;
        case ShowOutcome::Click:
            if (_show->displayed) {
                AdNetworkInfo info = _show->info;
                EventsOf(info.Format).Clicked.Invoke(_show->unit, info);
            } else {
                _scriptedShows.emplace_front(outcome, code);
            }
            break;
    }
}

void AdNetwork::CloseAd() {
    if (_show) {
        _show->closeAsked = true;
    }
}

void AdNetwork::Update() {
    if (_initializing) {
        // Cleared before SdkInitialized, so the start-up step runs once for each request.
        _initializing = false;
        _initialized = true;
        GetLog().Info(std::string("AdNetwork: initialised, consent ") +
                      (_consent ? "given" : "not given"));
        SdkInitialized.Invoke();
    }
    // The list is taken out first, because a listener may call Show again and add to it. Such a
    // new failure waits for the next Update instead of disturbing this loop.
    auto fails = std::move(_pendingDisplayFails);
    _pendingDisplayFails.clear();
    for (auto& fail : fails) {
        AdNetworkInfo info;
        info.AdUnitIdentifier = fail.unit;
        info.Format = fail.format;
        EventsOf(fail.format).DisplayFailed.Invoke(fail.unit, fail.error, info);
    }
    double now = Now();
    // Names are gathered before any load is finished, since listeners may start loads and add
    // units while _units would be being walked.
    std::vector<std::string> due;
    for (auto& [unit, state] : _units) {
        if (state.loading && state.outcomeKnown && state.dueAt <= now) {
            due.push_back(unit);
        }
    }
    // The map is not walked in load order, so due loads are sorted to finish oldest first.
    std::sort(due.begin(), due.end(), [this](const std::string& a, const std::string& b) {
        return _units[a].order < _units[b].order;
    });
    for (const auto& unit : due) {
        auto it = _units.find(unit);
        if (it != _units.end() && it->second.loading) {
            FinishLoad(unit, it->second);
        }
    }
    if (_bannerRevenueDue) {
        // Cleared whether or not the ad is still ready, so one appearance pays at most once.
        _bannerRevenueDue = false;
        auto it = _units.find(_bannerUnit);
        if (it != _units.end() && it->second.ready) {
            AdNetworkInfo info = it->second.info;
            Banner.RevenuePaid.Invoke(_bannerUnit, info);
        }
    }
    RunShow();
    Updated.Invoke();
}

// Moves the current ad through displayed, ended and closed, one or more stages per Update. An ad
// scripted to be watched goes through all of them in one call: Displayed, RevenuePaid,
// ReceivedReward for a rewarded ad, then Hidden. Unit and info are copied before each event, and
// _show is tested again before it is used after one.
void AdNetwork::RunShow() {
    if (!_show) {
        return;
    }
    AdNetworkEvents& events = EventsOf(_show->info.Format);
    if (!_show->displayed) {
        if (_show->displayFail) {
            AdNetworkError error{*_show->displayFail, "Display failed", "", 0};
            std::string unit = _show->unit;
            AdNetworkInfo info = _show->info;
            if (_show->keepAdAfterFail) {
                if (auto it = _units.find(unit); it != _units.end()) {
                    // Gives the spent ad back, so the unit can be shown again without another
                    // Load.
                    it->second.ready = true;
                }
            }
            // The show is cleared before DisplayFailed, so a listener can start another ad at once
            // without being told one is already showing. ShowEnded therefore comes first; the same
            // holds for Hidden below.
            Hide();
            events.DisplayFailed.Invoke(unit, error, info);
            return;
        }
        _show->displayed = true;
        std::string unit = _show->unit;
        AdNetworkInfo info = _show->info;
        events.Displayed.Invoke(unit, info);
        events.RevenuePaid.Invoke(unit, info);
        if (!_show) {
            return;
        }
    }
    // The small margin absorbs rounding: after the start is moved back by a full video, the
    // difference can come out a hair under VideoSeconds.
    if (!_show->ended && Now() - _show->startedAt >= _settings.VideoSeconds - 1e-9) {
        _show->ended = true;
        if (_show->info.Format == AdType::rewarded) {
            std::string unit = _show->unit;
            AdNetworkInfo info = _show->info;
            events.ReceivedReward.Invoke(unit, info);
        }
        if (!_show) {
            return;
        }
    }
    // Reaching the end of the video does not close the ad; it stays up until a close is asked for.
    if (_show->closeAsked) {
        std::string unit = _show->unit;
        AdNetworkInfo info = _show->info;
        Hide();
        events.Hidden.Invoke(unit, info);
    }
}

void AdNetwork::Hide() {
    _show.reset();
    ShowEnded.Invoke();
}

double AdNetwork::ShowingSeconds() const {
    return _show ? Now() - _show->startedAt : 0.0;
}

// Remembers one banner, replacing the earlier choice, and loads its ad. Nothing appears until
// ShowBanner is called with the same unit.
void AdNetwork::CreateBanner(const std::string& unit, BannerPosition position, Color background) {
    _bannerUnit = unit;
    _bannerPosition = position;
    _bannerBackground = background;
    Load(AdType::banner, unit);
}

void AdNetwork::ShowBanner(const std::string& unit) {
    if (unit != _bannerUnit || !_initialized) {
        return;
    }
    auto it = _units.find(unit);
    // Each time the banner comes on screen with an ad loaded, that impression is paid.
    if (!_bannerVisible && it != _units.end() && it->second.ready) {
        _bannerRevenueDue = true;
    }
    _bannerVisible = true;
    BannerChanged.Invoke();
}

void AdNetwork::HideBanner(const std::string& unit) {
    if (unit != _bannerUnit) {
        return;
    }
    _bannerVisible = false;
    BannerChanged.Invoke();
}

void AdNetwork::UpdateBannerPosition(const std::string& unit, BannerPosition position) {
    // Calls naming a unit other than the current banner are ignored. A move while hidden is kept
    // for the next show.
    if (unit == _bannerUnit) {
        _bannerPosition = position;
        BannerChanged.Invoke();
    }
}

void AdNetwork::ShowMediationDebugger() {
    if (_debuggerOpen) {
        return;
    }
    _debuggerOpen = true;
    DebuggerOpened.Invoke();
}

void AdNetwork::CloseMediationDebugger() {
    _debuggerOpen = false;
    DebuggerClosed.Invoke();
}

std::vector<AdNetwork::UnitReport> AdNetwork::Units() const {
    std::vector<UnitReport> units;
    for (const auto& [unit, state] : _units) {
        // Ready is tested before loading. Idle covers a unit whose load failed or whose ad was
        // shown, until it is loaded again.
        units.push_back({unit, state.format,
                         state.ready     ? UnitStatus::Ready
                         : state.loading ? UnitStatus::Loading
                                         : UnitStatus::Idle});
    }
    return units;
}

}  // namespace bl
