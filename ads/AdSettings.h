#pragma once
// The ads' settings, read from data/ads.json: which adapter the façade uses and its switches,
// the direct adapter's SDK key and ad units, the publisher manager's settings, and the local ad
// network's fill rate, latency and seed. A bad or missing field is reported with the file and
// the field, and its default kept. Keys and unit ids are never logged.
//
// CreateAds builds the ad objects of the loading scene from them: the publisher's manager (when
// the publisher adapter is chosen), the façade with its adapter, and the ad clock.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "ads/AdsWork.h"
#include "ads/direct/AppLovinAdapter.h"
#include "ads/publisher/AdsManager.h"
#include "platform/adnetwork/AdNetwork.h"

namespace bl {
class Engine;
class Log;
}  // namespace bl

enum class AdAdapterKind { Direct, Publisher };

// The ads' settings. Each group is the settings struct of the component it configures, so a
// setting's default is written once, beside the component that uses it.
struct AdsSettings {
    AdAdapterKind Adapter = AdAdapterKind::Publisher;
    AdsWorkSettings Facade;
    AppLovinAdapterSettings Direct;
    AdsManagerSettings Publisher;
    bool ShowDebug = false;  // the publisher's debug view ("publisher.bShowDebug")
    bl::AdNetworkSettings Network;

    // Reads `file`; a missing file is reported and every default kept.
    static AdsSettings Load(const std::filesystem::path& file, bl::Log& log);
};

// The adapter's name in data/ads.json ("facade.adapter"), and the adapter of a name (nullopt
// for a name no adapter has).
std::string_view AdapterName(AdAdapterKind kind);
std::optional<AdAdapterKind> AdapterNamed(std::string_view name);

// Builds the ad objects (kept across scene loads) and configures the engine's ad network;
// `scripted` makes the network take every outcome from the script (headless runs).
AdsWork& CreateAds(bl::Engine& engine, const AdsSettings& settings, bool scripted);
