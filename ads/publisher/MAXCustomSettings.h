#pragma once
// The publisher's ad settings (read from data/ads.json): which formats to load, the network's
// SDK key and ad units, the banner's background.

#include <string>

#include "platform/render/Color.h"

struct MAXCustomSettings {
    bool bUseRewardeds = true;
    bool bUseInters = true;
    bool bUseBanners = false;
    bool bShowMediationDebugger = false;
    std::string SDKKey;
    std::string BannerID, InterstitialID, RewardedID;
    std::string BannerID_IOS, InterstitialID_IOS, RewardedID_IOS;  // not read on this platform
    bl::Color BannerBackground = bl::Color::Black();
};
