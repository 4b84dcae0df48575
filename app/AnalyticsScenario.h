#pragma once
// The scenario commands that move the device clock (for the day-based analytics):
//   clock +SECONDS | clock -SECONDS           move the local date and time
//   clock set "MM/dd/yyyy HH:mm:ss"           set it
// The first use switches the device to its manual clock, starting from the current time.

#include "app/Scenario.h"

namespace bl {
class Engine;
}

namespace app {

void RegisterAnalyticsScenarioVerbs(ScenarioRunner& runner, bl::Engine& engine);

}  // namespace app
