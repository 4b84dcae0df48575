/*
 * Turns the ads' data file into an AdsSettings and then into live objects. Load reads the fields
 * over the struct's defaults and checks the SDK key of the chosen adapter; it reports problems to
 * the log and still returns usable settings. CreateAds configures the ad network first, then
 * builds the clock, the publisher's manager if that adapter is chosen, and last the façade beside
 * its adapter. The objects get their values by plain field assignment, so these must be in place
 * before their Start reads them.
 */
#include "ads/AdSettings.h"

#include <cstdint>
#include <string>

#include "ads/AdsWork.h"
#include "ads/TimeSinceLastAds.h"
#include "ads/direct/AppLovinAdapter.h"
#include "ads/direct/AppLovinStarter.h"
#include "ads/publisher/AdsManager.h"
#include "ads/publisher/AppLovinComp.h"
#include "ads/publisher/TarnwellSDKAdapter.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/Log.h"
#include "platform/store/DataFile.h"

namespace {

// Without an SDK key the ad network refuses to start: say which field is missing, since the
// boot goes on without ads after a short wait.
void CheckSdkKey(const AdsSettings& s, const std::string& file, bl::Log& log) {
    // Only the chosen adapter's key is checked, so a publisher setup may leave the direct key
    // empty without a message. The settings themselves are not changed, and the message names the
    // field, not its value.
    if (s.Adapter == AdAdapterKind::Publisher && s.Custom.SDKKey.empty()) {
        log.Error(file + ": publisher.CustomSettings.SDKKey: missing or empty; the game runs " +
                  "with ads off");
    } else if (s.Adapter == AdAdapterKind::Direct && s.SdkKey.empty()) {
        log.Error(file + ": network_adapter.c_sdk_key: missing or empty; the game runs " +
                  "with ads off");
    }
}

AdsSettings ReadAdsSettings(const std::filesystem::path& file, bl::Log& log);

}  // namespace

AdsSettings AdsSettings::Load(const std::filesystem::path& file, bl::Log& log) {
    AdsSettings s = ReadAdsSettings(file, log);
    // Runs even when the file could not be read, so the key check then applies to the defaults.
    CheckSdkKey(s, file.string(), log);
    return s;
}

namespace {

AdsSettings ReadAdsSettings(const std::filesystem::path& file, bl::Log& log) {
    AdsSettings s;
    auto f = bl::DataFile::Read(file, "ads.schema.json", log, file.string());
    // An unreadable or rejected file ends the read here, before any field is taken, so the result
    // is all defaults and not a mix.
    if (!f.Checked()) {
        log.Error(file.string() + ": " + f.Error() + "; the ads run on their defaults");
        return s;
    }
    // The schema has checked every value that is left; ids and keys are never echoed.
    std::string adapter = "tarnwell";
    // The publisher adapter is both the struct's default and the name assumed here; only
    // "applovin" switches to the direct one.
    f.Take("/facade/adapter", adapter);
    if (adapter == "applovin") {
        s.Adapter = AdAdapterKind::Direct;
    }
    f.Take("/facade/LateInit", s.LateInit);
    f.Take("/facade/UseRewarded", s.UseRewarded);
    f.Take("/facade/UseBanner", s.UseBanner);
    f.Take("/facade/AllowCrossAd", s.AllowCrossAd);
    f.Take("/facade/AllowRewadedLongLoad", s.AllowRewadedLongLoad);

    f.Take("/network_adapter/c_sdk_key", s.SdkKey);
    f.Take("/network_adapter/c_ad_interstitial_id", s.InterstitialId);
    f.Take("/network_adapter/c_ad_reward_id", s.RewardId);
    f.Take("/network_adapter/c_ad_banner_id", s.BannerId);

    f.Take("/publisher/bInitializeOnStart", s.InitializeOnStart);
    f.Take("/publisher/CooldownBetweenInterstitials", s.CooldownBetweenInterstitials);
    f.Take("/publisher/bUseTermsAndATT", s.UseTermsAndATT);
    f.Take("/publisher/bCanShowBanner", s.CanShowBanner);
    f.Take("/publisher/bIntersOn", s.IntersOn);
    f.Take("/publisher/bShowDebug", s.ShowDebug);
    // Read through At and not Take because the address has to pass a second check before it
    // replaces the default. A refused address is reported and the default stays.
    if (const auto* url = f.At("/publisher/ReachabilityUrl")) {
        // The schema sees the scheme and the host; the device's rule also refuses spaces and
        // control characters anywhere.
        if (bl::Device::IsOpenableUrl(url->get<std::string>())) {
            s.ReachabilityUrl = url->get<std::string>();
        } else {
            f.Bad("publisher.ReachabilityUrl", "must be an http or https address");
        }
    }
    MAXCustomSettings& m = s.Custom;
    const std::string custom = "/publisher/CustomSettings/";
    f.Take(custom + "bUseRewardeds", m.bUseRewardeds);
    f.Take(custom + "bUseInters", m.bUseInters);
    f.Take(custom + "bUseBanners", m.bUseBanners);
    f.Take(custom + "bShowMediationDebugger", m.bShowMediationDebugger);
    f.Take(custom + "SDKKey", m.SDKKey);
    f.Take(custom + "BannerID", m.BannerID);
    f.Take(custom + "InterstitialID", m.InterstitialID);
    f.Take(custom + "RewardedID", m.RewardedID);
    f.Take(custom + "BannerID_IOS", m.BannerID_IOS);
    f.Take(custom + "InterstitialID_IOS", m.InterstitialID_IOS);
    f.Take(custom + "RewardedID_IOS", m.RewardedID_IOS);
    std::string colour;
    f.Take(custom + "BannerBackground", colour);
    // If the text does not parse as a colour, the default background is kept.
    if (auto parsed = bl::Color::FromHex(colour)) {
        m.BannerBackground = *parsed;
    }

    bl::AdNetworkSettings& net = s.Network;
    f.Take("/local_network/fill_rate", net.FillRate);
    f.Take("/local_network/latency_min", net.LatencyMin);
    f.Take("/local_network/latency_max", net.LatencyMax);
    // Compared after both fields are read, so a minimum set alone is also checked against the
    // default maximum. With a minimum of 2 and a maximum of 1, the maximum becomes 2 and the
    // latency is a fixed 2.
    if (net.LatencyMax < net.LatencyMin) {
        f.Bad("local_network.latency_max", "must not be below latency_min", "latency_min used");
        net.LatencyMax = net.LatencyMin;
    }
    // Without a seed in the file the network's default seed stays. The number passes through a
    // double, which holds whole numbers exactly up to 2^53, and the cast drops a fraction.
    if (const auto* seed = f.At("/local_network/seed")) {
        net.Seed = static_cast<std::uint64_t>(seed->get<double>());
    }
    f.Take("/local_network/video_seconds", net.VideoSeconds);
    f.Take("/local_network/revenue_min", net.RevenueMin);
    f.Take("/local_network/revenue_max", net.RevenueMax);
    f.Take("/local_network/networks", net.Networks);
    return s;
}

}  // namespace

