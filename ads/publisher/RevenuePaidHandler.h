#pragma once
// What the publisher adapter's ad objects call with every paid impression.

#include <functional>
#include <string>

namespace bl {
struct AdNetworkInfo;
}

using RevenuePaidHandler =
    std::function<void(const std::string& adUnitId, const bl::AdNetworkInfo& adInfo)>;
