// The façade over both adapters on the scripted local network: callback order of a watched, a
// closed-early and an unavailable rewarded video, substitution, long loads, once-only closes.

#include <gtest/gtest.h>

#include "ads/direct/AppLovinAdapter.h"
#include "ads/direct/AppLovinRewardAd.h"
#include "ads/publisher/AdsManager.h"
#include "ads/publisher/TarnwellSDKAdapter.h"
#include "tests/ads/AdsFixture.h"

using adtest::AdsWorld;
using bl::AdType;
using Outcome = bl::AdNetwork::ShowOutcome;
using Steps = std::vector<std::string>;

namespace {

// Searching backwards from position 0 can match only at the very start, so the rest of the string
// is not scanned.
bool StartsWith(const std::string& s, const std::string& prefix) {
    return s.rfind(prefix, 0) == 0;
}

const char* Name(AdAdapterKind kind) {
    return kind == AdAdapterKind::Direct ? "direct" : "publisher";
}

}  // namespace

TEST(AdFacade, RewardedCallbackOrderPerAdapterAndOutcome) {
    // The callbacks come in the same order from both adapters. What differs is the result left on
    // the request and the way revenue is printed, which is why each row carries its own result and
    // report text.
    struct Case {
        AdAdapterKind kind;
        Outcome outcome;
        Steps steps;
        // After a watched video the direct adapter leaves the request's result at empty, although
        // its report says "watched"; the publisher adapter stores watched. Code that reads the
        // result must not treat empty as a failure.
        AdResult result;
        // Compared as a prefix, so that "0.0" also accepts further digits after it.
        std::string lastReport;
    };
    const std::vector<Case> cases{
        {AdAdapterKind::Direct,
         Outcome::Watch,
         {"display", "reward", "close"},
         AdResult::empty,
         "watch rewarded reward_bonus watched 0.0"},
        {AdAdapterKind::Direct,
         Outcome::CloseEarly,
         {"display", "not_waited", "close"},
         AdResult::canceled,
         "watch rewarded reward_bonus canceled 0.0"},
        {AdAdapterKind::Publisher,
         Outcome::Watch,
         {"display", "reward", "close"},
         AdResult::watched,
         "watch rewarded reward_bonus watched 0.000000"},
        {AdAdapterKind::Publisher,
         Outcome::CloseEarly,
         {"display", "not_waited", "close"},
         AdResult::canceled,
         "watch rewarded reward_bonus canceled 0.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(Name(c.kind)) +
                     (c.outcome == Outcome::Watch ? " watched" : " closed early"));
        AdsWorld ads(c.kind);
        ads.Fill(AdType::rewarded);
        ASSERT_TRUE(ads.Facade->IsRewardLoaded());
        auto request = ads.Request("reward_bonus");
        ads.Facade->CallReward(request);
        // No frame has run since CallReward, so the "available" report must have been made inside
        // the call, ahead of anything the video itself does.
        ASSERT_FALSE(ads.Reports.empty());
        EXPECT_EQ(ads.Reports.front(), "available rewarded reward_bonus success");
        // The video needs these frames to come up before an outcome is scripted for it.
        ads.World.Step(2);
        ads.Outcome(c.outcome);
        EXPECT_EQ(ads.Steps, c.steps);
        EXPECT_EQ(request->result, c.result);
        EXPECT_TRUE(StartsWith(ads.Reports.back(), c.lastReport)) << ads.Reports.back();
        // The façade must let go of the request once it ends, because SetCurrentAd refuses to
        // replace a request that is still held.
        EXPECT_EQ(ads.Facade->CurrentAd(), nullptr);
        EXPECT_FALSE(ads.Network().IsShowing());
        // The adapter loads the next video; nothing more reaches the finished request.
        ads.Fill(AdType::rewarded);
        ads.World.Step(10);
        EXPECT_EQ(ads.Steps, c.steps);
    }
}

// The load fails before the request is made and no step follows the call, so "close" has to come
// from inside CallReward. No report is made, not even an "available" one.
TEST(AdFacade, UnavailableRewardedClosesAtOnceWithoutReport) {
    for (auto kind : {AdAdapterKind::Direct, AdAdapterKind::Publisher}) {
        SCOPED_TRACE(Name(kind));
        AdsWorld ads(kind);
        ads.Fail(AdType::rewarded);
        ads.Facade->CallReward(ads.Request("new_day_bonus_reward"));
        EXPECT_EQ(ads.Steps, Steps{"close"});
        EXPECT_TRUE(ads.Reports.empty());
        EXPECT_EQ(ads.Facade->CurrentAd(), nullptr);
    }
}

