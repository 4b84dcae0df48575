#pragma once
// AdNetwork: the local ad network the game's ads run on (the ad-network plugin). It starts with
// an SDK key, takes the player's consent and targeting keywords, loads rewarded videos,
// interstitials and a banner per ad unit, and shows full-screen ads (its overlay view draws an
// animated "video" with a countdown and a close button). A rewarded video grants its reward
// only when watched to the end. Every notification carries its ad information (revenue, ad
// unit, network name, waterfall latency).
//
// Outcomes. A load takes a latency of real time drawn from the seeded generator and fills with
// the configured fill rate; a device that is not reachable fails every load. In scripted mode
// (headless runs, tests) nothing is drawn: a load waits until the script says Fill or Fail, and a
// shown video waits for Watch, CloseEarly, Click or FailDisplay (or the close button).
//
// Notifications are raised from the network's Update on the main thread, never inside the call
// that caused them, so a caller's state is settled before it hears back. One object per engine,
// kept across scene loads: Get(engine) finds or creates it, with the three views that show the
// network and listen to its view events: AdOverlayView (the full-screen "video"), AdBannerView
// and AdDebuggerView (the mediation debugger).
//
// Unit ids and the SDK key are never written to the log or shown: the debugger masks units.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/adnetwork/AdType.h"
#include "platform/render/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Random.h"

namespace bl {

class Engine;

// "****" and the unit's last four characters: enough to tell units apart, never the whole id.
std::string MaskedAdUnit(const std::string& unit);

// What the network says about one ad.
struct AdNetworkInfo {
    std::string AdUnitIdentifier;
    AdType Format = AdType::rewarded;
    std::string NetworkName;
    std::string Placement;
    double Revenue = 0;        // US dollars paid for this impression
    double LatencyMillis = 0;  // how long the waterfall took to fill it
};

struct AdNetworkError {
    int Code = 0;
    std::string Message;
    std::string AdLoadFailureInfo;
    double LatencyMillis = 0;
};

// Error codes the network reports.
inline constexpr int c_ad_error_no_fill = 204;
inline constexpr int c_ad_error_no_network = -1009;
inline constexpr int c_ad_error_already_showing = -23;
inline constexpr int c_ad_error_not_ready = -24;
inline constexpr int c_ad_error_display_failed = -4205;

enum class BannerPosition { BottomCenter, TopCenter };

struct AdNetworkSettings {
    double FillRate = 1;                        // 0 … 1, the share of loads that fill
    double LatencyMin = 0.2, LatencyMax = 1.0;  // seconds of real time a load takes
    std::uint64_t Seed = 1;
    double VideoSeconds = 5;  // length of a full-screen "video"
    std::vector<std::string> Networks{"Bloblands Local"};
    double RevenueMin = 0.001, RevenueMax = 0.02;
    // Outcomes only from the script (Fill, Fail, Watch …); nothing drawn.
    bool Scripted = false;
};

// The notifications of one format, each with the ad unit.
struct AdNetworkEvents {
    Event<const std::string&, const AdNetworkInfo&> Loaded;
    Event<const std::string&, const AdNetworkError&> LoadFailed;
    Event<const std::string&, const AdNetworkInfo&> Displayed;
    Event<const std::string&, const AdNetworkError&, const AdNetworkInfo&> DisplayFailed;
    Event<const std::string&, const AdNetworkInfo&> Clicked;
    Event<const std::string&, const AdNetworkInfo&> Hidden;
    Event<const std::string&, const AdNetworkInfo&> RevenuePaid;
    Event<const std::string&, const AdNetworkInfo&> ReceivedReward;  // rewarded videos only
};

class AdNetwork : public Component {
public:
    // The engine's network, created (kept across scene loads) on first use.
    static AdNetwork& Get(Engine& engine);

    void Configure(const AdNetworkSettings& settings);
    const AdNetworkSettings& Settings() const { return _settings; }

    // Start-up: the key must be set (not empty) before InitializeSdk; SdkInitialized follows.
    void SetSdkKey(std::string key);
    void InitializeSdk();
    bool IsInitialized() const { return _initialized; }
    Event<> SdkInitialized;
    void SetHasUserConsent(bool consent) { _consent = consent; }
    bool HasUserConsent() const { return _consent; }
    void SetTargetingKeywords(std::vector<std::string> keywords) {
        _keywords = std::move(keywords);
    }
    const std::vector<std::string>& TargetingKeywords() const { return _keywords; }
    void SetVerboseLogging(bool verbose) { _verbose = verbose; }

    AdNetworkEvents Rewarded, Interstitial, Banner;
    AdNetworkEvents& EventsOf(AdType format);