// The returned façade belongs to its engine object, not to the caller. AdsWork::Start destroys the
// object of a second façade while another is the manager, so a reference from a repeated call can
// go stale once that façade starts.
AdsWork& CreateAds(bl::Engine& engine, const AdsSettings& settings, bool scripted) {
    bl::AdNetworkSettings network = settings.Network;
    // Set on a copy because the settings are const; the argument replaces whatever Scripted value
    // they carried.
    network.Scripted = scripted;
    bl::AdNetwork::Get(engine).Configure(network);

    // The clock has its own object because a duplicate clock destroys the whole object it sits on,
    // which must not take other components with it.
    bl::GameObject& clock = engine.CreateObject("TimeSinceLastAds");
    clock.AddComponent<TimeSinceLastAds>();

    if (settings.Adapter == AdAdapterKind::Publisher) {
        // The manager lives on its own object, apart from the façade, and is created before the
        // adapter.
        bl::GameObject& managerObject = engine.CreateObject("AdsManager");
        auto& comp = managerObject.AddComponent<AppLovinComp>();
        comp.bShowDebug = settings.ShowDebug;
        auto& manager = managerObject.AddComponent<AdsManager>();
        manager.bInitializeOnStart = settings.InitializeOnStart;
        manager.CustomSettings = settings.Custom;
        manager.CooldownBetweenInterstitials = settings.CooldownBetweenInterstitials;
        manager.bUseTermsAndATT = settings.UseTermsAndATT;
        manager.bCanShowBanner = settings.CanShowBanner;
        manager.bIntersOn = settings.IntersOn;
        manager.ReachabilityUrl = settings.ReachabilityUrl;
    }

    bl::GameObject& object = engine.CreateObject("Ads");
    // The adapter must share the façade's object: AdsWork looks for an IAdAdapter there and stops
    // with an error if it finds none. One adapter is added, so that lookup has a single answer.
    if (settings.Adapter == AdAdapterKind::Publisher) {
        // The adapter receives the same custom settings as the manager, so a later change to one
        // has to be made to the other too.
        object.AddComponent<TarnwellSDKAdapter>()._settings = settings.Custom;
    } else {
        auto& adapter = object.AddComponent<AppLovinAdapter>();
        adapter.c_sdk_key = settings.SdkKey;
        adapter.c_ad_interstitial_id = settings.InterstitialId;
        adapter.c_ad_reward_id = settings.RewardId;
        adapter.c_ad_banner_id = settings.BannerId;
        object.AddComponent<AppLovinStarter>();
    }
    auto& facade = object.AddComponent<AdsWork>();
    // LateInit is the first switch the façade's start routine reads, since it decides whether to
    // wait before registering as manager.
    facade.LateInit = settings.LateInit;
    facade.UseRewarded = settings.UseRewarded;
    facade.UseBanner = settings.UseBanner;
    facade.AllowCrossAd = settings.AllowCrossAd;
    facade.AllowRewadedLongLoad = settings.AllowRewadedLongLoad;
    return facade;
}
