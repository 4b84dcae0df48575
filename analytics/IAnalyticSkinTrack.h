/*
 * Interface for reporting an unlocked skin, whatever service receives the report.
 */
#pragma once

#include "model/SkinType.h"

// Skin-unlock analytics.
class IAnalyticSkinTrack {
public:
    virtual ~IAnalyticSkinTrack() = default;
    virtual void UnlockNewSkin(SkinType skinType) = 0;
};
