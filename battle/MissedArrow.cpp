/*
 * Runs the answer as a component on the line's own object, added on first use and reused
 * afterwards. Play saves the line's colours and end points, Update moves and fades the line each
 * frame, and Restore puts the colours back whether the answer runs out, is finished early or is
 * cancelled.
 */
#include "battle/MissedArrow.h"

#include <algorithm>

#include "platform/audio/AudioSource.h"
#include "platform/render/LineRenderer.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Time.h"

void MissedArrow::Play(bl::LineRenderer& line) {
    auto* answer = line.GetGameObject().GetComponent<MissedArrow>();
    if (!answer) {
        answer = &line.GetGameObject().AddComponent<MissedArrow>();
    }
    // The line is still red and partly faded here; without restoring first, those colours would be
    // saved below as its own.
    if (answer->_running) {
        answer->Restore();
    }
    answer->_line = &line;
    answer->_start = line.StartColor;
    answer->_end = line.EndColor;
    answer->_from = line.Positions.empty() ? bl::Vec3{} : line.Positions.front();
    answer->_to = line.Positions.empty() ? answer->_from : line.Positions.back();
    answer->_t = 0;
    answer->_running = true;
    // Only the alpha is kept from the line, so a translucent arrow turns red without becoming more
    // solid.
    line.StartColor = c_color.WithAlpha(line.StartColor.a);
    line.EndColor = c_color.WithAlpha(line.EndColor.a);
    line.GetGameObject().SetActive(true);
}

bool MissedArrow::Finish(bl::LineRenderer& line) {
    auto* answer = line.GetGameObject().GetComponent<MissedArrow>();
    if (!answer || !answer->_running) {
        return false;
    }
    answer->Restore();
    line.GetGameObject().SetActive(false);
    return true;
}

void MissedArrow::Cancel(bl::LineRenderer& line) {
    auto* answer = line.GetGameObject().GetComponent<MissedArrow>();
    if (answer && answer->_running) {
        answer->Restore();
    }
}

void MissedArrow::Restore() {
    _running = false;
    if (bl::LineRenderer* line = _line.Get()) {
        line->StartColor = _start;
        line->EndColor = _end;
    }
}

void MissedArrow::Update() {
    bl::LineRenderer* line = _line.Get();
    if (!_running || !line) {
        return;
    }
    // Real time: the answer ends even while the game is paused.
    _t += static_cast<float>(GetEngine().Time().UnscaledDeltaTime());
    float k = std::clamp(_t / c_seconds, 0.0f, 1.0f);
    if (k >= 1) {
        // Colours go back before the object is hidden, so whoever shows the line next finds it
        // unchanged.
        Restore();
        GetGameObject().SetActive(false);
        return;
    }
    // Fast at first, then slowing: at half time k is 0.5 and ease 0.75, so the tip is three
    // quarters of the way back while the alpha is at half.
    float ease = 1 - (1 - k) * (1 - k);
    bl::Vec3 tip = _to + (_from - _to) * ease;
    line->Positions = {_from, tip};
    line->StartColor = c_color.WithAlpha(_start.a * (1 - k));
    line->EndColor = c_color.WithAlpha(_end.a * (1 - k));
}

void MissedArrow::PlaySound(bl::AudioSource* sound) {
    if (sound && sound->Enabled() && sound->Clip) {
        sound->PlayOneShot(sound->Clip);
    }
}
