#pragma once

#include "platform/render/Color.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Vector.h"

namespace bl {
class AudioSource;
class LineRenderer;
}  // namespace bl

// The answer to a drag let go over nothing: the arrow shrinks back to its source and fades
// out in red over c_seconds of real time, then hides (which returns a pooled line to its pool).
class MissedArrow : public bl::Component {
public:
    static constexpr float c_seconds = 0.35f;
    static constexpr bl::Color c_color{0.93f, 0.27f, 0.27f, 1};

    // Starts the answer on `line`'s object (afresh if one is under way).
    static void Play(bl::LineRenderer& line);
    // Ends an answer under way on `line` at once, hiding it; false when none was running.
    static bool Finish(bl::LineRenderer& line);
    // Ends one under way and gives the line back its colours, leaving it shown.
    static void Cancel(bl::LineRenderer& line);
    // Plays the soft sound of a drag let go over nothing (nothing when it is empty or off).
    static void PlaySound(bl::AudioSource* sound);

protected:
    void Update() override;

private:
    void Restore();

    bl::Handle<bl::LineRenderer> _line;
    bl::Color _start, _end;
    bl::Vec3 _from, _to;
    float _t = 0;
    bool _running = false;
};
