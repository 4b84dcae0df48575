#pragma once
// The developer commands of the in-game debug console (bl::DebugConsole):
//   "money"       "Add some money"     v     the balance plus v, saturated at the 32-bit limits
//   "Level"       "Load some level"    n ≥ 1 stores "Level" = n − 1 and loads "Gameplay";
//                                            n below 1 is refused with an error line
//   "UseAds"      "Turn On/Off AD"     b     UseBanner and UseRewarded of the ad façade
//   "ShowDebugAd" "Show debug window"        the ad network's mediation debugger
// CheatCommand registers "money", ExtraCommand the other three, before their first frame;
// their objects are made once and kept across scene loads, so the commands work in every
// scene. The handlers are made once per process and act on the engine of the component that
// registered last (nothing once it is gone), so they never hold a dead engine.

namespace bl {
class Component;
class Engine;
class GameObject;
}  // namespace bl

// The console's commands, as the handlers run them (tests and scripts call them directly).
namespace DevCommands {
void AddMoney(bl::Engine& engine, int value);
// False (and an error line) for n below 1.
bool LoadLevel(bl::Engine& engine, int n);
void UseAds(bl::Engine& engine, bool on);
void ShowDebugAd(bl::Engine& engine);
// Register the console's commands for `registrant`'s engine: "money" (CheatCommand), "Level",
// "UseAds" and "ShowDebugAd" (ExtraCommand).
void RegisterMoney(bl::Component& registrant);
void RegisterLevelAndAds(bl::Component& registrant);
}  // namespace DevCommands

// Builds the objects carrying CheatCommand and ExtraCommand (once, kept across scene loads)
// and DebugMenu (with its "DebugAd" button under `canvas`, shown in developer mode only).
void BuildDevCommands(bl::GameObject& canvas);
