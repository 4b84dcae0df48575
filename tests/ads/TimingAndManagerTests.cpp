// Load retries and their back-off, interstitial spacing, substitution in the publisher's
// manager, the ad clock, the readiness indicator, a lost network.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "ads/AdsLoadedObserver.h"
#include "ads/EnableBannerAd.h"
#include "ads/TimeSinceLastAds.h"
#include "ads/direct/AppLovinAdapter.h"
#include "ads/direct/AppLovinFullScreenAd.h"
#include "ads/direct/AppLovinRewardAd.h"
#include "ads/publisher/AdsManager.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiFactory.h"
#include "tests/ads/AdsFixture.h"
#include "tests/fixtures/LoopbackServer.h"

using adtest::AdsWorld;
using bl::AdType;
using Code = AdsManager::EResultCode;

namespace {

// Game seconds until the network starts another load of `format`.
double SecondsToNextLoad(AdsWorld& ads, AdType format) {
    // Counts loads started, not finished, so the measured time is the wait before the retry and
    // leaves out the network's latency.
    int before = ads.Network().LoadsStarted(format);
    double start = ads.Engine().Time().TimeSinceStart();
    // The bound of 6000 steps keeps a load that never starts from hanging the test; the time spent
    // so far is then returned, and a caller that compares it fails.
    for (int i = 0; i < 60 * 100 && ads.Network().LoadsStarted(format) == before; ++i) {
        ads.World.Step();
    }
    return ads.Engine().Time().TimeSinceStart() - start;
}

}  // namespace

TEST(AdRetry, DirectAdapterBacksOffByPowersOfTwoAndResetsOnSuccess) {
    // The delay is two to the power of the attempt, capped at 64 s: attempt 1 gives 2, attempt 6
    // gives 64, and attempt 7 gives 64 instead of 128.
    EXPECT_EQ(AdRetryDelay(1), 2);
    EXPECT_EQ(AdRetryDelay(6), 64);
    EXPECT_EQ(AdRetryDelay(7), 64);
    // About a billion failures in a row must still give the cap, so a long outage cannot overflow
    // the delay.
    EXPECT_EQ(AdRetryDelay(1 << 30), 64);
    AdsWorld ads(AdAdapterKind::Direct);
    std::vector<double> delays;
    // Each wait returns once the next load has started, so the next Fail has a load to answer. The
    // three failures wait 2, 4 and 8 s.
    for (int i = 0; i < 3; ++i) {
        ads.Network().Fail(AdType::rewarded);
        delays.push_back(SecondsToNextLoad(ads, AdType::rewarded));
    }
    ads.Fill(AdType::rewarded);
    ASSERT_TRUE(ads.Facade->IsRewardLoaded());
    // A shown video loads the next; its failure starts the back-off from 2 s again.
    ads.Facade->CallReward(ads.Request("reward_bonus"));
    ads.World.Step(2);
    ads.Outcome(bl::AdNetwork::ShowOutcome::Watch);
    ads.Network().Fail(AdType::rewarded);
    delays.push_back(SecondsToNextLoad(ads, AdType::rewarded));
    ASSERT_EQ(delays.size(), 4u);
    // The last value proves the reset: had the success not cleared the attempt count, the fourth
    // wait would be 16 s.
    const double want[] = {2, 4, 8, 2};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(delays[i], want[i], 0.05) << "failure " << i + 1;
    }
}

TEST(AdRetry, PublisherManagerReloadsEveryThreeSeconds) {
    AdsWorld ads(AdAdapterKind::Publisher);
    for (int i = 0; i < 3; ++i) {
        ads.Network().Fail(AdType::interstitial);
        // The wait stays the same after each failure; with the direct adapter's doubling the
        // second one would already be 4 s.
        EXPECT_NEAR(SecondsToNextLoad(ads, AdType::interstitial), 3, 0.05);
    }
}

TEST(AdRetry, LostNetworkFailsLoadsUntilItComesBack) {
    AdsWorld ads(AdAdapterKind::Direct);
    // The device goes offline before Fill, so a load that was meant to succeed fails and counts as
    // the first retry attempt.
    ads.Engine().Services().Device().SetReachable(false);
    ads.Fill(AdType::rewarded);
    EXPECT_FALSE(ads.Facade->IsRewardLoaded());
    EXPECT_EQ(ads.Engine().FindObjectOfType<AppLovinRewardAd>()->RetryAttempt(), 1);
    ads.Facade->CallReward(ads.Request("reward_bonus"));
    // With no video loaded the request is closed at once, without a display or reward step.
    EXPECT_EQ(ads.Steps, std::vector<std::string>{"close"});
    ads.Engine().Services().Device().SetReachable(true);
    // The returned time is not needed. The call runs the game until the next load starts, and the
    // following Fill answers that load.
    SecondsToNextLoad(ads, AdType::rewarded);
    ads.Fill(AdType::rewarded);
    EXPECT_TRUE(ads.Facade->IsRewardLoaded());
}

