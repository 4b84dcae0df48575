// The ad video as a player meets it (the close button through the real pointer path), the
// banner, the request contract's once-only lists, revenue amounts, and the settings file.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "tests/ads/AdsFixture.h"
#include "tests/fixtures/UiDriver.h"

using adtest::AdsWorld;
using bl::AdType;
using Steps = std::vector<std::string>;

// TestSettings makes the video 2 s long. Closing at 0.5 s leaves about 1.5 s, shown as "Reward in
// 2 s", and gives not_waited; at 2.2 s the video has ended and the same button leads to the
// reward.
TEST(AdWindow, RewardedVideoClosedWithItsButtonBeforeOrAfterTheEnd) {
    struct Case {
        double watchSeconds;
        Steps steps;
        std::string countdown;
    };
    for (const auto& c :
         std::vector<Case>{{0.5, {"display", "not_waited", "close"}, "Reward in 2 s"},
                           {2.2, {"display", "reward", "close"}, "Reward earned!"}}) {
        SCOPED_TRACE(c.watchSeconds);
        for (auto kind : {AdAdapterKind::Direct, AdAdapterKind::Publisher}) {
            AdsWorld ads(kind);
            // The click travels through the UI's pointer handling, so the scene needs an event
            // system before the button can respond.
            bl::ui::CreateEventSystem(ads.Engine());
            ads.Fill(AdType::rewarded);
            ads.Facade->CallReward(ads.Request("reward_bonus"));
            ads.World.StepSeconds(c.watchSeconds);
            EXPECT_EQ(bl::test::FindText(ads.World, "AdCountdown"), c.countdown);
            ASSERT_TRUE(bl::test::ClickButton(ads.World, "AdClose"));
            ads.World.Step(2);
            EXPECT_EQ(ads.Steps, c.steps);
            EXPECT_FALSE(ads.Network().IsShowing());
            // The overlay object itself must be gone, not just hidden, or it would still be found
            // by name and could cover the next screen.
            EXPECT_EQ(ads.Engine().Find("AdOverlay"), nullptr);
        }
    }
}

// Calls the network directly, because the façade would turn the second request away before it got
// this far.
TEST(AdWindow, ShowingTwoVideosAtOnceFailsTheSecondWithAlreadyShowing) {
    AdsWorld ads(AdAdapterKind::Direct);
    ads.Fill(AdType::rewarded);
    ads.Fill(AdType::interstitial);
    std::vector<int> codes;
    ads.Network().Interstitial.DisplayFailed.AddListener(
        [&](const std::string&, const bl::AdNetworkError& e, const bl::AdNetworkInfo&) {
            codes.push_back(e.Code);
        });
    // The unit names must match the direct adapter's ids in TestSettings, since those are the
    // units that were filled above.
    ads.Network().ShowRewardedAd("00000000000000b2");
    ads.Network().ShowInterstitial("00000000000000a1");
    ads.World.Step(2);
    EXPECT_EQ(codes, std::vector<int>{bl::c_ad_error_already_showing});
    // The failed interstitial must not take down the rewarded video that is already on screen.
    EXPECT_TRUE(ads.Network().IsShowing());
}

TEST(AdWindow, BannerShowsHidesAndPaysOncePerAppearance) {
    AdsWorld ads(AdAdapterKind::Direct);
    int paid = 0;
    ads.Network().Banner.RevenuePaid.AddListener(
        [&](const std::string&, const bl::AdNetworkInfo&) { ++paid; });
    ads.Fill(AdType::banner);
    IAdBanner& banner = *ads.Facade->Banner();
    banner.ShowBanner();
    // A repeated call while the banner is open must count as the same appearance, so revenue is
    // still paid once.
    banner.ShowBanner();
    ads.World.Step();
    EXPECT_TRUE(ads.Network().BannerVisible());
    EXPECT_EQ(paid, 1);
    // Here true closes the open banner, and both the network's view and the adapter's own flag
    // have to agree on it.
    ads.Facade->SetBannerStatus(true);
    EXPECT_FALSE(ads.Network().BannerVisible());
    EXPECT_FALSE(banner.IsOpen());
}

