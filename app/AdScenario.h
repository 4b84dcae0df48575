#pragma once
// Scenario commands of the ads (docs/scenario.md): build the ad objects, script the local ad
// network's outcomes, ask the façade for a video, switch the network off and on. With the
// environment variable BLOBLANDS_AD_DEMO set, a windowed game shows a rewarded video as soon as
// one has loaded (a developer's way to watch and close one).

namespace app {

class Application;

void RegisterAdScenarioVerbs(Application& app);

}  // namespace app
