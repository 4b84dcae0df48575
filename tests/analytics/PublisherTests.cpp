// The publisher's analytics manager: ad events from the ad manager, load latencies and revenue
// from the ad network, display errors, and the attribution service's start without its key.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "ads/publisher/AdsManager.h"
#include "analytics/AdAnalyticsHooks.h"
#include "analytics/AnalyticsManager.h"
#include "analytics/AppMetricaComp.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/runtime/GameObject.h"
#include "tests/analytics/AnalyticsFixture.h"

namespace analytics_test {
namespace {

using Lines = std::vector<std::string>;

// Turns each record into one text of type, name and JSON parameters, so a test compares a whole
// log in one expectation and a failure prints it readably. The order of the JSON members is part
// of the text, so reordering an event's parameters breaks the comparisons as surely as changing a
// value.
Lines Dump(const std::vector<bl::AnalyticsRecord>& records) {
    Lines out;
    for (const auto& r : records) {
        out.push_back(r.Type + " " + r.Name + " " + r.Parameters.dump());
    }
    return out;
}

// The cases sit on both sides of the edges, because a label does not show where its range ends:
// 5999 ms still counts as "1-5" and 6000 ms opens "5-10", while 30000 ms opens "30-40" at the very
// number it names. A negative latency falls into the lowest range, and exactly 180 seconds already
// counts as ">180".
TEST(Publisher, LatenciesFallIntoTheirRanges) {
    struct Case {
        long long millis;
        std::string want;
    };
    for (const auto& c : std::vector<Case>{{-5, "<1"},
                                           {999, "<1"},
                                           {1000, "1-5"},
                                           {5999, "1-5"},
                                           {6000, "5-10"},
                                           {14999, "10-15"},
                                           {29999, "25-30"},
                                           {30000, "30-40"},
                                           {59999, "50-60"},
                                           {89999, "60-90"},
                                           {119999, "90-120"},
                                           {179999, "120-180"},
                                           {180000, ">180"}}) {
        EXPECT_EQ(LatencyRange(c.millis), c.want) << c.millis;
    }
}

// Whichever of the two managers is made first (the game makes the analytics one first), each
// ad event reaches AppMetrica once.
TEST(Publisher, AVideoShownThroughTheAdManagerIsReportedAvailableStartedWatched) {
    for (const bool adsFirst : {true, false}) {
        SCOPED_TRACE(adsFirst ? "ad manager first" : "analytics manager first");
        TempDir dir;
        AnalyticsWorld::Options bare;
        // The fixture makes no analytics manager here, so that the test can choose which of the
        // two comes first.
        bare.WithManager = false;
        AnalyticsWorld w(dir.Path(), At(2026, 12, 5), bare);
        // Installed before either manager exists, so the hooks are in place for both orders of
        // creation.
        InstallAdAnalyticsHooks(w.Engine());
        auto makeAds = [&w]() -> AdsManager& {
            auto& made = w.Engine().CreateObject("AdsManager").AddComponent<AdsManager>();
            // Cleared before the first step, while the new component has not yet run a frame. The
            // test raises the ad events by hand and needs no real initialization.
            made.bInitializeOnStart = false;
            w.World().Step(1);
            return made;
        };
        // In the second round this stays null until the analytics manager has lived through a
        // frame, so that manager must also pick up an ad manager that appears after it.
        AdsManager* ads = adsFirst ? &makeAds() : nullptr;
        AnalyticsManager::Create(w.Engine());
        w.World().Step(1);
        if (!ads) {
            ads = &makeAds();
        }
        AdInfo info{"reward_bonus", EAdType::REWARDED, true, "available"};
        ads->OnAdAvailable.Invoke(info);
        ads->OnAdStarted.Invoke(info);
        // Only the shown event carries "watched". The two earlier ones must report the
        // availability they were raised with, which is why the same info is changed between the
        // calls.
        info.Availability = "watched";
        ads->OnAdShown.Invoke(info);
        // Default-made network and error objects are not the same as absent ones: here the error
        // code reads "Unspecified", while the null pointers of the next test give "NULL". The
        // placement comes from the ad's own info, not from the network's.
        ads->OnAdDisplayError.Invoke(bl::AdNetworkInfo{}, bl::AdNetworkError{},
                                     AdInfo{"end_stage", EAdType::INTER, false, "available"});
        // Comparing the full list also proves the count: a manager subscribed twice would add a
        // second line for an event, and one that missed the other's creation would leave lines
        // out.
        EXPECT_EQ(
            Dump(w.AppMetrica()),
            (Lines{
                R"(event video_ads_available {"ad_type":"rewarded","placement":"reward_bonus","connection":true,"result":"available"})",
                R"(event video_ads_started {"ad_type":"rewarded","placement":"reward_bonus","connection":true,"result":"available"})",
                R"(event video_ads_watch {"ad_type":"rewarded","placement":"reward_bonus","connection":true,"result":"watched"})",
                R"(event ad_display_error {"network":"unknown","error_message":"NULL","error_code":"Unspecified","ad_load_failure_info":"NULL","placement":"end_stage"})",
            }));
    }
}

TEST(Publisher, ADisplayErrorWithoutInformationReportsNull) {
    TempDir dir;
    AnalyticsWorld w(dir.Path(), At(2026, 12, 5));
    // Both pointers may be null. The event is still sent with all its parameters, the network as
    // "unknown" and the error texts as "NULL", and the placement survives because it is passed
    // separately.
    AnalyticsManager::Instance(w.Engine())
        .OnAdError(nullptr, nullptr, {"shop", AdType::banner, true, "available"});
    // The unit and the waterfall name given here do not appear in the expected event; of the
    // network's data it carries the name alone.
    AnalyticsNetworkAdInfo network{"Bloblands Local", "unit", 0, 0, "default"};
    AnalyticsAdError error{"no fill", "NoFill", "waterfall empty"};
    AnalyticsManager::Instance(w.Engine())
        .OnAdError(&network, &error, {"shop", AdType::banner, true, "available"});
    EXPECT_EQ(
        Dump(w.AppMetrica()),
        (Lines{
            R"(event ad_display_error {"network":"unknown","error_message":"NULL","error_code":"NULL","ad_load_failure_info":"NULL","placement":"shop"})",
            R"(event ad_display_error {"network":"Bloblands Local","error_message":"no fill","error_code":"NoFill","ad_load_failure_info":"waterfall empty","placement":"shop"})",
        }));
}

TEST(Publisher, LoadsAndPaidImpressionsFromTheAdNetworkAreReported) {
    TempDir dir;
    AnalyticsWorld w(dir.Path(), At(2026, 12, 5));
    bl::AdNetwork& network = bl::AdNetwork::Get(w.Engine());
    bl::AdNetworkInfo info;
    info.AdUnitIdentifier = "unit-r";
    info.NetworkName = "Bloblands Local";
    // One millisecond below the edge between two ranges, with the failure below set right on it.
    // The pair shows that loads and failures go through the same ranges: "1-5" here, "5-10" there.
    info.LatencyMillis = 5999;
    info.Revenue = 0.0125;
    network.Rewarded.Loaded.Invoke("unit-r", info);
    bl::AdNetworkError failure;
    failure.LatencyMillis = 6000;
    network.Interstitial.LoadFailed.Invoke("unit-i", failure);
    network.Rewarded.RevenuePaid.Invoke("unit-r", info);
    // The same impression data with nothing paid. It must add no line to either service's log, so
    // the revenue report depends on the amount and not on the event alone.
    info.Revenue = 0;
    network.Banner.RevenuePaid.Invoke("unit-b", info);
    EXPECT_EQ(
        Dump(w.AppMetrica()),
        (Lines{
            R"(event on_ad_loaded {"latency":"1-5","waterfall_name":"default","ad_type":"rewarded"})",
            R"(event on_ad_load_fail {"latency":"5-10","waterfall_name":"default","ad_type":"interstitial"})",
            R"(ad_revenue ad_revenue {"amount":0.0125,"currency":"USD"})",
        }))
        << "no revenue report for an impression that paid nothing";
    Lines flyer = Dump(w.AppsFlyer());
    // Stops the test before the indexing below could read past the end of a shorter list. The size
    // also counts the records whose text is not compared here.
    ASSERT_EQ(flyer.size(), 4u);
    EXPECT_EQ(flyer[0], R"(start start {"debug":false})");
    EXPECT_EQ(
        flyer[2],
        R"(ad_revenue ad_revenue {"monetization_network":"Bloblands Local","mediation_network":"AppLovin","revenue":0.0125,"currency":"USD","custom_AdUnitIdentifier":"unit-r","custom_NetworkName":"Bloblands Local"})");
}

TEST(Publisher, AManagerWithoutItsComponentsOrASecondManagerIsReported) {
    TempDir dir;
    AnalyticsWorld::Options bare;
    bare.WithManager = false;
    AnalyticsWorld w(dir.Path(), At(2026, 12, 5), bare);
    // Asking for the manager before it was created still yields a usable one, but logs the mistake
    // and the two service components it lacks.
    AnalyticsManager& first = AnalyticsManager::Instance(w.Engine());
    EXPECT_EQ(w.World().Logged().Count("AnalyticsManager wasn't created yet!"), 1);
    EXPECT_EQ(w.World().Logged().Count("[Tarnwell] AppMetrica is NOT INITIALIZED!"), 1);
    EXPECT_EQ(w.World().Logged().Count("[Tarnwell] AppsFlyer is NOT INITIALIZED!"), 1);
    // Without its component the event is dropped with a log line. It neither crashes nor reaches
    // the log file, which the empty record list confirms.
    AnalyticsManager::CustomEvent(w.Engine(), "rate_us", {}, true);
    EXPECT_EQ(w.World().Logged().Count("[Tarnwell] AppMetrica was not initialized!"), 1);
    EXPECT_TRUE(w.AppMetrica().empty());

    // A second creation is refused in favour of the first manager. The addresses are compared
    // after a frame, so that anything the refused one leaves for the next step has happened by
    // then.
    AnalyticsManager::Create(w.Engine());
    EXPECT_EQ(w.World().Logged().Count("Already have Analytics on scene!"), 1);
    w.World().Step(1);
    EXPECT_EQ(&AnalyticsManager::Instance(w.Engine()), &first);
}

// Reads in binary mode, so the searched bytes are exactly those on disk. A file that cannot be
// opened gives an empty text.
std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(Publisher, TheServiceKeysAreNeverWrittenAnywhere) {
    TempDir dir;
    // Declared outside the block because the keys are searched for again once the world, and the
    // settings they are copied from, are gone.
    std::vector<std::string> secrets;
    {
        AnalyticsWorld w(dir.Path(), At(2026, 12, 5));
        const auto& settings = w.Clients().Settings();
        secrets = {settings.AppsFlyer.DevKey, settings.AppsFlyer.AppIdIos,
                   settings.AppMetrica.ApiKey, settings.Firebase.ApiKey};
        for (const auto& s : secrets) {
            // An empty text is found at the start of every string, so a missing key would make
            // each search below fail for the wrong reason. The assertion names the real cause
            // instead.
            ASSERT_FALSE(s.empty()) << "data/analytics.json holds every key";
        }
        // A paid impression makes the services report something, so that the searches cover a
        // session with events and not just its start.
        bl::AdNetworkInfo info;
        info.Revenue = 0.5;
        bl::AdNetwork::Get(w.Engine()).Rewarded.RevenuePaid.Invoke("unit", info);
        for (const auto& line : w.World().Logged().Lines()) {
            for (const auto& s : secrets) {
                EXPECT_EQ(line.text.find(s), std::string::npos) << line.text;
            }
        }
    }
    // The files are read after the world has ended, when nothing is still waiting to be written.
    // The count keeps the test from passing on an empty folder, where the loop would check
    // nothing.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        ++files;
        std::string text = Slurp(entry.path());
        for (const auto& s : secrets) {
            EXPECT_EQ(text.find(s), std::string::npos) << entry.path();
        }
    }
    EXPECT_GE(files, 2);
}

TEST(Publisher, WithoutTheDeveloperKeyAttributionDoesNotStart) {
    TempDir dir;
    // Kept apart from the data folder: the settings are read from here, the logs go to the other
    // one. The stream below is a temporary, so the file is complete before the world reads it.
    TempDir content;
    { std::ofstream(content.Path() / "analytics.json") << R"({"appsflyer": {"dev_key": 7}})"; }
    AnalyticsWorld::Options o;
    o.ContentDir = content.Path();
    AnalyticsWorld w(dir.Path(), At(2026, 12, 5), o);
    // The two messages form a chain: the number 7 is rejected as a key, the default stays, and
    // with that default the attribution service finds no key to start with.
    EXPECT_EQ(
        w.World().Logged().Count("analytics.json: appsflyer.dev_key: must be a text; default kept"),
        1);
    EXPECT_EQ(w.World().Logged().Count("AppsFlyer: no developer key"), 1);
    EXPECT_FALSE(w.Clients().AppsFlyer().IsStarted());
    // Not even the start record is written, which is the first line of this log in a session with
    // a key.
    EXPECT_TRUE(w.AppsFlyer().empty());
}

}  // namespace
}  // namespace analytics_test
