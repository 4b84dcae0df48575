/*
 * Decides whether a button that asks for a rewarded video can deliver one and paints the answer.
 * VideoReady asks the ad manager, Unavailable combines that with what the button wants now, and
 * both TryPress and Refresh go by it. A refused press only stamps the real time, from which
 * Flashing and Refresh work out the note's swell.
 */
#include "ads/VideoButtonState.h"

#include <algorithm>
#include <cmath>

#include "ads/AdsWork.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Palette.h"

bool VideoButtonState::VideoReady() {
    AdsWork* ads = AdsWork::Manager();
    if (!ads) {
        return false;
    }
    return !ads->UseRewarded || ads->AllowRewadedLongLoad || ads->IsRewardLoaded();
}

bool VideoButtonState::Unavailable() const {
    return (!AsksForVideo || AsksForVideo()) && !VideoReady();
}

bool VideoButtonState::TryPress() {
    if (!Unavailable()) {
        return true;
    }
    // Restarts the swell from zero on every refused press; the Refresh below then applies the
    // state in the same call.
    _flashFrom = GetTime().RealtimeSinceStartup();
    Refresh();
    return false;
}

bool VideoButtonState::Flashing() const {
    // The initial -1 means no press has been refused yet.
    if (_flashFrom < 0) {
        return false;
    }
    double since = GetTime().RealtimeSinceStartup() - _flashFrom;
    return since >= 0 && since < c_flash_seconds;
}

void VideoButtonState::Refresh() {
    const bool unavailable = Unavailable();
    if (bl::ui::Button* button = Button.Get()) {
        button->NormalColor = unavailable ? bl::palette::c_video_waiting : bl::palette::c_white;
    }
    for (const auto& part : ShownWithVideo) {
        // An active state equal to `unavailable` is the wrong one, so SetActive is called only on
        // a change.
        if (bl::GameObject* object = part.Get(); object && object->ActiveSelf() == unavailable) {
            object->SetActive(!unavailable);
        }
    }
    bl::GameObject* note = Note.Get();
    if (!note) {
        return;
    }
    if (note->ActiveSelf() != unavailable) {
        note->SetActive(unavailable);
    }
    // A refused press swells the note once and lets it settle back.
    float scale = 1;
    if (unavailable && Flashing()) {
        double t = (GetTime().RealtimeSinceStartup() - _flashFrom) / c_flash_seconds;
        // Half a sine wave: size 1 at the press, 1.25 after 0.225 s, back to 1 at 0.45 s.
        scale = 1 + 0.25f * static_cast<float>(std::sin(std::clamp(t, 0.0, 1.0) * 3.14159265));
    }
    note->GetTransform().LocalScale = {scale, scale, 1};
}
