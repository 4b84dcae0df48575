// The publisher's manager waits for the consent window, and a video that fails to display ends
// its show once with a defined answer, leaving the manager free for the next one.

#include <gtest/gtest.h>

#include "ads/publisher/AdsManager.h"
#include "ads/publisher/AppLovinComp.h"
#include "tests/ads/AdsFixture.h"

using adtest::AdsWorld;
using bl::AdType;

namespace {

// Stands in for the consent window: Shown counts how often it was started, and the test accepts
// the terms by invoking Accepted itself.
class FakeTerms : public bl::Component, public ITermsAndATT {
public:
    bl::Event<>& EventOnTermsAccepted() override { return Accepted; }
    void BeginPlay() override { ++Shown; }
    bl::Event<> Accepted;
    int Shown = 0;
};

}  // namespace

// Builds the manager by hand rather than through AdsWorld, because the consent component must sit
// on the same object and the state before acceptance has to be observable.
TEST(AdConsent, PluginStartsOnlyOnceTheTermsAreAccepted) {
    bl::test::HeadlessWorld world;
    bl::GameObject& object = world.GetEngine().CreateObject("AdsManager");
    auto& terms = object.AddComponent<FakeTerms>();
    object.AddComponent<AppLovinComp>();
    auto& manager = object.AddComponent<AdsManager>();
    // The consent switch and the keys are written before the first step, so the manager already
    // has them when the world starts running.
    manager.bUseTermsAndATT = true;
    manager.CustomSettings.SDKKey = "key";
    manager.CustomSettings.RewardedID = "00000000000000e5";
    world.Step(3);
    bl::AdNetwork& network = bl::AdNetwork::Get(world.GetEngine());
    // Three frames have passed with the window started once, yet neither the manager nor the
    // network has moved: the wait depends on the event and not on time.
    EXPECT_EQ(terms.Shown, 1);
    EXPECT_FALSE(manager.bReady);
    EXPECT_FALSE(network.IsInitialized());
    terms.Accepted.Invoke();
    // The second acceptance is deliberate. If it started the plugin again, the rewarded load count
    // checked at the end would be expected to exceed 1.
    terms.Accepted.Invoke();
    world.Step(2);
    EXPECT_TRUE(manager.bReady);
    EXPECT_TRUE(network.IsInitialized());
    EXPECT_TRUE(network.HasUserConsent());
    EXPECT_EQ(network.TargetingKeywords(), std::vector<std::string>{"tier:upper"});
    EXPECT_EQ(network.LoadsStarted(AdType::rewarded), 1);
}

// The third constructor argument must be true here; otherwise the fixture would rebuild its own
// settings and put the key back.
TEST(AdConsent, EmptySdkKeyNeverStartsThePlugin) {
    AdsSettings settings = adtest::TestSettings(AdAdapterKind::Publisher);
    settings.Publisher.CustomSettings.SDKKey.clear();
    AdsWorld ads(AdAdapterKind::Publisher, settings, true);
    EXPECT_EQ(ads.World.Logged().Count("[Tarnwell] Cant init SDK with a null SDK key!"), 1);
    EXPECT_FALSE(ads.Network().IsInitialized());
    // With no network started, the request still has to finish. A lone "close" shows that the
    // caller gets its end signal without a display or a reward.
    ads.Facade->CallReward(ads.Request("reward_bonus"));
    EXPECT_EQ(ads.Steps, std::vector<std::string>{"close"});
}

