/*
 * Runs each listed class's static Reset by name; nothing registers itself, so a new state class
 * needs its own call here.
 */
#include "app/ClassWideState.h"

#include "ads/AdsState.h"
#include "analytics/AnalyticsState.h"
#include "battle/BattleState.h"
#include "economy/EconomyState.h"
#include "platform/services/PlatformState.h"
#include "scenes/SceneState.h"
#include "skins/SkinState.h"

void ResetClassWideState() {
    BattleState::Reset();
    EconomyState::Reset();
    SkinState::Reset();
    SceneState::Reset();
    AdsState::Reset();
    AnalyticsState::Reset();
    bl::PlatformState::Reset();
}
