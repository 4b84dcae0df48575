/*
 * Turns a skin unlock into one "skin_unlock" event for AppMetrica; the component method only lends
 * its engine to the static report, so both ways in send the same parameters, with rarity and
 * unlock type fixed.
 */
#include "analytics/AppMetricSkinTrack.h"

#include <string>

#include "platform/runtime/Engine.h"
#include "platform/services/analytics/AnalyticsClients.h"

void AppMetricSkinTrack::UnlockNewSkin(SkinType skinType) {
    Report(GetEngine(), skinType);
}

void AppMetricSkinTrack::Report(bl::Engine& engine, SkinType skinType) {
    std::string name(SkinTypeName(skinType));
    bl::AnalyticsClients::Of(engine).AppMetrica().ReportEvent(
        "skin_unlock", {{"skin_type", name},
                        {"skin_name", "new_" + name},
                        {"skin_rarity", std::string("common")},
                        {"unlock_type", std::string("random_currency")}});
}