// The order is the reverse of a watched video: close runs first and the reward second. A caller
// that tears down its state in OnClose must still be able to take a reward afterwards.
TEST(AdFacade, RewardedSwitchedOffClosesThenRewardsInsideTheCall) {
    AdsWorld ads(AdAdapterKind::Direct);
    ads.Facade->UseRewarded = false;
    ads.Facade->CallReward(ads.Request("ads_reward_getsoftmoney"));
    EXPECT_EQ(ads.Steps, (Steps{"close", "reward"}));
    EXPECT_TRUE(ads.Reports.empty());
}

// The interstitial is filled, so the immediate close is not caused by a missing ad: on the direct
// adapter this call ends the request without a show.
TEST(AdFacade, InterstitialRequestClosesAtOnceAndShowsNothing) {
    AdsWorld ads(AdAdapterKind::Direct);
    ads.Fill(AdType::interstitial);
    auto request = MakeAdRequest("end_level_interstitial");
    ads.Facade->CallInterstitial(request);
    EXPECT_EQ(ads.Facade->CurrentAd(), nullptr);
    EXPECT_TRUE(request->Closed());
    ads.World.Step(2);
    EXPECT_FALSE(ads.Network().IsShowing());
}

TEST(AdFacade, InterstitialSubstitutePaysTheRewardOnceBeforeTheCallersClose) {
    // With the publisher adapter the substitute hears both the network's hidden notification
    // and the manager's finish callback: the close list must still run once.
    for (auto kind : {AdAdapterKind::Direct, AdAdapterKind::Publisher}) {
        SCOPED_TRACE(Name(kind));
        AdsWorld ads(kind);
        // This switch lets an interstitial stand in for a rewarded video. Without it the failed
        // rewarded load would make the request close at once.
        ads.Facade->AllowCrossAd = true;
        ads.Fail(AdType::rewarded);
        ads.Fill(AdType::interstitial);
        // The rewarded load failed, so readiness here comes from the interstitial alone.
        ASSERT_TRUE(ads.Facade->IsRewardLoaded());
        ads.Facade->CallReward(ads.Request("reward_bonus"));
        ads.World.Step(2);
        ASSERT_TRUE(ads.Network().IsShowing());
        ads.Outcome(Outcome::Watch);
        // The reward must precede the close, as with a real rewarded video, and a repeated close
        // from the second notification would show up as a fourth entry.
        EXPECT_EQ(ads.Steps, (Steps{"display", "reward", "close"}));
        EXPECT_EQ(ads.Facade->CurrentAd(), nullptr);
    }
}

TEST(AdFacade, RequestWhileAVideoShowsClosesTheNewcomerAndLeavesTheShownOneWhole) {
    for (auto kind : {AdAdapterKind::Direct, AdAdapterKind::Publisher}) {
        SCOPED_TRACE(Name(kind));
        AdsWorld ads(kind);
        ads.Fill(AdType::rewarded);
        auto first = ads.Request("reward_bonus");
        ads.Facade->CallReward(first);
        ads.World.Step(2);
        // The late request writes to its own list, so its callbacks cannot be confused with those
        // of the video on screen.
        Steps second;
        auto late = MakeAdRequest("buy_skinpack_by_reward");
        late->OnReward += [&] { second.push_back("reward"); };
        late->OnClose += [&] { second.push_back("close"); };
        ads.Facade->CallReward(late);
        // Checked before any further frame: the newcomer is turned away inside CallReward and
        // earns nothing.
        EXPECT_EQ(second, Steps{"close"});
        ads.Outcome(Outcome::Watch);
        EXPECT_EQ(ads.Steps, (Steps{"display", "reward", "close"}));
        // Checked again after the first video was watched, to prove that its reward and close did
        // not also reach the newcomer.
        EXPECT_EQ(second, Steps{"close"});
    }
}

// Nothing is loaded when the request arrives, and long loading is allowed, so the request is held
// behind the loading screen instead of being closed.
TEST(AdFacade, LongLoadShowsTheVideoOnceItLoadsEvenWhenAskedTwice) {
    AdsWorld ads(AdAdapterKind::Direct);
    ads.Facade->AllowRewadedLongLoad = true;
    auto request = ads.Request("reward_bonus");
    ads.Facade->CallReward(request);
    // Passing the same request again must neither close it nor queue it a second time; a double
    // entry would repeat steps in the final list.
    ads.Facade->CallReward(request);
    EXPECT_TRUE(ads.Steps.empty());
    EXPECT_TRUE(ads.Facade->LoadingShown());
    // This one helper call covers the whole hand-over: the ad loads, the loading screen goes away
    // and the video appears, all within its two frames.
    ads.Fill(AdType::rewarded);
    EXPECT_FALSE(ads.Facade->LoadingShown());
    EXPECT_TRUE(ads.Network().IsShowing());
    ads.Outcome(Outcome::Watch);
    EXPECT_EQ(ads.Steps, (Steps{"display", "reward", "close"}));
}