TEST(AdManager, InterstitialCooldownSpacesShowsByGameTime) {
    AdsWorld ads(AdAdapterKind::Publisher);
    AdsManager& manager = *ads.Manager();
    // The waits below are worked out from this value, so a changed cooldown stops the test here
    // instead of failing further on with less obvious results.
    ASSERT_EQ(manager.CooldownBetweenInterstitials, 30);
    ads.Fill(AdType::interstitial);
    bl::GameObject& requester = ads.Engine().CreateObject("Requester");
    int closed = 0;
    // Asks with the same requester and placement each time, so the result codes differ only
    // through elapsed time and the manager's state.
    auto ask = [&] {
        return manager.ShowInter(
            &requester, [&](bool) { ++closed; }, "end_level_interstitial");
    };
    // The first needs twice the cooldown since start-up.
    ads.World.StepSeconds(59);
    // 59 s is short of 2 x 30 = 60 s; the next 1.5 s take the clock past it.
    EXPECT_EQ(ask(), Code::ON_COOLDOWN);
    ads.World.StepSeconds(1.5);
    ASSERT_EQ(ask(), Code::OK);
    ads.World.Step(2);
    ads.Outcome(bl::AdNetwork::ShowOutcome::Watch);
    EXPECT_EQ(closed, 1);
    // A fresh interstitial is loaded before the next ask, so the refusal that follows is due to
    // the cooldown and not to a missing ad.
    ads.Fill(AdType::interstitial);
    // From the second show on a single cooldown applies: 29 s is too early, and 1.5 s more makes
    // 30.5 s.
    ads.World.StepSeconds(29);
    EXPECT_EQ(ask(), Code::ON_COOLDOWN);
    ads.World.StepSeconds(1.5);
    EXPECT_EQ(ask(), Code::OK);
    // The interstitial accepted just above has only begun, yet the answer is ADS_FREE, so the off
    // switch takes precedence over the state of the current show.
    manager.bIntersOn = false;
    EXPECT_EQ(ask(), Code::ADS_FREE);
}

TEST(AdManager, RewardedSubstitutionShowsAnInterstitialUnderTheSuffixedPlacement) {
    AdsWorld ads(AdAdapterKind::Publisher);
    AdsManager& manager = *ads.Manager();
    std::vector<std::string> available;
    // The manager announces the placement it really uses, which is how the test sees the suffix;
    // the requester's callback carries only a flag.
    manager.OnAdAvailable.AddListener(
        [&](const AdInfo& info) { available.push_back(info.Placement); });
    // Only the substitute can be shown: the rewarded load has failed and the interstitial is
    // filled.
    ads.Fail(AdType::rewarded);
    ads.Fill(AdType::interstitial);
    bl::GameObject& requester = ads.Engine().CreateObject("Requester");
    std::vector<bool> finished;
    // No time is stepped before this ask, so the 60 s start-up wait of a plain interstitial has
    // not passed. An interstitial standing in for a rewarded video is not held back by it.
    EXPECT_TRUE(manager.ShowRewardedWithSubstitution(
        &requester, [&](bool ok) { finished.push_back(ok); }, "reward_bonus"));
    EXPECT_EQ(available, std::vector<std::string>{"reward_bonus_i"});
    ads.World.Step(2);
    ads.Outcome(bl::AdNetwork::ShowOutcome::Watch);
    EXPECT_EQ(finished, std::vector<bool>{true});
}