TEST(AdRequestContract, ListsRunOnceAndRewardExcludesNotWaited) {
    Steps steps;
    AdRequest request("reward_bonus");
    request.OnReward += [&] { steps.push_back("reward"); };
    request.OnNotWaited += [&] { steps.push_back("not_waited"); };
    request.OnClose += [&] { steps.push_back("close"); };
    // Whichever of Reward and NotWaited comes first wins: NotWaited is then ignored, and so are
    // the second Reward and the second Close. Five calls therefore leave two steps.
    request.Reward();
    request.NotWaited();
    request.Reward();
    request.Close();
    request.Close();
    EXPECT_EQ(steps, (Steps{"reward", "close"}));
    // The request is already spent, yet the joined list still runs both callbacks. The once-only
    // rule is kept by the request's methods and not by the callback lists, so running a list
    // directly bypasses it.
    CallbackList joined = CallbackList::Join(request.OnReward, request.OnClose);
    steps.clear();
    joined.Run();
    EXPECT_EQ(steps, (Steps{"reward", "close"}));
}

TEST(AdRequestContract, RevenueIsAnExactAmountInMillionths) {
    struct Case {
        double amount;
        std::string text;
    };
    // Amounts are rounded to whole millionths: 1.0000005 is 1000000.5 millionths and becomes
    // 1000001. Negative amounts and NaN become zero, and 1e300 is capped at the largest signed
    // 64-bit count, 9223372036854775807 millionths.
    for (const auto& c : std::vector<Case>{{0.0125, "0.012500"},
                                           {1.0000005, "1.000001"},
                                           {-3, "0.000000"},
                                           {std::nan(""), "0.000000"},
                                           {1e300, "9223372036854.775807"}}) {
        EXPECT_EQ(AdRevenue::FromAmount(c.amount).Revenue(), c.text) << c.amount;
    }
    EXPECT_EQ(AdRevenue::FromAmount(0.5).Currency, "USD");
}

TEST(AdSettingsFile, ShippedSettingsLoadCleanAndKeysNeverReachTheLog) {
    bl::test::HeadlessWorld world;
    auto settings = AdsSettings::Load(std::filesystem::path(BLOBLANDS_DATA) / "ads.json",
                                      world.GetEngine().Log());
    // The loader reports bad fields through the log instead of throwing, so a clean load has to be
    // checked by counting error lines.
    EXPECT_EQ(world.Logged().Count(bl::LogLevel::Error), 0);
    // Lengths are compared instead of contents, so a failing check prints a number and not the
    // key.
    EXPECT_EQ(settings.Direct.c_sdk_key.size(), 86u);
    EXPECT_EQ(settings.Publisher.CustomSettings.RewardedID.size(), 16u);
    // A whole show on the shipped settings: no line names a key or a unit.
    {
        // Passing true keeps the shipped settings; without it the log would be searched for keys
        // that this world never used.
        AdsWorld ads(settings.Adapter, settings, true);
        ads.Fill(AdType::rewarded);
        ads.Facade->CallReward(ads.Request("reward_bonus"));
        ads.World.Step(2);
        // Opened while the video is up, so its text joins the same log and UI that are searched
        // below.
        ads.Network().ShowMediationDebugger();
        ads.Outcome(bl::AdNetwork::ShowOutcome::Watch);
        ASSERT_EQ(ads.Steps, (Steps{"display", "reward", "close"}));
        // Runs after the complete show, so the searched lines include those from start-up,
        // loading, display and closing.
        for (const auto& line : ads.World.Logged().Lines()) {
            for (const std::string& secret :
                 {settings.Publisher.CustomSettings.SDKKey,
                  settings.Publisher.CustomSettings.RewardedID,
                  settings.Publisher.CustomSettings.InterstitialID, settings.Direct.c_sdk_key,
                  settings.Direct.c_ad_reward_id}) {
                EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
            }
        }
        ASSERT_TRUE(ads.Network().MediationDebuggerOpen());
        auto texts = ads.Engine().FindObjectsOfType<bl::ui::Text>();
        // Guards the loop below, which would pass without checking anything if the debugger had
        // put no text on screen.
        EXPECT_GT(texts.size(), 5u);
        for (auto* text : texts) {
            EXPECT_EQ(text->String.find(settings.Publisher.CustomSettings.RewardedID),
                      std::string::npos)
                << text->String;
            EXPECT_EQ(text->String.find(settings.Publisher.CustomSettings.SDKKey),
                      std::string::npos)
                << text->String;
        }
    }
}

