#pragma once
// VideoButtonState: keeps a rewarded-video button honest. While no video is loaded (what the
// ad indicators read) the button shows dimmed, the parts that promise a video hide and its
// note "No video right now" shows; a press then only makes the note flash, and the feature
// asks for nothing (a feature's press handler calls TryPress first). The button comes back to
// life in the frame a video loads. One on each video button's object; the win window's
// multiplier, the skin pack's GET and the upgrades' AD buttons have one.

#include <functional>
#include <vector>

#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"

namespace bl::ui {
class Button;
}

class VideoButtonState : public bl::Component {
public:
    static constexpr const char* c_no_video = "No video right now";
    // Seconds (real time) a refused press makes the note flash.
    static constexpr double c_flash_seconds = 0.45;

    bl::Handle<bl::ui::Button> Button;  // dimmed while no video
    bl::Handle<bl::GameObject> Note;    // shown while no video
    // Hidden while no video is loaded (a price that reads "AD", a play icon, a label "GET").
    std::vector<bl::Handle<bl::GameObject>> ShownWithVideo;
    // Whether the button asks for a video just now (an upgrade the balance covers buys with
    // coins instead); unset: always.
    std::function<bool()> AsksForVideo;

    // Whether a press of a video button now gets what it asks for: a video is loaded, or
    // rewarded videos are switched off (the reward comes at once), or a long load is allowed
    // (the press waits behind the loading screen). False without an ad façade.
    static bool VideoReady();
    // The button asks for a video and none is loaded.
    bool Unavailable() const;
    // A press: true when the feature may ask for its video; otherwise the note flashes, and
    // false.
    bool TryPress();
    // Shows the button as available or not (LateUpdate does it every frame).
    void Refresh();
    // Whether the note is flashing after a refused press.
    bool Flashing() const;

protected:
    void LateUpdate() override { Refresh(); }
    // The refused press shows even while a paced replay holds (it never does in a menu).
    bool RunsWhileHeld() const override { return true; }

private:
    double _flashFrom = -1;
};