TEST(AdManager, InterstitialSubstitutionShowsARewardedVideoUnderTheSuffixedPlacement) {
    struct Case {
        const char* name;
        double waitSeconds;  // game time before the ask; the first interstitial needs 60 s
        bl::AdNetwork::ShowOutcome outcome;
        bool shown;
        std::vector<bool> finished;
    };
    using Outcome = bl::AdNetwork::ShowOutcome;
    // Waiting 61 s clears the 60 s start-up wait, so the only obstacle is the failed interstitial
    // and the rewarded video steps in. With no wait nothing is shown, although that video is
    // loaded: substitution replaces a missing ad but does not get round the cooldown.
    for (const auto& c : std::vector<Case>{
             {"watched", 61, Outcome::Watch, true, {true}},
             {"closed early", 61, Outcome::CloseEarly, true, {false}},
             {"interstitials still cooling down", 0, Outcome::Watch, false, {}},
         }) {
        SCOPED_TRACE(c.name);
        AdsWorld ads(AdAdapterKind::Publisher);
        AdsManager& manager = *ads.Manager();
        std::vector<std::string> available;
        manager.OnAdAvailable.AddListener([&](const AdInfo& info) {
            // The format is recorded along with the placement, because the suffix alone would not
            // prove that the announced ad is a rewarded one.
            available.push_back(info.Placement +
                                (info.AdType == EAdType::REWARDED ? " rewarded" : " inter"));
        });
        ads.Fail(AdType::interstitial);
        ads.Fill(AdType::rewarded);
        ads.World.StepSeconds(c.waitSeconds);
        bl::GameObject& requester = ads.Engine().CreateObject("Requester");
        std::vector<bool> finished;
        EXPECT_EQ(
            manager.ShowInterWithSubstitution(
                &requester, [&](bool ok) { finished.push_back(ok); }, "end_level_interstitial"),
            c.shown);
        EXPECT_EQ(ads.Network().IsShowing(), c.shown);
        EXPECT_EQ(available, c.shown ? std::vector<std::string>{"end_level_interstitial_r rewarded"}
                                     : std::vector<std::string>{});
        ads.World.Step(2);
        // This runs in the refused case too, where no video is on screen. The list of results must
        // then stay empty, since a refused request gets its answer from the return value and not
        // from the callback.
        ads.Outcome(c.outcome);
        EXPECT_EQ(finished, c.finished);
    }
}

TEST(AdManager, InterstitialSubstitutionRefusedWhileInterstitialsAreOff) {
    AdsWorld ads(AdAdapterKind::Publisher);
    AdsManager& manager = *ads.Manager();
    manager.bIntersOn = false;
    // The substitute is loaded, so a lack of ads cannot explain the refusal.
    ads.Fill(AdType::rewarded);
    bl::GameObject& requester = ads.Engine().CreateObject("Requester");
    EXPECT_FALSE(manager.ShowInterWithSubstitution(
        &requester, [](bool) {}, "end_level_interstitial"));
    EXPECT_FALSE(ads.Network().IsShowing());
}

TEST(AdManager, UnreadyRewardedStartsOneReachabilityCheck) {
    AdsWorld ads(AdAdapterKind::Publisher);
    AdsManager& manager = *ads.Manager();
    // The device is offline before the first ask, so the check started by that ask has a failure
    // to report.
    ads.Engine().Services().Device().SetReachable(false);
    bl::GameObject& requester = ads.Engine().CreateObject("Requester");
    EXPECT_EQ(manager.ShowRewarded(
                  &requester, [](bool) {}, "reward_bonus"),
              Code::NOT_LOADED);
    EXPECT_TRUE(manager.Checking());
    // This second ask arrives while the first check is still running. It gets the same answer but
    // must not start another check; the single log line counted at the end proves it.
    EXPECT_EQ(manager.ShowRewarded(
                  &requester, [](bool) {}, "reward_bonus"),
              Code::NOT_LOADED);
    // Half a second is enough for the headless check to end and for its answer to reach
    // bHasInternet.
    ads.World.StepSeconds(0.5);
    EXPECT_FALSE(manager.Checking());
    EXPECT_FALSE(manager.bHasInternet);
    EXPECT_EQ(ads.World.Logged().Count("[Tarnwell] Some problem with connection."), 1);
}

