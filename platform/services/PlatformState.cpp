/*
 * Resets static state that would otherwise carry over from one engine to the next within a
 * process.
 */
#include "platform/services/PlatformState.h"

#include "platform/services/DebugConsole.h"
#include "platform/services/analytics/AnalyticsClients.h"

namespace bl {

void PlatformState::Reset() {
    DebugConsole::Reset();
    DebugConsole::DeveloperMode = false;
    AnalyticsClients::s_live.Reset();
}

}  // namespace bl
