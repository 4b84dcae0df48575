#pragma once
// Animator: an animation controller with named triggers and integer parameters.
//
// A trigger plays the clip registered under its name on the animated object (a short change
// of scale, offset and rotation over time, relative to the pose the object had when the clip
// began); the "Idle" integer picks one of the looping idle clips. Only the channels a clip
// animates are touched, and they are put back when it ends, so an animator can sit on an
// object that physics or game code moves. Game code only sets triggers and integers;
// templates register the clips. Every trigger is also raised as OnTrigger.

#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/AnimationCurve.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Event.h"
#include "platform/runtime/Vector.h"

namespace bl {

class SpriteRenderer;

// One clip: curves over [0, Duration] seconds; absent curves leave their channel at rest.
struct AnimationClip {
    float Duration = 0.3f;
    bool Loop = false;
    AnimationCurve ScaleX, ScaleY;  // multipliers of the rest scale (1 = rest)
    AnimationCurve OffsetY;         // local units added to the rest position
    AnimationCurve Rotation;        // degrees added to the rest angle
    bool HasScale = false, HasOffset = false, HasRotation = false;
};

class Animator : public Component {
public:
    void SetTrigger(std::string_view name);
    // A trigger's id on this animator, given on first use: setting a trigger by id compares
    // no names (a unit fires "Fight" at every stop). An id unknown here is ignored.
    int TriggerId(std::string_view name);
    void SetTrigger(int id);
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Template set-up: the clip a trigger plays, and the idle clips chosen by "Idle".
    void AddClip(std::string name, AnimationClip clip);
    void AddIdle(int index, AnimationClip clip);

    Event<const std::string&> OnTrigger;
    // The last trigger set (tests read it).
    const std::string& LastTrigger() const;
    int TriggerCount(std::string_view name) const;

protected:
    void Update() override;
    void OnDisable() override;

private:
    void Apply(const AnimationClip& clip, float t);
    // Takes the current pose as the rest pose unless a clip is already applied.
    void TakeRest();
    // Puts back the channels that were changed.
    void Rest();

    struct Trigger {
        std::string name;
        int count = 0;
        const AnimationClip* clip = nullptr;  // in _clips (map entries stay in place)
    };

    std::map<std::string, AnimationClip, std::less<>> _clips;
    std::map<int, AnimationClip> _idles;
    std::map<std::string, int, std::less<>> _integers;
    std::map<std::string, int, std::less<>> _triggerIds;
    // By id; a deque, so that a trigger's name stays in place while its listeners run.
    std::deque<Trigger> _triggers;
    int _lastTrigger = -1;
    const AnimationClip* _playing = nullptr;
    float _clipTime = 0;
    float _idleTime = 0;
    bool _scaled = false, _offset = false, _rotated = false;  // channels changed from rest
    Vec3 _restScale, _restPosition, _restAngles;
};

}  // namespace bl
