#include "analytics/TarnwellAnalyticsEventSender.h"

#include "platform/runtime/Engine.h"
#include "platform/services/Services.h"

bool TarnwellAnalyticsEventSender::ConnectionStatus() {
    return GetEngine().Services().Device().Reachable();
}

void TarnwellAnalyticsEventSender::VideoAdsWatch(AdType /*adType*/,
                                                 const std::string& /*placement*/,
                                                 AdResult /*result*/,
                                                 const AdRevenue& /*revenue*/) {
    // Views are counted once per video, when the network hides one it showed (the adapter's
    // hidden notification): a finish callback also comes for a show that never made it to the
    // screen, and counting both would count every video twice.
}
