// Ad view counters and their milestones, the two ad analytics sinks, and skin unlocks.

#include <gtest/gtest.h>

#include "analytics/AdAnalyticsHooks.h"
#include "analytics/AppMetricADSEvents.h"
#include "analytics/AppMetricSkinTrack.h"
#include "analytics/IntersitialEvent.h"
#include "analytics/RewardedEvent.h"
#include "analytics/TarnwellAnalyticsEventSender.h"
#include "model/Keys.h"
#include "platform/runtime/GameObject.h"
#include "skins/SkinArray.h"
#include "tests/analytics/AnalyticsFixture.h"

namespace analytics_test {
namespace {

using Names_ = std::vector<std::string>;

// The events and their counts that one view reports, with the counter stored at `stored`.
template <class Counter>
std::vector<std::pair<std::string, int>> OneView(int stored, bl::DateTime now,
                                                 bl::DateTime install) {
    // A new folder and world for each call, so the counters start from the values written below
    // and not from an earlier case.
    TempDir dir;
    AnalyticsWorld w(dir.Path(), now);
    Keys::InstallDate.Write(w.Engine(), install);
    // Both stored counts get the same value, so this helper serves either counter type.
    Keys::RewardedEventCount.Write(w.Engine(), stored);
    Keys::InterstitialEventCount.Write(w.Engine(), stored);
    // The counter is created after the keys are written, so it finds the prepared count and
    // install date.
    Counter(w.Engine()).ReportEvent();
    std::vector<std::pair<std::string, int>> out;
    for (const auto& r : w.AppMetrica()) {
        out.emplace_back(r.Name, r.Parameters["count"].get<int>());
    }
    return out;
}

TEST(AdCounters, RewardedViewsSendTheirMilestones) {
    using Sent = std::vector<std::pair<std::string, int>>;
    struct Case {
        int stored;
        bool installDay;
        Sent want;
    };
    // The milestone is tested on the count after the view, so a stored 1 gives count 2 and sends
    // RV2. On the install day RV2d0 follows it. Counts such as 3 and 22 send only the plain event.
    // At the largest int the count stays where it is instead of overflowing to a negative number.
    const std::vector<Case> cases{
        {0, false, {{"Rewarded_Video", 1}}},
        {1, false, {{"Rewarded_Video", 2}, {"RV2", 2}}},
        {1, true, {{"Rewarded_Video", 2}, {"RV2", 2}, {"RV2d0", 2}}},
        {2, true, {{"Rewarded_Video", 3}}},
        {3, false, {{"Rewarded_Video", 4}, {"RV4", 4}}},
        {19, false, {{"Rewarded_Video", 20}, {"RV20", 20}}},
        {21, true, {{"Rewarded_Video", 22}}},
        {std::numeric_limits<int>::max(),
         false,
         {{"Rewarded_Video", std::numeric_limits<int>::max()}}},
    };
    const bl::DateTime now = At(2026, 12, 5);
    for (const auto& c : cases) {
        // An hour since installing still counts as the install day; three days do not.
        bl::DateTime install = c.installDay ? now.AddSeconds(-3600) : now.AddSeconds(-3 * 86400);
        EXPECT_EQ(OneView<RewardedEvent>(c.stored, now, install), c.want) << c.stored;
    }
}

TEST(AdCounters, InterstitialViewsSendTheirMilestones) {
    using Sent = std::vector<std::pair<std::string, int>>;
    struct Case {
        int stored;
        bool installDay;
        Sent want;
    };
    // Here the install-day event goes out before the plain milestone, the reverse of the rewarded
    // order: a stored 9 gives IT10d0 and then IT10. Count 12 sends no milestone even on the
    // install day, and after 50 the count 55 sends none either.
    const std::vector<Case> cases{
        {9, true, {{"Interstitial_Video", 10}, {"IT10d0", 10}, {"IT10", 10}}},
        {9, false, {{"Interstitial_Video", 10}, {"IT10", 10}}},
        {3, true, {{"Interstitial_Video", 4}, {"IT4d0", 4}}},
        {11, true, {{"Interstitial_Video", 12}}},
        {49, false, {{"Interstitial_Video", 50}, {"IT50", 50}}},
        {54, false, {{"Interstitial_Video", 55}}},
    };
    const bl::DateTime now = At(2026, 12, 5);
    for (const auto& c : cases) {
        bl::DateTime install = c.installDay ? now.AddSeconds(-3600) : now.AddSeconds(-3 * 86400);
        EXPECT_EQ(OneView<IntersitialEvent>(c.stored, now, install), c.want) << c.stored;
    }
}

// Counter objects kept and made anew take turns: each counts from the stored count, so the
// count only climbs and every milestone goes out once. The publisher sink's finish reports
// add nothing (its videos are counted when the network hides them).
TEST(AdCounters, CountersTakingTurnsNeverCountBackAndSendEachMilestoneOnce) {
    TempDir dir;
    AnalyticsWorld w(dir.Path(), At(2026, 12, 5));
    auto& sink = w.Engine().CreateObject("Ads").AddComponent<TarnwellAnalyticsEventSender>();
    AdRevenue none(0, "USD");
    // This object lives through the whole test while its rival is made anew each turn. If it
    // remembered its own count, its second report would store 2 again and repeat the RV2
    // milestone.
    RewardedEvent kept(w.Engine());
    std::vector<int> stored;
    for (int i = 0; i < 2; ++i) {
        kept.ReportEvent();
        stored.push_back(Keys::RewardedEventCount.Read(w.Engine()));
        RewardedEvent(w.Engine()).ReportEvent();
        stored.push_back(Keys::RewardedEventCount.Read(w.Engine()));
        // The sink reports finished videos of both formats each turn. The stored rewarded counts
        // still climb by one per counter report, and the interstitial count stays 0.
        sink.VideoAdsWatch(AdType::rewarded, "reward_bonus", AdResult::watched, none);
        sink.VideoAdsWatch(AdType::interstitial, "reward_bonus", AdResult::watched, none);
    }
    EXPECT_EQ(stored, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(Keys::InterstitialEventCount.Read(w.Engine()), 0);
    // The test writes no install date, yet the d0 events are expected: these views count as made
    // on the install day.
    EXPECT_EQ(Names(w.AppMetrica()), (Names_{"Rewarded_Video", "Rewarded_Video", "RV2", "RV2d0",
                                             "Rewarded_Video", "Rewarded_Video", "RV4", "RV4d0"}));
}

TEST(AdSinks, DirectSinkReportsEveryStepWithItsPlacementAndRevenue) {
    TempDir dir;
    AnalyticsWorld w(dir.Path(), At(2026, 12, 5));
    auto& sink = w.Engine().CreateObject("Ads").AddComponent<AppMetricADSEvents>();
    // The device is offline for the first event only, which shows that "connection" is read when
    // each event is sent and not once at start-up.
    w.Engine().Services().Device().SetReachable(false);
    sink.VideoAdsAvailable(AdType::rewarded, "reward_bonus", AdResult::success);
    w.Engine().Services().Device().SetReachable(true);
    sink.VideoAdsStarted(AdType::rewarded, "reward_bonus", AdResult::start);
    sink.VideoAdsWatch(AdType::rewarded, "reward_bonus", AdResult::watched, AdRevenue(0, "USD"));
    // The amount is in millionths, so 12345 is sent as 0.012345. It is the only view here with
    // revenue, and so the only one followed by an ad_revenue record; a zero amount sends none.
    sink.VideoAdsWatch(AdType::interstitial, "end_stage", AdResult::watched,
                       AdRevenue(12345, "USD"));
    sink.VideoAdsWatch(AdType::banner, "banner", AdResult::watched, AdRevenue(0, "USD"));
    std::vector<std::string> lines;
    for (const auto& r : w.AppMetrica()) {
        // The parameters are compared as dumped text, which also fixes their order and number
        // format.
        lines.push_back(r.Type + " " + r.Name + " " + r.Parameters.dump());
    }
    // Only the watch event adds a suffix to the placement, _r for rewarded and _i for
    // interstitial. The available and started events keep the name as given, and so does the
    // banner.
    EXPECT_EQ(
        lines,
        (Names_{
            R"(event video_ads_available {"ad_type":"rewarded","placement":"reward_bonus","result":"success","connection":false})",
            R"(event video_ads_started {"ad_type":"rewarded","placement":"reward_bonus","result":"start","connection":true})",
            R"(event video_ads_watch {"ad_type":"rewarded","placement":"reward_bonus_r","result":"watched","connection":true})",
            R"(event video_ads_watch {"ad_type":"interstitial","placement":"end_stage_i","result":"watched","connection":true})",
            R"(ad_revenue ad_revenue {"amount":0.012345,"currency":"USD"})",
            R"(event video_ads_watch {"ad_type":"banner","placement":"banner","result":"watched","connection":true})",
        }));
}

TEST(AdSinks, TheAdsHooksAttachTheseSinksAndCountViews) {
    TempDir dir;
    AnalyticsWorld w(dir.Path(), At(2026, 12, 5));
    // The hooks have to be installed first: the AdAnalytics calls below take no engine and reach
    // the analytics through what is installed here.
    InstallAdAnalyticsHooks(w.Engine());
    auto& object = w.Engine().CreateObject("Ads");
    IAdAnalytic& direct = AdAnalytics::AttachDirectSink(object);
    // The pointer form of dynamic_cast gives null for a wrong type, so a mismatch is reported as a
    // failed expectation instead of an exception.
    EXPECT_NE(dynamic_cast<AppMetricADSEvents*>(&direct), nullptr);
    IAdAnalytic& publisher = AdAnalytics::AttachPublisherSink(object);
    EXPECT_NE(dynamic_cast<TarnwellAnalyticsEventSender*>(&publisher), nullptr);
    AdAnalytics::RewardedViewed();
    AdAnalytics::InterstitialViewed();
    // An impression goes to Firebase, so the AppMetrica list below holds just the two view
    // counters.
    AdAnalytics::Impression({"unit-1", "USD", "Bloblands Local", 0.02});
    EXPECT_EQ(Names(w.AppMetrica()), (Names_{"Rewarded_Video", "Interstitial_Video"}));
    auto firebase = w.Firebase();
    // Asserted because calling back() on an empty list is undefined. Only the last record is
    // examined, so earlier Firebase events do not matter.
    ASSERT_FALSE(firebase.empty());
    EXPECT_EQ(firebase.back().Name, "ad_impression");
    EXPECT_EQ(
        firebase.back().Parameters.dump(),
        R"({"adUnitIdentifier":"unit-1","currency":"USD","networkName":"Bloblands Local","value":0.02})");
}

TEST(SkinEvents, EachNewlyUnlockedSkinIsReportedWithItsKind) {
    struct Case {
        SkinType type;
        std::string want;
    };
    for (
        const auto& c : std::vector<Case>{
            {SkinType::hat,
             R"({"skin_type":"hat","skin_name":"new_hat","skin_rarity":"common","unlock_type":"random_currency"})"},
            {SkinType::face,
             R"({"skin_type":"face","skin_name":"new_face","skin_rarity":"common","unlock_type":"random_currency"})"},
            {SkinType::flag,
             R"({"skin_type":"flag","skin_name":"new_flag","skin_rarity":"common","unlock_type":"random_currency"})"}}) {
        // Each kind of skin gets its own world, which is why exactly one record can be required
        // below.
        TempDir dir;
        AnalyticsWorld w(dir.Path(), At(2026, 12, 5));
        w.Engine().CreateObject("Track").AddComponent<AppMetricSkinTrack>().UnlockNewSkin(c.type);
        auto records = w.AppMetrica();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].Name, "skin_unlock");
        EXPECT_EQ(records[0].Parameters.dump(), c.want);
    }
}

TEST(SkinEvents, TheCatalogueReportsUnlocksOfSkinsItHasOnly) {
    TempDir dir;
    AnalyticsWorld w(dir.Path(), At(2026, 12, 5));
    w.Engine().CreateObject("Skins").AddComponent<SkinArray>();
    // Index 1 is unlocked next, so the catalogue needs at least two hats for it to exist.
    ASSERT_GT(SkinArray::AllHats().size(), 1u);
    SkinArray::AddUnlocked(w.Engine(), SkinType::hat, 1);
    // This index lies beyond the catalogue. The single record required below shows that it is
    // ignored without sending an event, while the unlock before it is reported.
    SkinArray::AddUnlocked(w.Engine(), SkinType::hat, 100000);
    auto records = w.AppMetrica();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].Parameters["skin_type"], "hat");
}

}  // namespace
}  // namespace analytics_test
