// The ad network's three windows as the player sees them: the full-screen video, the banner and
// the mediation debugger, each following what the network says from the frame it changes.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/runtime/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "tests/ads/AdsFixture.h"
#include "tests/fixtures/UiDriver.h"

using adtest::AdsWorld;
using bl::AdType;

namespace {

// These ids must equal RewardId, InterstitialId and BannerId in TestSettings, because the tests
// here show ads on the network directly by unit id. Change both places together.
constexpr const char* c_rewarded_unit = "00000000000000b2";
constexpr const char* c_interstitial_unit = "00000000000000a1";
constexpr const char* c_banner_unit = "00000000000000c3";

// The live window of that name, shown or hidden.
bl::GameObject* Window(AdsWorld& ads, std::string_view name) {
    // The true argument brings hidden canvases into the search. The banner test relies on it:
    // after a hide, its window must still be found, only inactive.
    for (auto* canvas : ads.Engine().FindObjectsOfType<bl::ui::Canvas>(true)) {
        bl::GameObject& object = canvas->GetGameObject();
        // A window already marked for destruction counts as gone, so a test need not run another
        // frame before expecting nullptr.
        if (object.Name == name && !object.DestroyPending()) {
            return &object;
        }
    }
    return nullptr;
}

// Returns the bar's fill from 0 to 1, or -1 when the track or the bar is missing, so an absent bar
// cannot pass for an empty one at 0.
float ProgressOf(AdsWorld& ads) {
    bl::GameObject* track = ads.Engine().Find("AdProgressTrack");
    bl::GameObject* bar = track ? track->FindChild("AdProgress") : nullptr;
    return bar ? bar->GetComponent<bl::ui::Image>()->FillAmount : -1.0f;
}

}  // namespace

// Shows each video straight on the network, without the façade, in a new world per row. The
// overlay must appear inside the show call and be gone after any of the scripted endings,
// including a display failure.
TEST(AdViews, TheVideoIsOnScreenFromTheCallThatShowsItUntilItsAdLeaves) {
    struct Case {
        AdType type;
        bl::AdNetwork::ShowOutcome outcome;
        std::string title, firstCountdown;
    };
    // The first countdown says 2 s because TestSettings sets Network.VideoSeconds to 2. Another
    // length there changes these texts.
    for (const auto& c : std::vector<Case>{
             {AdType::rewarded, bl::AdNetwork::ShowOutcome::Watch, "Rewarded video",
              "Reward in 2 s"},
             {AdType::rewarded, bl::AdNetwork::ShowOutcome::CloseEarly, "Rewarded video",
              "Reward in 2 s"},
             {AdType::rewarded, bl::AdNetwork::ShowOutcome::FailDisplay, "Rewarded video",
              "Reward in 2 s"},
             {AdType::interstitial, bl::AdNetwork::ShowOutcome::Watch, "Sponsored video",
              "Video ends in 2 s"},
         }) {
        SCOPED_TRACE(std::string(ToString(c.type)) + " " +
                     std::to_string(static_cast<int>(c.outcome)));
        AdsWorld ads(AdAdapterKind::Direct);
        ads.Fill(c.type);
        // Loading alone must not open the window; only the show call below may.
        ASSERT_EQ(Window(ads, "AdOverlay"), nullptr);
        if (c.type == AdType::rewarded) {
            ads.Network().ShowRewardedAd(c_rewarded_unit);
        } else {
            ads.Network().ShowInterstitial(c_interstitial_unit);
        }
        // Before any frame ran: the whole video is still ahead.
        ASSERT_NE(Window(ads, "AdOverlay"), nullptr);
        EXPECT_EQ(bl::test::FindText(ads.World, "AdTitle"), c.title);
        EXPECT_EQ(bl::test::FindText(ads.World, "AdCountdown"), c.firstCountdown);
        EXPECT_EQ(ProgressOf(ads), 0.0f);
        EXPECT_EQ(bl::test::FindText(ads.World, "AdNetworkName"), "Bloblands Local");
        // Outcome scripts the ending and then steps three frames, by which time the network must
        // have dropped the show and its window.
        ads.Outcome(c.outcome);
        EXPECT_FALSE(ads.Network().IsShowing());
        EXPECT_EQ(Window(ads, "AdOverlay"), nullptr);
    }
}

TEST(AdViews, TheVideoCountsDownAndFillsItsBarAsRealTimePasses) {
    AdsWorld ads(AdAdapterKind::Direct);
    ads.Fill(AdType::rewarded);
    ads.Network().ShowRewardedAd(c_rewarded_unit);
    // 1.2 s of a 2 s video gives a fill of 1.2 / 2 = 0.6. The 0.8 s left reads as "1 s", so the
    // countdown rounds up. The 0.05 tolerance equals 0.1 s of video and absorbs the frame steps.
    ads.World.StepSeconds(1.2);
    EXPECT_EQ(bl::test::FindText(ads.World, "AdCountdown"), "Reward in 1 s");
    EXPECT_NEAR(ProgressOf(ads), 0.6f, 0.05f);
    // The total is now 2.2 s, past the end of the video. The fill must stop at exactly 1 instead
    // of reaching 1.1, and the text changes from the countdown to the earned message.
    ads.World.StepSeconds(1.0);
    EXPECT_EQ(bl::test::FindText(ads.World, "AdCountdown"), "Reward earned!");
    EXPECT_EQ(ProgressOf(ads), 1.0f);
}