// Giving up on the loading screen does not run OnClose, unlike closing a video early, which runs
// not_waited and then close. Callers that release something in OnClose must handle this path in
// OnNotWaited.
TEST(AdFacade, ClosingTheLoadingScreenRunsOnlyNotWaited) {
    AdsWorld ads(AdAdapterKind::Direct);
    ads.Facade->AllowRewadedLongLoad = true;
    ads.Facade->CallReward(ads.Request("reward_bonus"));
    ads.Facade->CloseLoading();
    EXPECT_EQ(ads.Steps, Steps{"not_waited"});
    EXPECT_EQ(ads.Facade->CurrentAd(), nullptr);
    // The load callback must be removed along with the request. If it stayed, the fill below would
    // start a video that nobody is waiting for.
    EXPECT_TRUE(ads.Facade->Rewarded()->OnAdLoad().Empty());
    // A video that loads later does not bring the request back.
    ads.Fill(AdType::rewarded);
    EXPECT_FALSE(ads.Network().IsShowing());
    EXPECT_EQ(ads.Steps, Steps{"not_waited"});
}

// The inner catch checks the message and rethrows, so that EXPECT_THROW can still check the type.
// If nothing were thrown, the outer check would fail.
TEST(AdFacade, WritingCurrentAdWhileOneIsHeldIsRefused) {
    AdsWorld ads(AdAdapterKind::Direct);
    ads.Facade->SetCurrentAd(MakeAdRequest("a"));
    EXPECT_THROW(
        {
            try {
                ads.Facade->SetCurrentAd(MakeAdRequest("b"));
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "Current ad request not null");
                throw;
            }
        },
        std::logic_error);
    // The refusal must happen before the assignment, leaving the first request in place.
    EXPECT_EQ(ads.Facade->CurrentAd()->PlacementName, "a");
}

// With crossAd on, one ready format makes both questions answer yes; with it off, each format
// answers for itself. For example {false, false, true} gives no rewarded and a ready interstitial,
// while {true, false, true} gives yes to both.
TEST(AdFacade, ReadinessHonoursCrossAdBothWays) {
    struct Case {
        bool crossAd, rewardedReady, interReady, wantReward, wantInter;
    };
    for (auto c : std::vector<Case>{{false, false, true, false, true},
                                    {true, false, true, true, true},
                                    {true, true, false, true, true},
                                    {false, true, false, true, false}}) {
        SCOPED_TRACE(testing::Message() << c.crossAd << c.rewardedReady << c.interReady);
        AdsWorld ads(AdAdapterKind::Direct);
        ads.Facade->AllowCrossAd = c.crossAd;
        // Both formats get an explicit fill or failure, so neither load is left open when
        // readiness is read.
        c.rewardedReady ? ads.Fill(AdType::rewarded) : ads.Fail(AdType::rewarded);
        c.interReady ? ads.Fill(AdType::interstitial) : ads.Fail(AdType::interstitial);
        EXPECT_EQ(ads.Facade->IsRewardLoaded(), c.wantReward);
        EXPECT_EQ(ads.Facade->IsInterstitialLoaded(), c.wantInter);
    }
}

TEST(AdFacade, PublisherAdapterServesTheFacadeThroughTheManager) {
    AdsWorld ads(AdAdapterKind::Publisher);
    ASSERT_NE(ads.Facade->Adapter(), nullptr);
    // Checks the concrete adapter type and that no direct adapter exists in the scene, so the
    // callbacks below can only have come by way of the manager.
    EXPECT_NE(dynamic_cast<TarnwellSDKAdapter*>(ads.Facade->Adapter()), nullptr);
    EXPECT_EQ(ads.Engine().FindObjectOfType<AppLovinAdapter>(), nullptr);
    std::vector<std::string> availability;
    ads.Manager()->OnAdAvailable.AddListener([&](const AdInfo& info) {
        availability.push_back(info.Placement + " " + info.Availability);
    });
    ads.Fill(AdType::rewarded);
    ads.Facade->CallReward(ads.Request("reward_bonus"));
    ads.World.Step(2);
    ads.Outcome(Outcome::Watch);
    // One entry, carrying the caller's placement name, shows that the name passes through the
    // façade and adapter unchanged and that the show was offered once.
    EXPECT_EQ(availability, Steps{"reward_bonus available"});
    // Both counts of a publisher rewarded view: the network's hidden notification here (the
    // sink's own count is the analytics side's).
    EXPECT_EQ(ads.RewardedViews, 1);
}

