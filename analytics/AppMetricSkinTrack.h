#pragma once
// AppMetricSkinTrack: reports each newly unlocked skin to AppMetrica ("skin_unlock").

#include "analytics/IAnalyticSkinTrack.h"
#include "platform/runtime/Component.h"

class AppMetricSkinTrack : public bl::Component, public IAnalyticSkinTrack {
public:
    // Reports "skin_unlock" for a newly unlocked skin of this kind.
    void UnlockNewSkin(SkinType skinType) override;
    // The same report without a component (the catalogue's unlock calls it).
    static void Report(bl::Engine& engine, SkinType skinType);
};