TEST(AdDisplayError, FailedVideoEndsItsShowOnceAndFreesTheManager) {
    struct Case {
        AdType format;
        int code;
        bool answer;
    };
    // Three rewarded cases vary the error code and one covers the interstitial path. The expected
    // answer is false in all four, so the code changes nothing about how such a show ends.
    for (auto c : std::vector<Case>{{AdType::rewarded, bl::c_ad_error_display_failed, false},
                                    {AdType::rewarded, -5602, false},
                                    {AdType::rewarded, bl::c_ad_error_already_showing, false},
                                    // An interstitial that never showed ends with false too, so a
                                    // rewarded request it stood in for earns nothing.
                                    {AdType::interstitial, bl::c_ad_error_display_failed, false}}) {
        SCOPED_TRACE(c.code);
        // A new world for each case keeps loads, scripted outcomes and the manager's state from
        // leaking into the next one.
        AdsWorld ads(AdAdapterKind::Publisher);
        AdsManager& manager = *ads.Manager();
        ads.Fill(c.format);
        int errors = 0;
        manager.OnAdDisplayError.AddListener(
            [&](const bl::AdNetworkInfo&, const bl::AdNetworkError& e, const AdInfo& info) {
                ++errors;
                EXPECT_EQ(e.Code, c.code);
                EXPECT_EQ(info.Placement, "p");
            });
        bl::GameObject& requester = ads.Engine().CreateObject("Requester");
        std::vector<bool> answers;
        auto finish = [&](bool ok) { answers.push_back(ok); };
        // The failure is scripted before the show is asked for, since it has to be waiting when
        // the network tries to display the ad.
        ads.Network().Script(bl::AdNetwork::ShowOutcome::FailDisplay, c.code);
        auto code = c.format == AdType::rewarded ? manager.ShowRewarded(&requester, finish, "p")
                                                 : manager.ShowInterForced(&requester, finish, "p");
        // OK means only that the request was accepted. The display failure arrives later, during
        // the three frames, through the finish callback and OnAdDisplayError.
        ASSERT_EQ(code, AdsManager::EResultCode::OK);
        ads.World.Step(3);
        // Comparing the whole vector checks the number of calls as well as the value: a second
        // finish call would make it {false, false}.
        EXPECT_EQ(answers, std::vector<bool>{c.answer});
        EXPECT_EQ(errors, 1);
        EXPECT_FALSE(manager.CurrentAdInfo.has_value());
        EXPECT_FALSE(ads.Network().IsShowing());
        // After a new fill the same kind of request must be accepted again. A manager still
        // holding the failed show would refuse it, as the pending-show test below demonstrates.
        ads.Fill(c.format);
        EXPECT_EQ(c.format == AdType::rewarded ? manager.ShowRewarded(&requester, finish, "p")
                                               : manager.ShowInterForced(&requester, finish, "p"),
                  AdsManager::EResultCode::OK);
    }
}

// Two requests are made without a step between them, so the second meets a show that was accepted
// but has had no frame to appear.
TEST(AdDisplayError, ShowAskedWhileAnotherIsPendingKeepsThePendingCallback) {
    AdsWorld ads(AdAdapterKind::Publisher);
    AdsManager& manager = *ads.Manager();
    ads.Fill(AdType::rewarded);
    ads.Fill(AdType::interstitial);
    bl::GameObject& requester = ads.Engine().CreateObject("Requester");
    std::vector<std::string> answers;
    ASSERT_EQ(
        manager.ShowRewarded(
            &requester, [&](bool ok) { answers.push_back(ok ? "first yes" : "first no"); }, "a"),
        AdsManager::EResultCode::OK);
    // The interstitial was filled above, so NOT_LOADED here comes from the pending show and not
    // from a missing ad. Callers cannot tell the two situations apart by this code.
    EXPECT_EQ(manager.ShowInterForced(
                  &requester, [&](bool) { answers.push_back("second"); }, "b"),
              AdsManager::EResultCode::NOT_LOADED);
    ads.World.Step(2);
    ads.Outcome(bl::AdNetwork::ShowOutcome::Watch);
    // One entry proves both halves: the first callback survived and ran once, and the refused
    // request's callback did not run, not even with false.
    EXPECT_EQ(answers, std::vector<std::string>{"first yes"});
}