// Passing true hides the banner and does not show it: on a closed banner it changes nothing, and
// on an open one it closes it. Opening goes through ShowBanner.
TEST(AdFacade, BannerStatusOnlyEverHidesAnOpenBanner) {
    AdsWorld ads(AdAdapterKind::Direct);
    IAdBanner* banner = ads.Facade->Banner();
    ASSERT_NE(banner, nullptr);
    ads.Facade->SetBannerStatus(true);
    EXPECT_FALSE(banner->IsOpen());
    banner->ShowBanner();
    ads.Facade->SetBannerStatus(true);
    EXPECT_FALSE(banner->IsOpen());
}

// The facade constructor has already run a few frames by the time the first check is made, and the
// façade must still not be registered.
TEST(AdFacadeStart, LateStartWaitsTwoThirdsOfASecondOfGameTime) {
    auto settings = adtest::TestSettings(AdAdapterKind::Direct);
    settings.Facade.LateInit = true;
    AdsWorld ads(AdAdapterKind::Direct, settings, true);
    EXPECT_EQ(AdsWork::Manager(), nullptr);
    // A stopped game clock holds the start back however long the player waits.
    ads.Engine().Time().SetTimeScale(0);
    // Two seconds is three times the wait, so a timer running on unscaled time would have started
    // the façade here.
    ads.World.StepSeconds(2);
    EXPECT_EQ(AdsWork::Manager(), nullptr);
    ads.Engine().Time().SetTimeScale(1);
    // 0.55 s stays below two thirds of a second (about 0.667) even with the constructor's frames
    // added. The later 0.15 s brings the total to at least 0.70 and crosses it.
    ads.World.StepSeconds(0.55);
    EXPECT_EQ(AdsWork::Manager(), nullptr);
    EXPECT_EQ(ads.Engine().FindObjectOfType<AppLovinRewardAd>(), nullptr)
        << "the adapter is started only once the wait is over";
    ads.World.StepSeconds(0.15);
    EXPECT_EQ(AdsWork::Manager(), ads.Facade);
    EXPECT_NE(ads.Engine().FindObjectOfType<AppLovinRewardAd>(), nullptr);
}

TEST(AdFacadeStart, SecondFacadeDestroysItselfAndTheFirstKeepsServing) {
    for (AdAdapterKind kind : {AdAdapterKind::Direct, AdAdapterKind::Publisher}) {
        SCOPED_TRACE(Name(kind));
        AdsWorld ads(kind);
        ASSERT_EQ(AdsWork::Manager(), ads.Facade);
        AdsManager* firstManager = ads.Manager();
        // The loading scene entered again builds another façade (and another ad manager).
        AdsWork& second = CreateAds(ads.Engine(), adtest::TestSettings(kind), true);
        // The second façade is destroyed during the coming frames, so the reference must not be
        // used after them. The handle can be tested once its object is gone.
        bl::Handle<bl::GameObject> secondObject(second.GetGameObject());
        ads.World.Step(3);
        EXPECT_FALSE(secondObject) << "the second façade's object is gone";
        EXPECT_EQ(AdsWork::Manager(), ads.Facade);
        EXPECT_EQ(ads.Manager(), firstManager);
        EXPECT_EQ(ads.Engine().FindObjectsOfType<AdsWork>().size(), 1u);
        // Counting the rewarded objects shows that the second façade gave up before its adapter
        // built anything; a second set would answer the same network events twice.
        EXPECT_EQ(ads.Engine().FindObjectsOfType<IAdRewarded>().size(), 1u)
            << "the second adapter never attached its ad objects";
        // The direct adapter brings no AdsManager with it, so the duplicate message is expected
        // for the publisher adapter alone.
        EXPECT_EQ(ads.World.Logged().Count("[Tarnwell] Two AdsManagers at the same time!"),
                  kind == AdAdapterKind::Publisher ? 1 : 0);
        // A full show at the end proves that destroying the duplicate did not take shared state
        // away from the first façade.
        ads.Fill(AdType::rewarded);
        ads.Facade->CallReward(ads.Request("reward_bonus"));
        ads.World.Step(2);
        ads.Outcome(Outcome::Watch);
        EXPECT_EQ(ads.Steps, (Steps{"display", "reward", "close"}));
    }
}
