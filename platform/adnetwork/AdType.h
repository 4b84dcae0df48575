#pragma once
// The kind of an ad, as the ad network loads it and as the game's ads and analytics name it.
// The value names are the texts reported to analytics ("interstitial", "rewarded", "banner").
// The publisher's ad manager (EAdType) and the ready indicator (AdsLoadedObserver::ADTYPE) keep
// enumerations of their own; each converts to this one beside its declaration.

#include <optional>
#include <string_view>

namespace bl {

enum class AdType { interstitial = 0, rewarded = 1, banner = 2 };

// "interstitial", "rewarded" or "banner".
std::string_view ToString(AdType type);
// The kind named by one of those texts, or none.
std::optional<AdType> AdTypeFromName(std::string_view name);

}  // namespace bl
