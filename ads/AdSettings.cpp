#include "ads/AdSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "ads/AdTiming.h"
#include "ads/AdsWork.h"
#include "ads/applovin/AppLovinAdapter.h"
#include "ads/tarnwell/AdsManager.h"
#include "ads/tarnwell/TarnwellSDKAdapter.h"
#include "platform/runtime/Engine.h"
#include "platform/services/Device.h"
#include "platform/services/JsonText.h"
#include "platform/services/Log.h"

namespace {

using nlohmann::json;

struct Reader {
    std::string file;
    bl::Log& log;

    void Bad(const std::string& path, const std::string& problem) const {
        log.Error(file + ": " + path + ": " + problem + "; the default is kept");
    }
    const json* At(const json& parent, const char* key) const {
        return parent.is_object() && parent.contains(key) ? &parent.at(key) : nullptr;
    }
    void Bool(const json& parent, const char* key, const std::string& path, bool& out) const {
        if (const json* v = At(parent, key)) {
            v->is_boolean() ? void(out = v->get<bool>())
                            : Bad(path + "." + key, "not true or false");
        }
    }
    void Text(const json& parent, const char* key, const std::string& path,
              std::string& out) const {
        if (const json* v = At(parent, key)) {
            v->is_string() ? void(out = v->get<std::string>())
                           : Bad(path + "." + key, "not a text");
        }
    }
    // A text of `digits` lower-case hexadecimal digits (an ad unit id); the value is not echoed.
    void Unit(const json& parent, const char* key, const std::string& path,
              std::string& out) const {
        std::string value = out;
        Text(parent, key, path, value);
        bool ok =
            value.size() == 16 && value.find_first_not_of("0123456789abcdef") == std::string::npos;
        if (!value.empty() && !ok) {
            Bad(path + "." + key, "not 16 lower-case hexadecimal digits");
            return;
        }
        out = value;
    }
    // An http or https address; anything else is reported and the default kept.
    void Url(const json& parent, const char* key, const std::string& path, std::string& out) const {
        std::string value = out;
        Text(parent, key, path, value);
        if (!bl::Device::IsOpenableUrl(value)) {
            Bad(path + "." + key, "not an http or https address");
            return;
        }
        out = value;
    }
    void Number(const json& parent, const char* key, const std::string& path, double& out,
                double min, double max) const {
        if (const json* v = At(parent, key)) {
            if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < min ||
                v->get<double>() > max) {
                Bad(path + "." + key, "not a number in range");
                return;
            }
            out = v->get<double>();
        }
    }
    void Integer(const json& parent, const char* key, const std::string& path, int& out, int min,
                 int max) const {
        if (const json* v = At(parent, key)) {
            if (!v->is_number_integer() || v->get<long long>() < min || v->get<long long>() > max) {
                Bad(path + "." + key, "not a whole number in range");
                return;
            }
            out = static_cast<int>(v->get<long long>());
        }
    }
};

}  // namespace

namespace {

// Without an SDK key the ad network refuses to start: say which field is missing, since the
// boot goes on without ads after a short wait.
void CheckSdkKey(const AdsSettings& s, const Reader& r) {
    if (s.Adapter == AdAdapterKind::Publisher && s.Custom.SDKKey.empty()) {
        r.log.Error(r.file + ": publisher.CustomSettings.SDKKey: missing or empty; the game runs " +
                    "with ads off");
    } else if (s.Adapter == AdAdapterKind::Direct && s.SdkKey.empty()) {
        r.log.Error(r.file + ": network_adapter.c_sdk_key: missing or empty; the game runs " +
                    "with ads off");
    }
}

AdsSettings ReadAdsSettings(const std::filesystem::path& file, bl::Log& log);

}  // namespace

AdsSettings AdsSettings::Load(const std::filesystem::path& file, bl::Log& log) {
    AdsSettings s = ReadAdsSettings(file, log);
    CheckSdkKey(s, Reader{file.string(), log});
    return s;
}