// A display failure that leaves the ad loaded is shown again once, as "waited", except for the
// two codes that say a second try cannot help; a second failure ends the show.
TEST(AdDisplayError, LoadedAdIsShownAgainOnceUnlessTheCodeForbidsIt) {
    struct Case {
        AdType format;
        std::vector<int> failures;
        std::vector<std::string> availability;  // OnAdAvailable, in order
        std::vector<bool> answers;              // the requester's callback, after the failures
        bool showingAgain;
    };
    const int failed = bl::c_ad_error_display_failed;
    const int showing = bl::c_ad_error_already_showing;
    // In the row {failed, failed} the first failure adds "waited" and starts the second try; the
    // second failure then answers false with no third availability entry. In the rows with one
    // plain failure the second try succeeds, so the answers are still empty and the ad is on
    // screen.
    const std::vector<Case> cases{
        {AdType::rewarded, {failed}, {"available", "waited"}, {}, true},
        {AdType::rewarded, {-5602}, {"available"}, {false}, false},
        {AdType::rewarded, {showing}, {"available"}, {false}, false},
        {AdType::rewarded, {failed, failed}, {"available", "waited"}, {false}, false},
        {AdType::interstitial, {failed}, {"available", "waited"}, {}, true},
        {AdType::interstitial, {-5602}, {"available"}, {false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << (c.format == AdType::rewarded ? "rewarded" : "inter") << " failures "
                     << c.failures.size() << " code " << c.failures[0]);
        AdsWorld ads(AdAdapterKind::Publisher);
        AdsManager& manager = *ads.Manager();
        ads.Fill(c.format);
        std::vector<std::string> availability;
        // Attached after the fill, so the "available" entry recorded here comes from asking for
        // the show and not from the load.
        manager.OnAdAvailable.AddListener(
            [&](const AdInfo& info) { availability.push_back(info.Availability); });
        int errors = 0;
        manager.OnAdDisplayError.AddListener(
            [&](const bl::AdNetworkInfo&, const bl::AdNetworkError&, const AdInfo&) { ++errors; });
        // Scripted outcomes queue up, one for each display attempt. Two entries make the automatic
        // second try fail as well.
        for (int code : c.failures) {
            ads.Network().Script(bl::AdNetwork::ShowOutcome::FailDisplayAdKept, code);
        }
        bl::GameObject& requester = ads.Engine().CreateObject("Requester");
        std::vector<bool> answers;
        auto finish = [&](bool ok) { answers.push_back(ok); };
        ASSERT_EQ(c.format == AdType::rewarded ? manager.ShowRewarded(&requester, finish, "p")
                                               : manager.ShowInterForced(&requester, finish, "p"),
                  AdsManager::EResultCode::OK);
        // Each attempt gets three frames, so {failed, failed} runs for six before the results are
        // read.
        ads.World.Step(3 * static_cast<int>(c.failures.size()));
        EXPECT_EQ(errors, static_cast<int>(c.failures.size()));
        EXPECT_EQ(availability, c.availability);
        EXPECT_EQ(answers, c.answers);
        EXPECT_EQ(ads.Network().IsShowing(), c.showingAgain);
        if (c.showingAgain) {
            ads.World.Step(2);
            ads.Outcome(bl::AdNetwork::ShowOutcome::Watch);
            // The answers were empty up to here, so exactly one true means the retry kept the
            // original callback and did not also report the first failure.
            EXPECT_EQ(answers, std::vector<bool>{true}) << "the second show ends the request once";
            EXPECT_FALSE(manager.CurrentAdInfo.has_value());
        }
    }
}

// Asking for the ad manager before any exists reports it once and makes one, which later asks
// get.
TEST(AdManagerInstance, AskingBeforeOneExistsReportsItAndMakesOne) {
    // The world starts with no manager, so the first Instance call must both log and create.
    bl::test::HeadlessWorld world;
    bl::Engine& engine = world.GetEngine();
    AdsManager& made = AdsManager::Instance(engine);
    EXPECT_EQ(world.Logged().Count("[Tarnwell] AdsManager wasn't created yet!"), 1);
    bl::GameObject* object = engine.Find("AdsManager");
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->GetComponent<AdsManager>(), &made);
    // The step lets the new object start up before the second request, which must find the same
    // manager instead of creating another.
    world.Step();
    EXPECT_EQ(&AdsManager::Instance(engine), &made);
    // Matching a shorter part of the text still gives 1, so the second request logged no such
    // message in another wording either.
    EXPECT_EQ(world.Logged().Count("wasn't created yet"), 1);
}