// The steps run in order on one world, so each row depends on the state the rows before it left.
// Moving or inserting a row changes what the later ones should expect.
TEST(AdViews, TheBannerIsBuiltOnItsFirstShowingThenFollowsTheNetwork) {
    enum class Act { Show, Hide, Top, Bottom, ShowOtherUnit };
    struct Step {
        Act act;
        bool built, shown;
        float anchorY;
    };
    AdsWorld ads(AdAdapterKind::Direct);
    ads.Fill(AdType::banner);
    bl::AdNetwork& network = ads.Network();
    int i = 0;
    // The first three acts must not build a window. The Top asked for before the banner exists
    // still holds when Show builds it, hence anchorY 1 in the fourth row. The seventh row moves
    // the strip while the window is hidden, and the last shows it there.
    for (const Step& s : std::vector<Step>{{Act::Hide, false, false, 0},
                                           {Act::ShowOtherUnit, false, false, 0},
                                           {Act::Top, false, false, 0},
                                           {Act::Show, true, true, 1},
                                           {Act::Bottom, true, true, 0},
                                           {Act::Hide, true, false, 0},
                                           {Act::Top, true, false, 1},
                                           {Act::Show, true, true, 1}}) {
        SCOPED_TRACE(i++);
        switch (s.act) {
            case Act::Show:
                network.ShowBanner(c_banner_unit);
                break;
            case Act::Hide:
                network.HideBanner(c_banner_unit);
                break;
            case Act::Top:
                network.UpdateBannerPosition(c_banner_unit, bl::BannerPosition::TopCenter);
                break;
            case Act::Bottom:
                network.UpdateBannerPosition(c_banner_unit, bl::BannerPosition::BottomCenter);
                break;
            // The rewarded unit's id is not the banner's, so the network must ignore this call and
            // build nothing.
            case Act::ShowOtherUnit:
                network.ShowBanner(c_rewarded_unit);
                break;
        }
        bl::GameObject* banner = Window(ads, "AdBanner");
        ASSERT_EQ(banner != nullptr, s.built);
        EXPECT_EQ(network.BannerVisible(), s.shown);
        // With no window there is no strip to measure, so the anchorY of 0 in the unbuilt rows is
        // only a filler and is not checked.
        if (!banner) {
            continue;
        }
        EXPECT_EQ(banner->ActiveSelf(), s.shown);
        bl::GameObject* strip = banner->FindChild("BannerStrip");
        ASSERT_NE(strip, nullptr);
        // The anchor is 1 when the strip sits at the top of the screen and 0 when it sits at the
        // bottom.
        EXPECT_EQ(bl::ui::EnsureRect(*strip).AnchorMin.y, s.anchorY);
    }
}

TEST(AdViews, TheDebuggerOpensOnceListsMaskedUnitsAndClosesWithItsButton) {
    AdsWorld ads(AdAdapterKind::Direct);
    bl::ui::CreateEventSystem(ads.Engine());
    ads.Fill(AdType::rewarded);
    // Asked twice in a row on purpose: the count below must find one window, not two.
    ads.Network().ShowMediationDebugger();
    ads.Network().ShowMediationDebugger();
    ads.World.Step();
    int windows = 0;
    for (auto* canvas : ads.Engine().FindObjectsOfType<bl::ui::Canvas>(true)) {
        // The comparison adds 1 for a matching canvas and 0 for any other. Hidden canvases are
        // counted too, so a second window could not escape by being inactive.
        windows += canvas->GetGameObject().Name == "AdMediationDebugger";
    }
    EXPECT_EQ(windows, 1);
    std::vector<std::string> lines;
    // Indexes without a line object are skipped, so the list holds just the lines that exist, in
    // index order. A debugger with more than 14 lines would need a higher bound here.
    for (int i = 0; i < 14; ++i) {
        if (ads.Engine().Find("DebuggerLine" + std::to_string(i))) {
            lines.push_back(bl::test::FindText(ads.World, "DebuggerLine" + std::to_string(i)));
        }
    }
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Mediation debugger");
    EXPECT_EQ(lines[1], "SDK: initialised");
    // Only the last four characters of the unit id may be readable: 00000000000000b2 becomes
    // ****00b2. The line is searched for rather than indexed, so the test does not fix its
    // position.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "rewarded ****00b2: ready"), lines.end());
    ASSERT_TRUE(bl::test::ClickButton(ads.World, "AdDebuggerClose"));
    ads.World.Step();
    EXPECT_FALSE(ads.Network().MediationDebuggerOpen());
    EXPECT_EQ(Window(ads, "AdMediationDebugger"), nullptr);
    // Asked again, it opens again.
    ads.Network().ShowMediationDebugger();
    EXPECT_TRUE(ads.Network().MediationDebuggerOpen());
    EXPECT_NE(Window(ads, "AdMediationDebugger"), nullptr);
}

// Opens all three windows together and checks that they exist first, so the nullptr checks at the
// end cannot pass merely because a window was never built.
TEST(AdViews, TheNetworkGoneTakesItsWindowsWithIt) {
    AdsWorld ads(AdAdapterKind::Direct);
    ads.Fill(AdType::rewarded);
    ads.Fill(AdType::banner);
    ads.Network().ShowBanner(c_banner_unit);
    ads.Network().ShowMediationDebugger();
    ads.Network().ShowRewardedAd(c_rewarded_unit);
    for (const char* name : {"AdOverlay", "AdBanner", "AdMediationDebugger"}) {
        ASSERT_NE(Window(ads, name), nullptr) << name;
    }
    // Only the network's own object is destroyed here. The windows must follow by themselves
    // within one frame.
    ads.Engine().Destroy(ads.Network().GetGameObject());
    ads.World.Step();
    for (const char* name : {"AdOverlay", "AdBanner", "AdMediationDebugger"}) {
        EXPECT_EQ(Window(ads, name), nullptr) << name;
    }
}