namespace {

AdsSettings ReadAdsSettings(const std::filesystem::path& file, bl::Log& log) {
    AdsSettings s;
    Reader r{file.string(), log};
    const bl::JsonParse parsed = bl::ReadJsonFile(file.string());
    if (!parsed) {
        log.Error(file.string() + ": " + parsed.Error + "; the ads run on their defaults");
        return s;
    }
    const json& root = parsed.Value;
    if (!root.is_object()) {
        log.Error(file.string() + ": not a JSON object; the ads run on their defaults");
        return s;
    }
    if (const json* f = r.At(root, "facade")) {
        std::string adapter = "tarnwell";
        r.Text(*f, "adapter", "facade", adapter);
        if (adapter == "applovin") {
            s.Adapter = AdAdapterKind::Direct;
        } else if (adapter != "tarnwell") {
            r.Bad("facade.adapter", "neither \"applovin\" nor \"tarnwell\"");
        }
        r.Bool(*f, "LateInit", "facade", s.LateInit);
        r.Bool(*f, "UseRewarded", "facade", s.UseRewarded);
        r.Bool(*f, "UseBanner", "facade", s.UseBanner);
        r.Bool(*f, "AllowCrossAd", "facade", s.AllowCrossAd);
        r.Bool(*f, "AllowRewadedLongLoad", "facade", s.AllowRewadedLongLoad);
    }
    if (const json* a = r.At(root, "network_adapter")) {
        r.Text(*a, "c_sdk_key", "network_adapter", s.SdkKey);
        r.Unit(*a, "c_ad_interstitial_id", "network_adapter", s.InterstitialId);
        r.Unit(*a, "c_ad_reward_id", "network_adapter", s.RewardId);
        r.Unit(*a, "c_ad_banner_id", "network_adapter", s.BannerId);
    }
    if (const json* p = r.At(root, "publisher")) {
        r.Bool(*p, "bInitializeOnStart", "publisher", s.InitializeOnStart);
        r.Integer(*p, "CooldownBetweenInterstitials", "publisher", s.CooldownBetweenInterstitials,
                  -86400, 86400);
        r.Bool(*p, "bUseTermsAndATT", "publisher", s.UseTermsAndATT);
        r.Bool(*p, "bCanShowBanner", "publisher", s.CanShowBanner);
        r.Bool(*p, "bIntersOn", "publisher", s.IntersOn);
        r.Bool(*p, "bShowDebug", "publisher", s.ShowDebug);
        r.Url(*p, "ReachabilityUrl", "publisher", s.ReachabilityUrl);
        if (const json* c = r.At(*p, "CustomSettings")) {
            const std::string path = "publisher.CustomSettings";
            MAXCustomSettings& m = s.Custom;
            r.Bool(*c, "bUseRewardeds", path, m.bUseRewardeds);
            r.Bool(*c, "bUseInters", path, m.bUseInters);
            r.Bool(*c, "bUseBanners", path, m.bUseBanners);
            r.Bool(*c, "bShowMediationDebugger", path, m.bShowMediationDebugger);
            r.Text(*c, "SDKKey", path, m.SDKKey);
            r.Unit(*c, "BannerID", path, m.BannerID);
            r.Unit(*c, "InterstitialID", path, m.InterstitialID);
            r.Unit(*c, "RewardedID", path, m.RewardedID);
            r.Unit(*c, "BannerID_IOS", path, m.BannerID_IOS);
            r.Unit(*c, "InterstitialID_IOS", path, m.InterstitialID_IOS);
            r.Unit(*c, "RewardedID_IOS", path, m.RewardedID_IOS);
            std::string colour;
            r.Text(*c, "BannerBackground", path, colour);
            if (!colour.empty()) {
                if (auto parsed = bl::Color::FromHex(colour)) {
                    m.BannerBackground = *parsed;
                } else {
                    r.Bad(path + ".BannerBackground", "not a #RRGGBB colour");
                }
            }
        }
    }
    if (const json* n = r.At(root, "local_network")) {
        bl::AdNetworkSettings& net = s.Network;
        r.Number(*n, "fill_rate", "local_network", net.FillRate, 0, 1);
        r.Number(*n, "latency_min", "local_network", net.LatencyMin, 0, 60);
        r.Number(*n, "latency_max", "local_network", net.LatencyMax, 0, 60);
        if (net.LatencyMax < net.LatencyMin) {
            r.Bad("local_network.latency_max", "below latency_min");
            net.LatencyMax = net.LatencyMin;
        }
        double seed = static_cast<double>(net.Seed);
        r.Number(*n, "seed", "local_network", seed, 0, 4294967295.0);
        net.Seed = static_cast<std::uint64_t>(seed);
        r.Number(*n, "video_seconds", "local_network", net.VideoSeconds, 0.5, 120);
        r.Number(*n, "revenue_min", "local_network", net.RevenueMin, 0, 100);
        r.Number(*n, "revenue_max", "local_network", net.RevenueMax, 0, 100);
        if (const json* names = r.At(*n, "networks")) {
            std::vector<std::string> list;
            for (const auto& name : names->is_array() ? *names : json::array()) {
                if (name.is_string() && !name.get<std::string>().empty()) {
                    list.push_back(name.get<std::string>());
                }
            }
            list.empty() ? r.Bad("local_network.networks", "not a list of names")
                         : void(s.Network.Networks = list);
        }
    }
    return s;
}

}  // namespace

AdsWork& CreateAds(bl::Engine& engine, const AdsSettings& settings, bool scripted) {
    bl::AdNetworkSettings network = settings.Network;
    network.Scripted = scripted;
    bl::AdNetwork::Get(engine).Configure(network);

    bl::GameObject& clock = engine.CreateObject("TimeSinceLastAds");
    clock.AddComponent<TimeSinceLastAds>();

    if (settings.Adapter == AdAdapterKind::Publisher) {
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
    if (settings.Adapter == AdAdapterKind::Publisher) {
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
    facade.LateInit = settings.LateInit;
    facade.UseRewarded = settings.UseRewarded;
    facade.UseBanner = settings.UseBanner;
    facade.AllowCrossAd = settings.AllowCrossAd;
    facade.AllowRewadedLongLoad = settings.AllowRewadedLongLoad;
    return facade;
}
