#pragma once
// What the ads code hands to analytics with an ad report, in the words analytics reports:
// the publisher's ad information (its kind of ad is a bl::AdType, whose names are reported),
// a display error, a paid impression and a finished load. The ads code converts its own records
// into these where it calls analytics.

#include <string>

#include "platform/adnetwork/AdType.h"

// The publisher ad manager's information on a video (its AdInfo).
struct AnalyticsAdInfo {
    std::string Placement;
    bl::AdType AdType = bl::AdType::interstitial;
    bool HasInternet = true;
    // "available", "not_available", "waited", "watched" or "canceled".
    std::string Availability;
};

// A paid impression: the exact amount and its currency ("USD").
struct AnalyticsAdRevenue {
    double Revenue = 0;
    std::string Currency = "USD";
};

// The ad network's information on an ad: its network, unit, revenue and load time.
struct AnalyticsNetworkAdInfo {
    std::string NetworkName;
    std::string AdUnitIdentifier;
    double Revenue = 0;
    long long WaterfallLatencyMillis = 0;
    std::string WaterfallName;
};

// A display error as the network reports it; absent texts are empty.
struct AnalyticsAdError {
    std::string Message;
    std::string CodeName;
    std::string LoadFailureInfo;
};
