#pragma once
// The ads' settings, read from data/ads.json: which adapter the façade uses and its switches,
// the direct adapter's SDK key and ad units, the publisher manager's settings, and the local ad
// network's fill rate, latency and seed. A bad or missing field is reported with the file and
// the field, and its default kept. Keys and unit ids are never logged.
//
// CreateAds builds the ad objects of the loading scene from them: the publisher's manager (when
// the publisher adapter is chosen), the façade with its adapter, and the ad clock.

#include <filesystem>
#include <string>

#include "ads/publisher/MAXCustomSettings.h"
#include "platform/services/AdNetwork.h"

namespace bl {
class Engine;
class Log;
}  // namespace bl

class AdsWork;

enum class AdAdapterKind { Direct, Publisher };

struct AdsSettings {
    AdAdapterKind Adapter = AdAdapterKind::Publisher;
    bool LateInit = false;
    bool UseRewarded = true;
    bool UseBanner = false;
    bool AllowCrossAd = false;
    bool AllowRewadedLongLoad = false;

    // The direct adapter.
    std::string SdkKey, InterstitialId, RewardId, BannerId;

    // The publisher's manager.
    bool InitializeOnStart = true;
    int CooldownBetweenInterstitials = 30;
    bool UseTermsAndATT = true;  // as shipped: a missing file still asks for consent
    bool CanShowBanner = false;
    bool IntersOn = true;
    bool ShowDebug = false;
    std::string ReachabilityUrl = "https://www.google.com";
    MAXCustomSettings Custom;

    bl::AdNetworkSettings Network;

    // Reads `file`; a missing file is reported and every default kept.
    static AdsSettings Load(const std::filesystem::path& file, bl::Log& log);
};

// Builds the ad objects (kept across scene loads) and configures the engine's ad network;
// `scripted` makes the network take every outcome from the script (headless runs).
AdsWork& CreateAds(bl::Engine& engine, const AdsSettings& settings, bool scripted);