    // Full-screen ads. Loading a unit that is loading or loaded does nothing.
    void LoadRewardedAd(const std::string& unit) { Load(AdType::rewarded, unit); }
    void LoadInterstitial(const std::string& unit) { Load(AdType::interstitial, unit); }
    bool IsRewardedAdReady(const std::string& unit) const { return IsReady(unit); }
    bool IsInterstitialReady(const std::string& unit) const { return IsReady(unit); }
    // Shows the unit's ad; not ready or another ad showing: DisplayFailed follows.
    void ShowRewardedAd(const std::string& unit, std::string placement = {});
    void ShowInterstitial(const std::string& unit, std::string placement = {});
    // A full-screen ad is on screen.
    bool IsShowing() const { return _show.has_value(); }
    // The showing ad reached its end (its reward is granted for a rewarded video).
    bool ShowingWatchedToEnd() const { return _show && _show->ended; }
    // The showing ad's information, or null.
    const AdNetworkInfo* ShowingInfo() const { return _show ? &_show->info : nullptr; }
    // Seconds of real time since the showing ad started (0 without one).
    double ShowingSeconds() const;

    // The banner: created (and loaded) once per unit, then shown and hidden.
    void CreateBanner(const std::string& unit, BannerPosition position, Color background);
    void ShowBanner(const std::string& unit);
    void HideBanner(const std::string& unit);
    void UpdateBannerPosition(const std::string& unit, BannerPosition position);
    bool BannerVisible() const { return _bannerVisible; }
    BannerPosition CurrentBannerPosition() const { return _bannerPosition; }
    Color BannerBackground() const { return _bannerBackground; }

    void ShowMediationDebugger();
    bool MediationDebuggerOpen() const { return _debuggerOpen; }
    void CloseMediationDebugger();

    // What the debugger lists of each unit, in the order of the units' ids.
    enum class UnitStatus { Idle, Loading, Ready };
    struct UnitReport {
        std::string Unit;
        AdType Format = AdType::rewarded;
        UnitStatus Status = UnitStatus::Idle;
    };
    std::vector<UnitReport> Units() const;

    // View events, raised inside the call that causes them (unlike the notifications above):
    // a full-screen ad came on screen or left it; the banner was shown, hidden or moved; the
    // debugger was asked open or closed. Updated follows every Update of the network.
    Event<> ShowStarted, ShowEnded, BannerChanged, DebuggerOpened, DebuggerClosed, Updated;

    // Script. A load outcome goes to the oldest waiting load of the format, or waits for the
    // next load; a show outcome acts on the showing ad, or waits for the next one.
    void Fill(AdType format);
    void Fail(AdType format, int code = c_ad_error_no_fill);
    // FailDisplayAdKept: the display fails but the ad stays loaded, as a network's does when it
    // could not put the ad on screen yet, so a second show of the same ad can follow.
    enum class ShowOutcome { Watch, CloseEarly, Click, FailDisplay, FailDisplayAdKept };
    void Script(ShowOutcome outcome, int code = c_ad_error_display_failed);
    // The close button of the showing ad.
    void CloseAd();

    // Loads started per format (for tests and the debugger).
    int LoadsStarted(AdType format) const { return _loadsStarted[static_cast<int>(format)]; }

protected:
    void Awake() override;
    void Update() override;

private:
    struct UnitState {
        AdType format = AdType::rewarded;
        bool loading = false, ready = false, outcomeKnown = false, fills = false;
        int failCode = 0;
        double startedAt = 0, dueAt = 0;
        std::uint64_t order = 0;  // load start order, so script outcomes go to the oldest
        AdNetworkInfo info;
    };
    struct Showing {
        std::string unit;
        AdNetworkInfo info;
        bool displayed = false, ended = false, closeAsked = false;
        std::optional<int> displayFail;
        bool keepAdAfterFail = false;
        double startedAt = 0;
    };
    struct LoadOutcome {
        bool fills;
        int code;
    };

    void Load(AdType format, const std::string& unit);
    bool IsReady(const std::string& unit) const;
    void Show(AdType format, const std::string& unit, std::string placement);
    void DecideOutcome(UnitState& state);
    void FinishLoad(const std::string& unit, UnitState& state);
    void RunShow();
    // The scripted outcome of the oldest waiting load of `format` (or of the next one): a fill,
    // or a failure with its code.
    void ScriptLoad(AdType format, std::optional<int> failure);
    void ApplyShowOutcome(ShowOutcome outcome, int code);
    void Hide();
    double Now() const;
    double Draw(double min, double max);

    AdNetworkSettings _settings;
    Random _random{1};
    std::string _sdkKey;
    bool _initializing = false, _initialized = false, _consent = false, _verbose = false;
    std::vector<std::string> _keywords;
    std::map<std::string, UnitState> _units;
    std::uint64_t _loadOrder = 0;
    std::deque<LoadOutcome> _scriptedLoads[3];
    std::deque<std::pair<ShowOutcome, int>> _scriptedShows;
    int _loadsStarted[3] = {0, 0, 0};
    std::optional<Showing> _show;
    struct DisplayFail {
        AdType format;
        std::string unit;
        AdNetworkError error;
    };
    std::vector<DisplayFail> _pendingDisplayFails;

    std::string _bannerUnit;
    BannerPosition _bannerPosition = BannerPosition::BottomCenter;
    Color _bannerBackground = Color::Black();
    bool _bannerVisible = false;
    bool _bannerRevenueDue = false;
    bool _debuggerOpen = false;
};

}  // namespace bl