// With the real network (the window) the check's answer becomes the device's reachability:
// an unreachable address makes loads fail for lack of network and every "connection" false;
// the device is asked again while offline and comes back once the address answers. Headless
// (no real network) the scripted flag stays as it is.
TEST(AdManager, TheRealReachabilityCheckSetsTheDeviceInTheWindowOnly) {
    if (!bl::WebRequests::CanSend()) {
        GTEST_SKIP() << "built without libcurl";
    }
    // libcurl honours proxy settings from the environment; a proxy could answer in place of the
    // loopback address and hide the refused connection.
    bl::test::WithoutProxies();
    // The request serves only as a trigger: asking for a rewarded video that is not ready starts
    // the reachability check.
    auto ask = [](AdsWorld& ads) {
        bl::GameObject& requester = ads.Engine().CreateObject("Requester");
        return ads.Manager()->ShowRewarded(
            &requester, [](bool) {}, "reward_bonus");
    };
    // The HTTP answer arrives in real time while the manager acts on it in game steps, so each
    // turn does both: one step, then a 10 ms sleep. After 500 turns, at least 5 s, it gives up and
    // returns false.
    auto awaitDevice = [](AdsWorld& ads, bool reachable) {
        for (int i = 0; i < 500; ++i) {
            if (ads.Engine().Services().Device().Reachable() == reachable) {
                return true;
            }
            ads.World.Step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    };
    int refusedPort = 0;
    {
        // The server is given a port and is destroyed at the end of the block. The port then has
        // no listener, so connecting to it is refused quickly instead of waiting for a timeout.
        bl::test::LoopbackServer gone("HTTP/1.1 200 OK\r\n\r\n");
        // The scheme, the loopback address and the colon take up 17 characters, so the port starts
        // at index 17; stoi stops at the first character that is not a digit.
        refusedPort = std::stoi(gone.Url().substr(17));
    }
    const std::string refused = "http://127.0.0.1:" + std::to_string(refusedPort) + "/";
    {
        AdsWorld window(AdAdapterKind::Publisher);
        // This is what separates the two worlds: only this one sends real requests, so only here
        // may an answer change the device.
        window.Engine().Services().Web().UseNetwork(true);
        window.Manager()->ReachabilityUrl = refused;
        EXPECT_EQ(ask(window), Code::NOT_LOADED);
        ASSERT_TRUE(awaitDevice(window, false));
        EXPECT_FALSE(window.Manager()->bHasInternet);
        int failedForNetwork = 0;
        window.Network().Rewarded.LoadFailed.AddListener(
            [&](const std::string&, const bl::AdNetworkError& e) {
                // The comparison adds 1 or 0, so a load that fails for another reason leaves the
                // count unchanged.
                failedForNetwork += e.Code == bl::c_ad_error_no_network;
            });
        window.Fill(AdType::rewarded);
        EXPECT_EQ(failedForNetwork, 1) << "a load meant to fill fails for lack of network";
        EXPECT_FALSE(window.Network().IsRewardedAdReady("00000000000000e5"));
        // The address answers again: the next check (within 10 s) brings the device back.
        bl::test::LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
        window.Manager()->ReachabilityUrl = server.Url();
        // No new request is made here. Letting the recheck interval pass is enough for the manager
        // to ask the new address by itself.
        window.World.StepSeconds(AdsManager::c_recheck_seconds);
        EXPECT_TRUE(awaitDevice(window, true));
    }
    {
        // The same dead address is used without the real network, so the check leaves the device
        // reachable.
        AdsWorld headless(AdAdapterKind::Publisher);
        headless.Manager()->ReachabilityUrl = refused;
        EXPECT_EQ(ask(headless), Code::NOT_LOADED);
        headless.World.StepSeconds(0.5);
        EXPECT_TRUE(headless.Engine().Services().Device().Reachable());
    }
}

TEST(AdManager, DestroyedRequesterGetsNoCallback) {
    AdsWorld ads(AdAdapterKind::Publisher);
    ads.Fill(AdType::rewarded);
    bl::GameObject& requester = ads.Engine().CreateObject("Requester");
    int calls = 0;
    ASSERT_EQ(ads.Manager()->ShowRewarded(
                  &requester, [&](bool) { ++calls; }, "reward_bonus"),
              Code::OK);
    // The requester goes after the show was accepted but before the video ends, so the manager
    // still holds a callback for an object that no longer exists.
    ads.Engine().Destroy(requester);
    ads.World.Step(2);
    ads.Outcome(bl::AdNetwork::ShowOutcome::Watch);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(ads.World.Logged().Count("[Tarnwell] Ads Instigator was destroyed or nulled"), 1);
    // The manager is free for the next show.
    EXPECT_FALSE(ads.Manager()->CurrentAdInfo.has_value());
}

TEST(AdClock, CountsRealSecondsWhateverGameTimeDoes) {
    AdsWorld ads(AdAdapterKind::Direct);
    // Setting up the world has already run the clock for at least one second past its starting
    // value.
    EXPECT_GE(TimeSinceLastAds::Sec, TimeSinceLastAds::c_start_seconds + 1);
    // A second clock does not add a second count.
    ads.Engine().CreateObject("SecondClock").AddComponent<TimeSinceLastAds>();
    // Waits for the count to change, so the measurement starts on a whole second. After that 39.5
    // s must give 39 and 40.1 s must give 40, with room for frame rounding on both sides.
    int seen = TimeSinceLastAds::Sec;
    while (TimeSinceLastAds::Sec == seen) {
        ads.World.Step();
    }
    TimeSinceLastAds::Sec = 0;
    // Game time stands still from here while StepSeconds keeps moving the real clock. Sec is
    // shared by the two clock components, so if both counted it would read about twice as much.
    ads.Engine().Time().SetTimeScale(0);
    ads.World.StepSeconds(39.5);
    EXPECT_EQ(TimeSinceLastAds::Sec, 39);
    ads.World.StepSeconds(0.6);
    EXPECT_EQ(TimeSinceLastAds::Sec, 40);
}

TEST(AdIndicator, ColoursByReadinessOfItsFormat) {
    struct Case {
        AdsLoadedObserver::ADTYPE type;
        bool crossAd;
        bool green;
    };
    // Only an interstitial is loaded. The rewarded indicator is therefore green just when
    // AllowCrossAd lets the interstitial stand in, while the interstitial indicator is green
    // without that setting.
    for (auto c : std::vector<Case>{{AdsLoadedObserver::ADTYPE::Rewarded, true, true},
                                    {AdsLoadedObserver::ADTYPE::Rewarded, false, false},
                                    {AdsLoadedObserver::ADTYPE::Inter, false, true}}) {
        AdsWorld ads(AdAdapterKind::Direct);
        ads.Facade->AllowCrossAd = c.crossAd;
        ads.Fill(AdType::interstitial);
        auto& canvas = bl::ui::CreateCanvas(ads.Engine(), "Dev");
        auto& icon = bl::ui::CreateImage(canvas.GetGameObject(), "Icon", bl::Color::White());
        auto& observer = icon.GetGameObject().AddComponent<AdsLoadedObserver>();
        // The icon and the type are set before the first step, so the observer has both when it
        // first updates.
        observer._icon = bl::Handle<bl::ui::Image>(icon);
        observer._type = c.type;
        ads.World.Step();
        EXPECT_EQ(icon.Color, c.green ? (bl::Color{0, 1, 0, 1}) : (bl::Color{1, 0, 0, 1}));
    }
}

TEST(AdNetworkDebugger, F2OpensTheMediationDebuggerOncePerPress) {
    AdsWorld ads(AdAdapterKind::Direct);
    ads.World.GetBackend().QueueKeyDown(bl::Key::F2);
    // The step between key down and key up lets the game see the press; both queued together would
    // reach it in the same frame.
    ads.World.Step();
    ads.World.GetBackend().QueueKeyUp(bl::Key::F2);
    ads.World.Step(3);
    EXPECT_TRUE(ads.Network().MediationDebuggerOpen());
    // A single canvas after several more frames shows that one press did not open the debugger
    // again.
    EXPECT_EQ(ads.Engine().FindObjectsOfType<bl::ui::Canvas>().size(), 1u);
    ads.Network().CloseMediationDebugger();
    ads.World.Step();
    EXPECT_FALSE(ads.Network().MediationDebuggerOpen());
}

TEST(AdBannerSwitch, AsksTheFacadeThreeSecondsOfGameTimeAfterItStarts) {
    AdsWorld ads(AdAdapterKind::Direct);
    ads.Fill(AdType::banner);
    IAdBanner& banner = *ads.Facade->Banner();
    // The banner is opened first, since the switch's effect can be seen only on a visible banner.
    banner.ShowBanner();
    ads.Engine().CreateObject("BannerSwitch").AddComponent<EnableBannerAd>();
    ads.Engine().Time().SetTimeScale(0);
    // 5 s with game time stopped is longer than the 3 s delay, yet the banner stays: the delay
    // does not run on real time.
    ads.World.StepSeconds(5);
    EXPECT_TRUE(banner.IsOpen());
    ads.Engine().Time().SetTimeScale(1);
    // 2.9 s stays just under the delay, and the following 0.2 s make 3.1 s.
    ads.World.StepSeconds(2.9);
    EXPECT_TRUE(banner.IsOpen());
    ads.World.StepSeconds(0.2);
    // The façade's banner switch only ever hides.
    EXPECT_FALSE(banner.IsOpen());
    EXPECT_FALSE(ads.Network().BannerVisible());
}
