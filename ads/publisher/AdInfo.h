#pragma once
// The kind of ad the publisher's ad manager shows (EAdType) and what the manager's events say
// about a video (AdInfo).

#include <string>

#include "platform/adnetwork/AdType.h"

enum class EAdType { REWARDED = 0, INTER = 1, BANNER = 2 };
// The same kind in the network's and analytics' words.
bl::AdType ToAdType(EAdType type);

// What the manager's events say about a video.
struct AdInfo {
    std::string Placement;
    EAdType AdType = EAdType::REWARDED;
    bool HasInternet = true;
    std::string Availability;  // "available", "not_available", "waited", "watched", "canceled"
};
