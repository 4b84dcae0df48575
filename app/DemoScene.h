#pragma once
// The engine's demo scene: balls with trigger colliders drifting and touching, shapes and
// texts, a blinking marker run by a timed routine. Shown until the game's own scenes exist.

namespace bl {
class Engine;
}

namespace app {

inline constexpr const char* c_demo_scene = "Demo";

void RegisterDemoScene(bl::Engine& engine);

}  // namespace app
