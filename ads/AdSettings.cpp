/*
 * Turns the ads' JSON file into an AdsSettings and then turns those settings into live objects.
 * One table row per adapter ties together its kind, its name in the file, its SDK key and the
 * function that builds it, and the name lookups, the key check and CreateAds all go through that
 * table. Loading starts from the struct defaults and overwrites them field by field, so a failed
 * read still yields usable settings. CreateAds then configures the network, creates the clock,
 * builds the chosen adapter and puts the façade on the adapter's object.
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
#include "platform/base/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Device.h"
#include "platform/store/DataFile.h"

namespace {

// The two adapters the façade can drive: how the file names each, where its SDK key is read
// (without one the network refuses to start), and how it builds the façade's object "Ads" with
// the adapter on it (after the objects of its own).
struct AdapterEntry {
    AdAdapterKind kind;
    std::string_view name;
    std::string_view keyField;
    // Returns a reference into the settings passed in, so the result is valid only as long as they
    // are.
    const std::string& (*key)(const AdsSettings&);
    bl::GameObject& (*build)(bl::Engine& engine, const AdsSettings& settings);
};

// Uses two objects: the manager with its debug component on one, the adapter on the other. The
// adapter's object is the one returned, because the façade has to sit beside the adapter.
bl::GameObject& BuildPublisher(bl::Engine& engine, const AdsSettings& settings) {
    bl::GameObject& managerObject = engine.CreateObject("AdsManager");
    managerObject.AddComponent<AppLovinComp>().bShowDebug = settings.ShowDebug;
    // The cast to the settings base makes this assignment copy the settings alone; the rest of the
    // component's state is left as constructed.
    static_cast<AdsManagerSettings&>(managerObject.AddComponent<AdsManager>()) = settings.Publisher;
    bl::GameObject& ads = engine.CreateObject("Ads");
    ads.AddComponent<TarnwellSDKAdapter>()._settings = settings.Publisher.CustomSettings;
    return ads;
}

bl::GameObject& BuildDirect(bl::Engine& engine, const AdsSettings& settings) {
    bl::GameObject& ads = engine.CreateObject("Ads");
    static_cast<AppLovinAdapterSettings&>(ads.AddComponent<AppLovinAdapter>()) = settings.Direct;
    ads.AddComponent<AppLovinStarter>();
    return ads;
}

// The first row is also EntryOf's fallback, so the order matters. The lambdas spell out their
// return type because a deduced one would be a string by value, which does not fit the key
// pointer.
const AdapterEntry c_adapters[] = {
    {AdAdapterKind::Publisher, "tarnwell", "publisher.CustomSettings.SDKKey",
     [](const AdsSettings& s) -> const std::string& { return s.Publisher.CustomSettings.SDKKey; },
     BuildPublisher},
    {AdAdapterKind::Direct, "applovin", "network_adapter.c_sdk_key",
     [](const AdsSettings& s) -> const std::string& { return s.Direct.c_sdk_key; }, BuildDirect},
};

const AdapterEntry& EntryOf(AdAdapterKind kind) {
    for (const auto& entry : c_adapters) {
        if (entry.kind == kind) {
            return entry;
        }
    }
    return c_adapters[0];
}

// Without an SDK key the ad network refuses to start: say which field is missing, since the
// boot goes on without ads after a short wait.
void CheckSdkKey(const AdsSettings& s, const std::string& file, bl::Log& log) {
    // Looks only at the chosen adapter's key; an empty key for the other one is not reported.
    const AdapterEntry& entry = EntryOf(s.Adapter);
    if (entry.key(s).empty()) {
        log.Error(file + ": " + std::string(entry.keyField) +
                  ": missing or empty; the game runs with ads off");
    }
}

// Declared ahead so that Load can stand before the long reader; both unnamed namespace blocks are
// the same namespace, so this is the function defined below.
AdsSettings ReadAdsSettings(const std::filesystem::path& file, bl::Log& log);

}  // namespace

std::string_view AdapterName(AdAdapterKind kind) {
    return EntryOf(kind).name;
}

std::optional<AdAdapterKind> AdapterNamed(std::string_view name) {
    for (const auto& entry : c_adapters) {
        if (entry.name == name) {
            return entry.kind;
        }
    }
    return std::nullopt;
}

AdsSettings AdsSettings::Load(const std::filesystem::path& file, bl::Log& log) {
    AdsSettings s = ReadAdsSettings(file, log);
    // Runs after a failed read too, so the defaults get the same key check.
    CheckSdkKey(s, file.string(), log);
    return s;
}

namespace {

AdsSettings ReadAdsSettings(const std::filesystem::path& file, bl::Log& log) {
    AdsSettings s;
    auto f = bl::DataFile::Read(file, "ads.schema.json", log, file.string());
    if (!f.Checked()) {
        log.Error(file.string() + ": " + f.Error() + "; the ads run on their defaults");
        return s;
    }
    // The schema has checked every value that is left (the adapter's name among them); ids and
    // keys are never echoed.
    std::string adapter(AdapterName(s.Adapter));
    // Seeded with the default's name, so a file without this field maps back to the same kind:
    // Publisher gives "tarnwell", which gives Publisher again.
    f.Take("/facade/adapter", adapter);
    s.Adapter = AdapterNamed(adapter).value_or(s.Adapter);
    AdsWorkSettings& facade = s.Facade;
    f.Take("/facade/LateInit", facade.LateInit);
    f.Take("/facade/UseRewarded", facade.UseRewarded);
    f.Take("/facade/UseBanner", facade.UseBanner);
    f.Take("/facade/AllowCrossAd", facade.AllowCrossAd);
    f.Take("/facade/AllowRewadedLongLoad", facade.AllowRewadedLongLoad);

    AppLovinAdapterSettings& direct = s.Direct;
    f.Take("/network_adapter/c_sdk_key", direct.c_sdk_key);
    f.Take("/network_adapter/c_ad_interstitial_id", direct.c_ad_interstitial_id);
    f.Take("/network_adapter/c_ad_reward_id", direct.c_ad_reward_id);
    f.Take("/network_adapter/c_ad_banner_id", direct.c_ad_banner_id);

    AdsManagerSettings& publisher = s.Publisher;
    f.Take("/publisher/bInitializeOnStart", publisher.bInitializeOnStart);
    f.Take("/publisher/CooldownBetweenInterstitials", publisher.CooldownBetweenInterstitials);
    f.Take("/publisher/bUseTermsAndATT", publisher.bUseTermsAndATT);
    f.Take("/publisher/bCanShowBanner", publisher.bCanShowBanner);
    f.Take("/publisher/bIntersOn", publisher.bIntersOn);
    // Listed under the publisher in the file but kept beside its settings, since BuildPublisher
    // hands it to a different component than the manager.
    f.Take("/publisher/bShowDebug", s.ShowDebug);
    // Fetched with At instead of Take so the address can be tested before it is stored; a refused
    // one leaves the default in place.
    if (const auto* url = f.At("/publisher/ReachabilityUrl")) {
        // The schema sees the scheme and the host; the device's rule also refuses spaces and
        // control characters anywhere.
        if (bl::Device::IsOpenableUrl(url->get<std::string>())) {
            publisher.ReachabilityUrl = url->get<std::string>();
        } else {
            f.Bad("publisher.ReachabilityUrl", "must be an http or https address");
        }
    }
    MAXCustomSettings& m = publisher.CustomSettings;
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
    // The colour is read as text and stored only if it parses; otherwise the default background
    // stays.
    if (auto parsed = bl::Color::FromHex(colour)) {
        m.BannerBackground = *parsed;
    }

    bl::AdNetworkSettings& net = s.Network;
    f.Take("/local_network/fill_rate", net.FillRate);
    f.Take("/local_network/latency_min", net.LatencyMin);
    f.Take("/local_network/latency_max", net.LatencyMax);
    // Compares the final values, defaults included, so a file that sets only latency_min can
    // trigger it too. With a minimum of 3 and a maximum of 1, the maximum becomes 3.
    if (net.LatencyMax < net.LatencyMin) {
        f.Bad("local_network.latency_max", "must not be below latency_min", "latency_min used");
        net.LatencyMax = net.LatencyMin;
    }
    if (const auto* seed = f.At("/local_network/seed")) {
        // The number passes through a double, which holds whole numbers exactly up to 2^53.
        net.Seed = static_cast<std::uint64_t>(seed->get<double>());
    }
    f.Take("/local_network/video_seconds", net.VideoSeconds);
    f.Take("/local_network/revenue_min", net.RevenueMin);
    f.Take("/local_network/revenue_max", net.RevenueMax);
    f.Take("/local_network/networks", net.Networks);
    return s;
}

}  // namespace

AdsWork& CreateAds(bl::Engine& engine, const AdsSettings& settings, bool scripted) {
    // Works on a copy because the settings are const and Scripted comes from the caller, replacing
    // whatever the settings hold.
    bl::AdNetworkSettings network = settings.Network;
    network.Scripted = scripted;
    bl::AdNetwork::Get(engine).Configure(network);

    bl::GameObject& clock = engine.CreateObject("TimeSinceLastAds");
    clock.AddComponent<TimeSinceLastAds>();

    // The façade joins the object that already carries the adapter: its start routine looks the
    // adapter up there and gives up with an error if it finds none.
    auto& facade = EntryOf(settings.Adapter).build(engine, settings).AddComponent<AdsWork>();
    // The start routine reads LateInit first, so the switches have to be copied before it runs.
    static_cast<AdsWorkSettings&>(facade) = settings.Facade;
    return facade;
}