TEST(AdSettingsFile, BadFieldsAreNamedAndKeepTheirDefaults) {
    bl::test::HeadlessWorld world;
    auto path = world.DataDir() / "ads.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before Load reads it.
    std::ofstream(path) << R"({"facade": {"adapter": "other", "AllowCrossAd": "yes"},
        "network_adapter": {"c_ad_reward_id": "NOT-A-UNIT"},
        "local_network": {"fill_rate": 3, "latency_min": 2, "latency_max": 1}})";
    auto s = AdsSettings::Load(path, world.GetEngine().Log());
    auto& log = world.Logged();
    // Each faulty field is reported once under its full path, and one bad field does not stop the
    // others from being checked.
    EXPECT_EQ(log.Count("facade.adapter"), 1);
    EXPECT_EQ(log.Count("facade.AllowCrossAd"), 1);
    EXPECT_EQ(log.Count("network_adapter.c_ad_reward_id"), 1);
    EXPECT_EQ(log.Count("local_network.fill_rate"), 1);
    EXPECT_EQ(log.Count("local_network.latency_max"), 1);
    // The log names the field but does not repeat the rejected value, since a mistyped id may be
    // close to a real one.
    EXPECT_EQ(log.Count("NOT-A-UNIT"), 0);
    EXPECT_EQ(s.Adapter, AdAdapterKind::Publisher);
    EXPECT_FALSE(s.Facade.AllowCrossAd);
    EXPECT_TRUE(s.Direct.c_ad_reward_id.empty());
    // The fill rate of 3 ends as 1, and the maximum latency, given below the minimum, ends equal
    // to it, so the range is not left inverted.
    EXPECT_EQ(s.Network.FillRate, 1);
    EXPECT_EQ(s.Network.LatencyMax, s.Network.LatencyMin);
    std::filesystem::remove(path);
    // Loading a file that is gone must return and log one line instead of throwing.
    AdsSettings::Load(path, world.GetEngine().Log());
    EXPECT_EQ(log.Count("cannot be read"), 1);
}

TEST(AdNetworkFill, FillRateAndSeedDecideTheSameOutcomesEveryRun) {
    // Each run has its own world and network and the same seed, so nothing carries over. It
    // records F for a fill and - for a failure, together with the latencies, and keeps one load
    // following another for 20 simulated seconds.
    auto run = [](double fillRate) {
        bl::test::HeadlessWorld world;
        bl::AdNetwork& network = bl::AdNetwork::Get(world.GetEngine());
        bl::AdNetworkSettings s;
        s.FillRate = fillRate;
        s.Seed = 42;
        s.LatencyMin = 0.1;
        s.LatencyMax = 0.3;
        network.Configure(s);
        network.SetSdkKey("k");
        network.InitializeSdk();
        world.Step();
        std::string outcomes;
        std::vector<double> latencies;
        network.Rewarded.Loaded.AddListener(
            [&](const std::string& unit, const bl::AdNetworkInfo& info) {
                outcomes += "F";
                latencies.push_back(info.LatencyMillis);
                // A filled ad has to be shown and closed before the next load, because the chain
                // continues from the Hidden event. CloseEarly ends the show without waiting for
                // the video's length.
                network.ShowRewardedAd(unit);
                network.Script(bl::AdNetwork::ShowOutcome::CloseEarly);
            });
        network.Rewarded.LoadFailed.AddListener(
            [&](const std::string&, const bl::AdNetworkError& e) {
                outcomes += "-";
                latencies.push_back(e.LatencyMillis);
            });
        network.Rewarded.Hidden.AddListener([&](const std::string& unit, const bl::AdNetworkInfo&) {
            network.LoadRewardedAd(unit);
        });
        // A failed load shows nothing, so Hidden will not fire for it; the retry starts here
        // instead. Without it the chain would stop at the first failure.
        network.Rewarded.LoadFailed.AddListener(
            [&](const std::string& unit, const bl::AdNetworkError&) {
                network.LoadRewardedAd(unit);
            });
        network.LoadRewardedAd("unit");
        world.StepSeconds(20);
        return std::pair{outcomes, latencies};
    };
    auto [a, latA] = run(0.5);
    auto [b, latB] = run(0.5);
    EXPECT_EQ(a, b);
    EXPECT_EQ(latA, latB);
    // Enough loads are needed to make the comparison meaningful, and the two searches after it
    // make sure that both outcomes occurred at a fill rate of 0.5.
    ASSERT_GE(a.size(), 20u);
    EXPECT_NE(a.find('F'), std::string::npos);
    EXPECT_NE(a.find('-'), std::string::npos);
    for (double ms : latA) {
        // The configured 0.1 to 0.3 s are 100 to 300 ms; the lower bound allows 1 ms of slack.
        EXPECT_GE(ms, 100 - 1);
        EXPECT_LE(ms, 300 + 20);  // plus up to one frame of the clock
    }
    // The two ends of the range are exact: a rate of 0 never fills and a rate of 1 never fails,
    // whatever the seed draws.
    EXPECT_EQ(run(0).first.find('F'), std::string::npos);
    EXPECT_EQ(run(1).first.find('-'), std::string::npos);
}
