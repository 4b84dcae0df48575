#pragma once
// EndStageController: the battle scene's two ways out of a finished stage. LoadMenu goes back
// to "Menu" through the ad gate; RestartGame plays "Gameplay" again at once, without an ad.
// The win window's done event and the lose screen's buttons call them.
//
// The ad gate: when at least c_interstitial_gap seconds (TimeSinceLastAds::Sec) have passed
// since the last full-screen ad, the step runs from the close callback of an
// "end_level_interstitial" request to the ad façade, and Sec restarts from 0; otherwise the
// step runs at once and Sec is left alone.

#include <functional>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl {
class Animator;
class GameObject;
namespace ui {}
}  // namespace bl

class EndStageController : public bl::Component {
public:
    static constexpr int c_interstitial_gap = 40;
    static constexpr const char* c_placement = "end_level_interstitial";

    // The full-screen fader; both operations set its trigger "Fade".
    bl::Handle<bl::Animator> _fader;

    // Fades, then loads "Menu" through the ad gate.
    void LoadMenu();
    // Fades, then loads "Gameplay" at once (the stored level: the lost one again, or the next).
    void RestartGame();
    // Runs `step` through the ad gate. Without an ad façade the step runs at once (a warning
    // is logged) so that the player is never stuck on the end screen.
    void ActionAfterAd(std::function<void()> step);

private:
    void Fade();
};

// Builds the end-of-stage controller with its fader (a full-screen image under `canvas`, clear
// until faded, black once faded) and returns it.
EndStageController& BuildEndStageController(bl::GameObject& canvas);
