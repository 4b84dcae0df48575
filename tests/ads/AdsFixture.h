/*
 * Builds a headless world with the ad façade running on test settings and keeps what the tests
 * observe. The AdsWorld constructor hooks a recording sink into the analytics layer first, then
 * creates the façade and runs three frames. A test makes a request, has the network fill or fail a
 * format, and scripts how the show ends; those network helpers also step the world, so the effects
 * have arrived when they return. Callbacks land in Steps and analytics reports in Reports, which
 * both belong to the world, so requests and sinks must not be used after it is gone.
 */
#pragma once
// A headless world with the ad objects built from test settings on the scripted local network,
// a recording analytics sink, and requests whose callbacks write into one list of steps.

#include <memory>
#include <string>
#include <vector>

#include "ads/AdAnalytics.h"
#include "ads/AdSettings.h"
#include "ads/AdsWork.h"
#include "ads/TimeSinceLastAds.h"
#include "ads/publisher/AdsManager.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/services/Services.h"
#include "tests/fixtures/HeadlessWorld.h"

namespace adtest {

// Every report the ad layer makes, one text each: "watch rewarded reward_bonus watched 0.000000".
class RecordingSink : public bl::Component, public IAdAnalytic {
public:
    // Must point at a live vector before the first report, because Add dereferences it unchecked.
    std::vector<std::string>* Out = nullptr;
    bool ConnectionStatus() override { return true; }
    void VideoAdsAvailable(AdType t, const std::string& p, AdResult r) override {
        Add("available", t, p, r);
    }
    void VideoAdsStarted(AdType t, const std::string& p, AdResult r) override {
        Add("started", t, p, r);
    }
    void VideoAdsWatch(AdType t, const std::string& p, AdResult r, const AdRevenue& v) override {
        Add("watch", t, p, r, " " + v.Revenue());
    }

private:
    void Add(const char* what, AdType t, const std::string& p, AdResult r, std::string extra = {}) {
        Out->push_back(std::string(what) + " " + std::string(ToString(t)) + " " + p + " " +
                       std::string(ToString(r)) + extra);
    }
};

inline AdsSettings TestSettings(AdAdapterKind kind) {
    AdsSettings s;
    s.Adapter = kind;
    s.Direct.c_sdk_key = "test-sdk-key";
    s.Direct.c_ad_interstitial_id = "00000000000000a1";
    s.Direct.c_ad_reward_id = "00000000000000b2";
    s.Direct.c_ad_banner_id = "00000000000000c3";
    s.Publisher.CustomSettings.SDKKey = "test-sdk-key";
    s.Publisher.CustomSettings.InterstitialID = "00000000000000d4";
    s.Publisher.CustomSettings.RewardedID = "00000000000000e5";
    s.Publisher.CustomSettings.BannerID = "00000000000000f6";
    s.Network.VideoSeconds = 2;
    return s;
}

class AdsWorld {
public:
    // The settings argument counts only when useKind is true, and kind is then ignored; with the
    // default false, settings is dropped in favour of TestSettings(kind).
    explicit AdsWorld(AdAdapterKind kind, AdsSettings settings = {}, bool useKind = false)
        : _settings(useKind ? settings : TestSettings(kind)) {
        auto attach = [this](bl::GameObject& o) -> IAdAnalytic& {
            auto& sink = o.AddComponent<RecordingSink>();
            sink.Out = &Reports;
            return sink;
        };
        // The hooks are shared by the whole process, so the newest AdsWorld takes them over. They
        // are set before CreateAds so that sinks attached during start-up already write to this
        // world's Reports.
        AdAnalytics::AttachAppMetricADSEvents = attach;
        AdAnalytics::AttachTarnwellAnalyticsEventSender = attach;
        AdAnalytics::ReportRewardedEvent = [this] { ++RewardedViews; };
        AdAnalytics::ReportIntersitialEvent = [this] { ++InterstitialViews; };
        Facade = &CreateAds(World.GetEngine(), _settings, true);
        World.Step(3);
    }

    bl::Engine& Engine() { return World.GetEngine(); }
    bl::AdNetwork& Network() { return bl::AdNetwork::Get(World.GetEngine()); }
    AdsManager* Manager() { return AdsManager::Current(); }

    void Fill(bl::AdType f) {
        Network().Fill(f);
        World.Step(2);
    }
    void Fail(bl::AdType f) {
        Network().Fail(f);
        World.Step(2);
    }
    // Meant for a show that is already up: the outcome is scripted first and then takes effect
    // within the three frames. A failure to display has to be scripted before the show instead.
    void Outcome(bl::AdNetwork::ShowOutcome o) {
        Network().Script(o);
        World.Step(3);
    }

    // A request whose callbacks append "display", "reward", "not_waited", "close" to Steps.
    AdRequestPtr Request(const std::string& placement) {
        auto request = MakeAdRequest(placement);
        request->OnDisplay += [this] { Steps.push_back("display"); };
        request->OnReward += [this] { Steps.push_back("reward"); };
        request->OnNotWaited += [this] { Steps.push_back("not_waited"); };
        request->OnClose += [this] { Steps.push_back("close"); };
        return request;
    }

    bl::test::HeadlessWorld World;
    AdsWork* Facade = nullptr;
    std::vector<std::string> Steps;
    std::vector<std::string> Reports;
    int RewardedViews = 0, InterstitialViews = 0;

private:
    AdsSettings _settings;
};

}  // namespace adtest
