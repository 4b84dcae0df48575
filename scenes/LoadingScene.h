#pragma once
// The loading scene "Loading": the title, the loading percentage and bar, the version, the ad
// objects with the consent window on the ad manager, and the boot that loads "Menu" in the
// background once consent, the ad network, the ad façade and the day events are all there.

namespace bl {
class Engine;
}

inline constexpr const char* c_loading_scene = "Loading";

struct LoadingOptions {
    // The local ad network takes its outcomes from the script (headless runs).
    bool ScriptedAds = false;
};

void BuildLoadingScene(bl::Engine& engine, const LoadingOptions& options);
void RegisterLoadingScene(bl::Engine& engine, LoadingOptions options = {});
