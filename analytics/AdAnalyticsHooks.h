#pragma once
// Connects analytics to the ads: installs the sinks and view counters behind the ads code's
// hooks (AdAnalytics), subscribes the publisher's analytics manager to the publisher's ad
// manager, and the service components to the ad network's revenue and load notifications.

namespace bl {
class Engine;
}

// Installs the hooks for `engine`'s run; reports made after the run ended are dropped.
void InstallAdAnalyticsHooks(bl::Engine& engine);
// Forgets the pair of managers last connected (part of AnalyticsState::Reset).
void ResetAdAnalyticsHooks();
// Subscribes the manager's AppMetrica and AppsFlyer components to the ad network of `engine`
// (revenue when bSendAdRevenue, loads when bSendLatencyEvents).
class AppMetricaComp;
class AppsFlyerComp;
class AnalyticsManager;
class AdsManager;
// Subscribes the analytics manager's ad handlers to `ads`'s events, once per pair (whichever
// of the two was made first).
void Connect(AnalyticsManager& manager, AdsManager& ads);
void SubscribeToAdNetwork(AppMetricaComp& metrica);
void SubscribeToAdNetwork(AppsFlyerComp& flyer);
